# Helpers that build the deliverables from the subsystem folders.

# Collects the C++ sources of the given folders and their sub-folders
# (relative to the source root).
function(ux7_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library of the given sources; an empty folder set still gives a
# library (the deliverables exist before their subsystems land).
function(ux7_static_library name)
  set(sources ${ARGN})
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// nothing built here yet\n")
    endif()
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  ux7_warnings(${name})
  ux7_unity(${name})
endfunction()

# Sources that two deliverables share, as an object library of its own (with
# 'usage', a function that gives a target what compiling them needs), so that
# their unity batches (cmake/Ux7Unity.cmake) are the same files on every
# target: the batches the Linux build compiles and tests are the ones the
# Windows deliverables are built from.
function(ux7_shared_objects name usage)
  add_library(${name} OBJECT ${ARGN})
  ux7_warnings(${name})
  ux7_unity(${name})
  cmake_language(CALL ${usage} ${name})
endfunction()

# A host-loaded shared library made of whole static libraries.
function(ux7_shared_deliverable name)
  cmake_parse_arguments(ARG "" "" "WHOLE;LIBS" ${ARGN})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_module.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// ${name}: the library is made of its static parts\n")
  endif()
  add_library(${name} SHARED ${stub})
  if(WIN32)
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_WHOLE}>")
  if(WIN32)
    # Only the natives (dllexport) leave the library.
    target_link_options(${name} PRIVATE -Wl,--kill-at -Wl,--exclude-libs,ALL -static-libgcc -static-libstdc++ -static)
  else()
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# A generator program: its entry file (WinMain) and its libraries.
function(ux7_program name)
  cmake_parse_arguments(ARG "" "MAIN" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_MAIN})
  ux7_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform_winmain)
  if(WIN32)
    target_link_options(${name} PRIVATE -mwindows -static-libgcc -static-libstdc++ -static)
  endif()
endfunction()
