# scftool's sources that the page's painter shares (its sprite files, its
# in-process runs of the system, its frame sheet and record choice, its text
# art, the frames as game engines import them, with the painter's cell map
# that their transparent background needs, the cells of a picture), listed
# once: included by tools/ and web/. Paths are absolute, from this folder.
set(SCFTOOL_SHARED_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/paint/FrameMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/Choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/EngineData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/EngineExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/HostedSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/PictureCells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/PictureKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/SpriteFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/TextArt.cpp
)
# The painter's C++ (tools/paint) that is the same in the page and natively:
# its edits, its selections, its file, its downloads for engines and the
# page's encoders (the cells' places are shared with scftool, above). The
# page's exports (PaintExports.cpp) are emscripten's alone.
set(SCFPAINT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/paint/EngineDownloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/FileRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/FrameMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/PageEncoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/PaintFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/Selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/SpriteEdits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/StepMerge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint/StoredState.cpp
)
