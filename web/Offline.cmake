# Run at build time, once the site's files are in place (cmake -P):
#   SITE     the site folder
#   FILES    its files, relative, separated by "|"
#   TEMPLATE the service worker's template
#   GZIP, BROTLI  the compressors (BROTLI may be empty: none on this machine)
#   STAMP    written last
# Writes the service worker, its cache named for a hash of every file, and
# then a gzip and a Brotli copy beside each file for servers that send them,
# and removes what the list no longer has.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" files "${FILES}")
set(hashes "")
set(names "'./'")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND names ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 VERSION)
set(FILES "${names}")
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)

# Each copy made afresh or not at all: one left from an earlier build (made
# with brotli where this build has none) holds another file's bytes.
foreach(file IN LISTS files ITEMS service-worker.js)
  set(path "${SITE}/${file}")
  file(REMOVE "${path}.gz" "${path}.br")
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${path}")
  endif()
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -q 11 -k -f "${path}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli failed on ${path}")
    endif()
  endif()
endforeach()
# Nothing else: a file an earlier build copied and this one no longer
# lists (and its copies) would be served and installed, but never kept.
file(GLOB_RECURSE present RELATIVE "${SITE}" "${SITE}/*")
foreach(file IN LISTS present)
  string(REGEX REPLACE "\\.(gz|br)$" "" original "${file}")
  if(NOT original IN_LIST files AND NOT original STREQUAL "service-worker.js")
    file(REMOVE "${SITE}/${file}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
