# Unity builds: the C++ sources of a target are compiled in batches, one
# compiler run per batch, from a file in the build folder that includes them
# ("<target>.unity/<n>.cpp"). Most of what a compiler run costs is paid again
# by every run: the headers, the test framework's templates instantiated for
# the same types; a batch pays it once for its files.
#
# A source's batch follows from its own path only (a hash of it, modulo the
# number of batches, a power of two: the target's source count over
# UX7_UNITY_BATCH, rounded up), so adding or removing a file changes only its
# own batch (until the count crosses a power of two), and two changes merged
# meet no batch that neither was built with. The includes are relative, so
# the compile cache shares the batches between checkouts as it does single
# sources.
#
# What it asks of a source: its file-local names (static functions and
# variables, anonymous namespaces, macros) must not clash with those of the
# other files of its batch; the compiler names both files when they do.
# Sources that change the code generation by pragma (#pragma GCC target or
# optimize: the processor kernels) are compiled on their own, since the
# pragma would reach the headers the batch includes after them; so are those
# marked SKIP_UNITY_BUILD_INCLUSION (set_source_files_properties, in the
# folder that makes the target), whose names cannot be made to fit.
#
# A folder that sets UX7_UNITY_BY_FOLDER before making a target keeps each
# top folder of the target's sources in batches of its own (the generators'
# suites: Vusk's tests say "using namespace mp", whose names are also
# Qarn's).
#
# UX7_UNITY_BATCH=0 (or 1) compiles every source on its own.

set(UX7_UNITY_BATCH 16 CACHE STRING "Sources per unity batch at most (on average); 0 or 1: no unity batches")

# ux7_unity(target): compiles the target's C++ sources in batches.
function(ux7_unity target)
  if(NOT UX7_UNITY_BATCH OR UX7_UNITY_BATCH LESS 2)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(members)
  set(others)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      list(APPEND others ${source})
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(STRINGS ${path} pragma LIMIT_COUNT 1
      REGEX "^[ \t]*#[ \t]*pragma[ \t]+GCC[ \t]+(target|optimize|push_options)")
    string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" at)
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(pragma OR skip OR NOT at EQUAL 0)  # or a source made in the build folder
      list(APPEND others ${source})
    else()
      list(APPEND members ${path})
    endif()
  endforeach()
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()

  # The areas: the target's top folders, or one for all.
  set(areas)
  foreach(path ${members})
    set(area all)
    if(UX7_UNITY_BY_FOLDER)
      file(RELATIVE_PATH relative ${source_dir} ${path})
      string(REGEX MATCH "^[^/]+/" area "${relative}")
      string(REPLACE "/" "" area "${area}")
      if(area STREQUAL "")
        set(area top)
      endif()
    endif()
    list(APPEND areas ${area})
    list(APPEND area_${area} ${path})
  endforeach()
  list(REMOVE_DUPLICATES areas)

  set(folder ${binary_dir}/${target}.unity)
  foreach(area ${areas})
    list(LENGTH area_${area} count)
    math(EXPR wanted "(${count} + ${UX7_UNITY_BATCH} - 1) / ${UX7_UNITY_BATCH}")
    set(batches 1)
    while(batches LESS wanted)
      math(EXPR batches "${batches} * 2")
    endwhile()
    foreach(path ${area_${area}})
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${path})
      string(MD5 hash "${name}")
      string(SUBSTRING ${hash} 0 6 hash)
      math(EXPR batch "0x${hash} % ${batches}")
      file(RELATIVE_PATH include ${folder} ${path})
      list(APPEND batch_${area}_${batch} ${include})
    endforeach()
    math(EXPR last "${batches} - 1")
    foreach(batch RANGE ${last})
      set(files ${batch_${area}_${batch}})
      list(LENGTH files size)
      if(size EQUAL 0)
        continue()
      endif()
      # One file per batch, rewritten only when its list changes.
      list(SORT files)
      set(text "// A unity batch of ${target} (cmake/Ux7Unity.cmake).\n")
      foreach(include ${files})
        string(APPEND text "#include \"${include}\"\n")
      endforeach()
      file(CONFIGURE OUTPUT ${folder}/${area}-${batch}.cpp CONTENT "${text}")
      list(APPEND others ${folder}/${area}-${batch}.cpp)
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${others})
  # GCC takes a file included by a batch for a header, and a class of it
  # with members or bases of file-local types (a test fixture in an anonymous
  # namespace) for one that other files may see: they cannot.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
