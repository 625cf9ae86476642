# Compiler settings shared by every target of the project.

set(UX7_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)

# Debug information of RelWithDebInfo builds: ON (full), LINES (function
# names and line tables only, -g1: what the stack traces of a sanitizer's
# reports show, for a quarter less compile time) or OFF. CI builds without
# it, and its ThreadSanitizer build with LINES, to compile faster; the code
# and its optimisation stay the same.
set(UX7_DEBUG_INFO ON CACHE STRING "Debug information in RelWithDebInfo builds: ON, LINES or OFF")
set_property(CACHE UX7_DEBUG_INFO PROPERTY STRINGS ON LINES OFF)
if(UX7_DEBUG_INFO STREQUAL "LINES")
  foreach(lang C CXX)
    string(REPLACE "-g" "-g1" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
elseif(NOT UX7_DEBUG_INFO)
  foreach(lang C CXX)
    string(REPLACE "-g" "" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()
if(UX7_WERROR)
  list(APPEND UX7_WARNING_FLAGS -Werror)
endif()

if(UX7_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "UX7_SANITIZE is for the Linux build")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang links the sanitizers' run time statically into programs only, so
    # the shared libraries, linked with --no-undefined, would not link: every
    # module takes the one shared run time instead (GCC's way), found through
    # the run path since it lies outside the loader's folders.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
      OUTPUT_VARIABLE UX7_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE ux7_runtime_dir_found)
    if(NOT ux7_runtime_dir_found EQUAL 0 OR NOT IS_DIRECTORY "${UX7_SANITIZER_RUNTIME_DIR}")
      message(FATAL_ERROR "UX7_SANITIZE: ${CMAKE_CXX_COMPILER} names no run-time folder (--print-runtime-dir)")
    endif()
    add_link_options(-shared-libsan "LINKER:-rpath,${UX7_SANITIZER_RUNTIME_DIR}")
  endif()
endif()

# ThreadSanitizer cannot share a program with AddressSanitizer.
if(UX7_TSAN)
  if(WIN32)
    message(FATAL_ERROR "UX7_TSAN is for the Linux build")
  endif()
  if(UX7_SANITIZE)
    message(FATAL_ERROR "UX7_TSAN and UX7_SANITIZE exclude each other: use two build folders")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The fuzzing build: every source instrumented for libFuzzer's coverage and
# checked by AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz
# programs add the fuzzer's main (tests/fuzz).
if(UX7_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR WIN32)
    message(FATAL_ERROR "UX7_FUZZ needs clang on Linux (libFuzzer): CC=clang CXX=clang++")
  endif()
  if(UX7_SANITIZE)
    message(FATAL_ERROR "UX7_FUZZ brings its own sanitizers; leave UX7_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for our own code only (third-party headers stay quiet).
function(ux7_warnings target)
  target_compile_options(${target} PRIVATE ${UX7_WARNING_FLAGS})
endfunction()

# Code generation of the processor-specific builds. The Pentium 4 build of the
# engine and the SSE build of the sound engine come from the same sources.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(UX7_P4_FLAGS -march=pentium4 -mfpmath=sse)
  set(UX7_SSE_FLAGS -march=pentium3 -mfpmath=sse)
  set(UX7_BASE_FLAGS -march=i686)
else()
  # x86-64 always has SSE2; nocona is the 64-bit Pentium 4.
  set(UX7_P4_FLAGS -mtune=nocona)
  set(UX7_SSE_FLAGS -msse -mfpmath=sse)
  set(UX7_BASE_FLAGS)
endif()
