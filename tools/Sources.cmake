# scftool's sources that the page's painter shares (its sprite files, its
# in-process runs of the system, its frame sheet and record choice), listed
# once: included by tools/ and web/. Paths are absolute, from this folder.
set(SCFTOOL_SHARED_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scftool/Choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/HostedSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/SpriteFile.cpp
)
# The painter's C++ (tools/paint) that is the same in the page and natively:
# its edits, its file, the cells' places and the page's encoders. The
# page's exports (PaintExports.cpp) are emscripten's alone.
set(SCFPAINT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/paint/FrameMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/PageEncoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/PaintFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/SpriteEdits.cpp
)
