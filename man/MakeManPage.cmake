# Makes one gzipped man page from its scdoc source, naming the places of an
# install under PREFIX. Run by the build (cmake -P) for the build tree's
# page, and by the install for the installed one, since a package is
# installed under another prefix than the build was configured with.
# In: SCDOC, SOURCE (the .scd), OUTPUT (the .gz), VERSION, PREFIX, DATADIR,
# DOCDIR (the last two relative to PREFIX, as GNUInstallDirs gives them).
foreach(variable SCDOC SOURCE OUTPUT VERSION PREFIX DATADIR DOCDIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "MakeManPage.cmake: ${variable} is not set")
  endif()
endforeach()

file(READ "${SOURCE}" text)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
string(REPLACE "@SCFVIEW_EXAMPLES_DIR@" "${PREFIX}/${DATADIR}/scfview/examples" text "${text}")
string(REPLACE "@SCFVIEW_MODULE_DIR@" "${PREFIX}/lib/scfview" text "${text}")
string(REPLACE "@SCFVIEW_DOC_DIR@" "${PREFIX}/${DOCDIR}" text "${text}")

get_filename_component(name "${OUTPUT}" NAME_WE)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
set(scd "${OUTPUT}.scd")
set(roff "${OUTPUT}.roff")
file(WRITE "${scd}" "${text}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${scd}" OUTPUT_FILE "${roff}"
                RESULT_VARIABLE failed ERROR_VARIABLE why)
if(failed)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${why}")
endif()
# -n: no name or time stamp in the gzip header, as Debian wants.
execute_process(COMMAND gzip -9 -n -c INPUT_FILE "${roff}" OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${roff}")
endif()
file(REMOVE "${scd}" "${roff}")
