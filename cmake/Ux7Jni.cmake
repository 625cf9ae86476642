# The Java host: JNI headers for the libraries, javac and the JVM for the tests.
#
# The JDK is chosen by JAVA_HOME, else OpenJDK 17 at its Debian place.

if(NOT DEFINED UX7_JAVA_HOME)
  if(DEFINED ENV{JAVA_HOME} AND EXISTS "$ENV{JAVA_HOME}/include/jni.h")
    set(UX7_JAVA_HOME "$ENV{JAVA_HOME}")
  else()
    set(UX7_JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
endif()
set(UX7_JAVA_HOME "${UX7_JAVA_HOME}" CACHE PATH "JDK used for JNI headers, javac and the test JVM")

if(NOT EXISTS "${UX7_JAVA_HOME}/include/jni.h")
  message(FATAL_ERROR "No JDK at ${UX7_JAVA_HOME} (set UX7_JAVA_HOME)")
endif()

add_library(ux7_jni INTERFACE)
if(WIN32)
  # jni.h with a Windows jni_md.h of our own.
  target_include_directories(ux7_jni SYSTEM INTERFACE
    ${CMAKE_SOURCE_DIR}/platform/windows/jni ${UX7_JAVA_HOME}/include)
  set(UX7_HAVE_JAVAC OFF)
else()
  target_include_directories(ux7_jni SYSTEM INTERFACE
    ${UX7_JAVA_HOME}/include ${UX7_JAVA_HOME}/include/linux)
  find_program(UX7_JAVAC javac HINTS ${UX7_JAVA_HOME}/bin NO_DEFAULT_PATH)
  if(UX7_JAVAC)
    set(UX7_HAVE_JAVAC ON)
  else()
    set(UX7_HAVE_JAVAC OFF)
  endif()
  # The JVM itself, for test programs that embed it.
  add_library(ux7_jvm INTERFACE)
  target_link_libraries(ux7_jvm INTERFACE ux7_jni -L${UX7_JAVA_HOME}/lib/server -ljvm
    -Wl,-rpath,${UX7_JAVA_HOME}/lib/server)
endif()
