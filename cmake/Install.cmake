# Where `cmake --install` (and so the Debian package) puts everything: the
# programs, their display modules, man pages, samples and documents, laid out
# as on Debian. Nothing that only the tests or benchmarks use is installed.
include(GNUInstallDirs)

install(TARGETS scfview scftool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The display modules, each added to the global property SCFVIEW_MODULES by
# the folder that makes it. The program loads them from ../lib/scfview
# beside its own folder (so a DESTDIR or prefix install works); lib/scfview
# is Debian's place for a program's private modules, on every architecture.
# Read when the whole project has been configured, after every folder that
# may add one.
function(scfview_install_modules)
  get_property(modules GLOBAL PROPERTY SCFVIEW_MODULES)
  if(modules)
    install(TARGETS ${modules} LIBRARY DESTINATION lib/scfview)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL scfview_install_modules)

add_subdirectory(man)

file(GLOB samples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.SCF
     ${PROJECT_SOURCE_DIR}/examples/*.txt)
list(FILTER samples EXCLUDE REGEX "/CMakeLists.txt$")
install(FILES ${samples} DESTINATION ${CMAKE_INSTALL_DATADIR}/scfview/examples)

# The web page's site where it was built (emscripten), with its server:
#   python3 /usr/share/scfview/serve.py /usr/share/scfview/web
if(TARGET scfview_web)
  install(DIRECTORY "${SCFVIEW_SITE}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/scfview/web)
  # Run by python3 (named in the command), so not a program of the package.
  install(FILES web/serve.py DESTINATION ${CMAKE_INSTALL_DATADIR}/scfview)
endif()

if(SCFVIEW_COM)
  install(FILES ${SCFVIEW_COM} DESTINATION ${CMAKE_INSTALL_DATADIR}/scfview/dos)
endif()

# The README with its guides and the pictures they show, the licence, and
# the two files Debian asks of every package's documents: copyright and a
# changelog.
install(FILES README.md LICENSE packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB doc_guides CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${doc_guides} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
set(SCFVIEW_MAINTAINER "The scfview developers <dev@scfview.invalid>")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in changelog @ONLY)
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
