# The JPEG, MP3 and TrueType libraries of the Windows cross build.
#
# mingw has none of libjpeg, libmpg123 and FreeType, so configure runs
# build-windows-deps.sh, which cross-builds Debian's libjpeg-turbo, mpg123 and
# FreeType (the versions the Linux build links) into UX7_WINDEPS_DIR as static
# libraries; a folder built before with the same versions is reused. The
# variables set here are the results that find_package(JPEG),
# find_package(Freetype) and the mpg123 look-up of the subsystems would give,
# so those find nothing else.

if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()

set(UX7_WINDEPS_DIR ${CMAKE_BINARY_DIR}/windeps CACHE PATH
  "Folder of the static JPEG, MP3 and TrueType libraries built for the Windows target")

function(ux7_build_windows_deps)
  set(toolchain ${CMAKE_TOOLCHAIN_FILE})
  if(NOT IS_ABSOLUTE ${toolchain})
    if(EXISTS ${CMAKE_BINARY_DIR}/${toolchain})
      set(toolchain ${CMAKE_BINARY_DIR}/${toolchain})
    else()
      set(toolchain ${CMAKE_SOURCE_DIR}/${toolchain})
    endif()
  endif()
  # The 64-bit build has no engine core: only the sound engine's MP3 library.
  set(libs "jpeg mpg123 freetype")
  if(UX7_WINDOWS_TESTS)
    set(libs "mpg123")
  endif()
  execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/build-windows-deps.sh
            --prefix ${UX7_WINDEPS_DIR} --toolchain ${toolchain} --libs ${libs}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The JPEG, MP3 and TrueType libraries for Windows could not be built "
                        "(cmake/build-windows-deps.sh, see above).")
  endif()
endfunction()
ux7_build_windows_deps()

set(JPEG_INCLUDE_DIR ${UX7_WINDEPS_DIR}/include)
set(JPEG_LIBRARY ${UX7_WINDEPS_DIR}/lib/libjpeg.a)
set(FREETYPE_INCLUDE_DIR_ft2build ${UX7_WINDEPS_DIR}/include/freetype2)
set(FREETYPE_INCLUDE_DIR_freetype2 ${UX7_WINDEPS_DIR}/include/freetype2)
set(FREETYPE_LIBRARY ${UX7_WINDEPS_DIR}/lib/libfreetype.a)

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
