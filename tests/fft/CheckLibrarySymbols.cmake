# SPDX-License-Identifier: GPL-3.0-or-later
# What libFFT.so shows the world: it defines exactly FOUR1 and REALFT, needs only the C and C++
# run-time libraries (nothing of the program), and calls no memory allocator. A library built with
# AddressSanitizer and UndefinedBehaviorSanitizer (SANITIZED true) also needs their run-time libraries,
# whose checks (__asan_*, __ubsan_*) the instrumented code calls; the other two checks stay as they are.
# Usage: cmake -DNM=nm -DREADELF=readelf -DLIBRARY=libFFT.so [-DSANITIZED=ON] -P CheckLibrarySymbols.cmake

function(symbols out)
  execute_process(COMMAND ${NM} -D --format=posix ${ARGN} ${LIBRARY}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REGEX REPLACE "([^ \n]+) [^\n]*\n" "\\1;" names "${listing}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

symbols(defined --defined-only)
list(SORT defined)
if(NOT defined STREQUAL "FOUR1;REALFT")
  message(FATAL_ERROR "libFFT.so defines ${defined}; expected exactly FOUR1;REALFT")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
set(runtime "libc|libm|libgcc_s|libstdc\\+\\+")
if(SANITIZED)
  string(APPEND runtime "|libasan|libubsan")
endif()
foreach(entry IN LISTS needed)
  if(NOT entry MATCHES "\\[(${runtime})\\.so")
    message(FATAL_ERROR "libFFT.so needs ${entry}, which is not a run-time library")
  endif()
endforeach()

symbols(undefined --undefined-only)
foreach(name IN LISTS undefined)
  if(name MATCHES "^(malloc|calloc|realloc|free|posix_memalign|aligned_alloc|_Znwm|_Znam|_ZnwmSt|_ZnamSt)")
    message(FATAL_ERROR "libFFT.so calls the allocator (${name})")
  endif()
endforeach()
message(STATUS "libFFT.so defines ${defined} and needs ${needed}")
