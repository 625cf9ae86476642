# The JPEG and MP3 libraries of the Windows cross build.
#
# mingw has neither libjpeg nor libmpg123, so configure runs
# build-windows-deps.sh, which cross-builds Debian's libjpeg-turbo and mpg123
# (the versions the Linux build links) into UX7_WINDEPS_DIR as static
# libraries; a folder built before with the same versions is reused. The
# variables set here are the results that find_package(JPEG) and the mpg123
# look-up of the subsystems would give, so those find nothing else.

if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()

set(UX7_WINDEPS_DIR ${CMAKE_BINARY_DIR}/windeps CACHE PATH
  "Folder of the static JPEG and MP3 libraries built for the Windows target")

function(ux7_build_windows_deps)
  set(toolchain ${CMAKE_TOOLCHAIN_FILE})
  if(NOT IS_ABSOLUTE ${toolchain})
    if(EXISTS ${CMAKE_BINARY_DIR}/${toolchain})
      set(toolchain ${CMAKE_BINARY_DIR}/${toolchain})
    else()
      set(toolchain ${CMAKE_SOURCE_DIR}/${toolchain})
    endif()
  endif()
  execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/build-windows-deps.sh
            --prefix ${UX7_WINDEPS_DIR} --toolchain ${toolchain}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The JPEG and MP3 libraries for Windows could not be built "
                        "(cmake/build-windows-deps.sh, see above).")
  endif()
endfunction()
ux7_build_windows_deps()

set(JPEG_INCLUDE_DIR ${UX7_WINDEPS_DIR}/include)
set(JPEG_LIBRARY ${UX7_WINDEPS_DIR}/lib/libjpeg.a)

# The static libmpg123 with the Windows libraries it calls (its Libs.private).
function(ux7_import_mpg123)
  add_library(ux7_mpg123_static STATIC IMPORTED GLOBAL)
  set_target_properties(ux7_mpg123_static PROPERTIES
    IMPORTED_LOCATION ${UX7_WINDEPS_DIR}/lib/libmpg123.a)
  file(STRINGS ${UX7_WINDEPS_DIR}/lib/pkgconfig/libmpg123.pc private REGEX "^Libs.private:")
  string(REGEX MATCHALL "-l[^ ]+" private "${private}")
  list(TRANSFORM private REPLACE "^-l" "")
  set_property(TARGET ux7_mpg123_static PROPERTY INTERFACE_LINK_LIBRARIES ${private})
endfunction()
ux7_import_mpg123()
set(MPG123_INCLUDE_DIR ${UX7_WINDEPS_DIR}/include)
set(MPG123_LIBRARY ux7_mpg123_static)
