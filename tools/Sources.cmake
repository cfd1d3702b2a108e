# scftool's sources that the page's painter shares (its sprite files, its
# in-process runs of the system, its frame sheet and record choice, its text
# art), listed once: included by tools/ and web/. Paths are absolute, from this folder.
set(SCFTOOL_SHARED_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scftool/Choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/HostedSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/SpriteFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scftool/TextArt.cpp
)
