# The web page's site (web/, a project of its own for Emscripten), built into
# build/PRESET/web/site where emscripten is installed. Not in the sanitizer
# build: there is nothing of the host's to sanitize in it, and its tests run once.
set(SCFVIEW_SITE "${PROJECT_BINARY_DIR}/web/site")
find_program(SCFVIEW_EMCMAKE emcmake)
find_program(SCFVIEW_NODE node)
find_program(SCFVIEW_ESBUILD esbuild)
if(SCFVIEW_SANITIZE)
  return()
endif()
if(NOT SCFVIEW_EMCMAKE OR NOT SCFVIEW_NODE OR NOT SCFVIEW_ESBUILD)
  message(STATUS "emscripten, node or esbuild not found: building without the web page")
  return()
endif()
include(ExternalProject)
# The emulator given: emcmake's default adds a flag that today's node refuses.
ExternalProject_Add(scfview_web
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/web"
  BINARY_DIR "${PROJECT_BINARY_DIR}/web"
  CONFIGURE_COMMAND "${SCFVIEW_EMCMAKE}" "${CMAKE_COMMAND}" -S <SOURCE_DIR> -B <BINARY_DIR>
    "-DCMAKE_CROSSCOMPILING_EMULATOR=${SCFVIEW_NODE}" -DCMAKE_BUILD_TYPE=Release
    "-DSCFVIEW_WERROR=${SCFVIEW_WERROR}" "-DESBUILD_PROGRAM=${SCFVIEW_ESBUILD}"
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS "${SCFVIEW_SITE}/scfview.js" "${SCFVIEW_SITE}/scfview.wasm")
