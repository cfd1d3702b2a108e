# The sources every build of the program shares, included by the top-level
# build, dos/ and web/: the system itself, and the platform core that is the
# same on every machine. Each machine adds its own folder
# (src/platform/host with its own list, src/platform/dos) and its entry point.
set(SCFVIEW_SYSTEM_SOURCES
  app/BuildFrames.cpp
  app/Globals.cpp
  app/RunViewer.cpp
  app/ScfviewMain.cpp
  app/StartUp.cpp
  errors/FatalError.cpp
  errors/UpperCase.cpp
  render/DrawRotatedSprite.cpp
  sprite/LoadSprite.cpp
  sprite/TransformSprite.cpp
)
set(SCFVIEW_PLATFORM_SOURCES
  platform/core/Crt.cpp
  platform/core/Font8x8.cpp
  platform/core/Graph.cpp
  platform/core/PlatformReset.cpp
  platform/core/PString.cpp
  platform/core/RecordFiles.cpp
  platform/core/Runtime.cpp
)
list(TRANSFORM SCFVIEW_SYSTEM_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
list(TRANSFORM SCFVIEW_PLATFORM_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
