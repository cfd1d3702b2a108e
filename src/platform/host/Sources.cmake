# The emulated PC's sources, each listed once, included by the top-level
# build and web/. Paths are absolute, from this folder.
set(_host "${CMAKE_CURRENT_LIST_DIR}")

# The PC itself: its adapter, console, keyboard, names as DOS compares
# them, heap and process, maths, and the key script and settings it is
# powered on with; then its files, either the host's current folder with
# the file served as test.SCF (native, and the painter's module) or the one
# sprite file the web page gives its viewer.
set(SCFVIEW_HOST_MACHINE_SOURCES
  ${_host}/pc/Adapter.cpp
  ${_host}/pc/Console.cpp
  ${_host}/pc/DosNames.cpp
  ${_host}/pc/Keyboard.cpp
  ${_host}/pc/MachineState.cpp
  ${_host}/pc/Math.cpp
  ${_host}/pc/Process.cpp
  ${_host}/run/KeyScript.cpp
  ${_host}/run/Settings.cpp
)
set(SCFVIEW_HOST_FOLDER_FILE_SOURCES ${_host}/pc/Files.cpp ${_host}/run/ServedFile.cpp)
set(SCFVIEW_HOST_PAGE_FILE_SOURCES ${_host}/displays/web/PageFiles.cpp)
# What a native machine adds: the break watch, PNG snapshots and settings
# from the environment; the web page has neither of the first two and links
# the stand-ins, and reads its settings from the page's address.
set(SCFVIEW_HOST_NATIVE_MACHINE_SOURCES ${_host}/run/BreakWatch.cpp ${_host}/png/PngModule.cpp ${_host}/png/Snapshot.cpp
  ${_host}/run/EnvironmentSettings.cpp)
set(SCFVIEW_HOST_WEB_MACHINE_SOURCES ${_host}/run/NoBreakWatch.cpp ${_host}/png/NoSnapshots.cpp
  ${_host}/displays/web/AddressSettings.cpp)

# The PC keyboard's rules and its code page, which every display hands its
# keys to.
set(SCFVIEW_HOST_KEY_SOURCES ${_host}/pc/CodePage437.cpp ${_host}/pc/PcKeys.cpp)

# Paths quoted in messages and why a sprite file is refused, said alike by
# the viewer, the painter and scftool; files read and written safely (native
# only).
set(SCFVIEW_HOST_QUOTING_SOURCES ${_host}/files/Quoted.cpp ${_host}/files/SpriteFileWords.cpp)
set(SCFVIEW_HOST_FILE_SOURCES ${_host}/files/InputFile.cpp ${_host}/files/OutputFile.cpp)

# The display table and what every display shares; the settings' rows,
# which the displays' entries and the machine's settings are made of; the
# headless display, which every build has; the web page's display; modules
# and the loaders of those the displays use (native only).
set(SCFVIEW_HOST_DISPLAY_BASE_SOURCES ${_host}/displays/Display.cpp ${_host}/displays/Utf8.cpp)
set(SCFVIEW_HOST_DISPLAY_SOURCES
  ${_host}/displays/DisplaySetting.cpp
  ${_host}/displays/DisplayTable.cpp
  ${_host}/displays/headless/HeadlessDisplay.cpp
  ${_host}/run/SettingRow.cpp
)
set(SCFVIEW_HOST_PICTURE_SCALING_SOURCES ${_host}/displays/PictureScaling.cpp)
set(SCFVIEW_HOST_MODULE_SOURCES ${_host}/run/Modules.cpp ${_host}/compress/CompressModule.cpp)
set(SCFVIEW_HOST_WEB_DISPLAY_SOURCES ${_host}/displays/web/TextPicture.cpp ${_host}/displays/web/WebDisplay.cpp)
# The page's keys as host keys: pure, also built natively for its test.
set(SCFVIEW_HOST_WEB_KEY_SOURCES ${_host}/displays/web/WebKeys.cpp)

# zlib's compression, the module scfview-compress.so.
set(SCFVIEW_HOST_COMPRESS_SOURCES ${_host}/compress/Compress.cpp ${_host}/compress/CompressExport.cpp)

# PNG files, for scftool, the tests and the snapshot module.
set(SCFVIEW_HOST_PNG_SOURCES ${_host}/png/Png.cpp ${_host}/png/PngImageData.cpp)
# The web page's pictures, without libpng or zlib.
set(SCFVIEW_HOST_LEAN_PNG_SOURCES ${_host}/png/LeanPng.cpp)

# Booting the PC and running the program on it: from the command line
# (the entry) or in-process (native only).
set(SCFVIEW_HOST_RUN_SOURCES ${_host}/pc/Boot.cpp ${_host}/run/Run.cpp)
set(SCFVIEW_HOST_IN_PROCESS_SOURCES ${_host}/run/InProcess.cpp)
set(SCFVIEW_HOST_ENTRY_SOURCES ${_host}/run/Entry.cpp)
unset(_host)
