# SCFVIEW.COM: the host's g++ emitting 16-bit real mode code for DOS, with
# no C library, no start files and nothing linked but our own objects.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER g++)
endif()
set(CMAKE_ASM_COMPILER "${CMAKE_CXX_COMPILER}")
