// One real JVM per test process, for driving natives as the host calls them.
//
// The JVM starts on first use with the host classes on its class path. Native
// libraries are loaded with System.load, so the JVM binds their natives itself.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace testhost {

// The env of the calling thread (the JVM is created on the first call).
JNIEnv* Env();

// System.load of a library file (once per path).
void LoadLibrary(const std::string& path);

// A class of the host, or a test failure when it is missing.
jclass Class(const char* name);

// The text of the pending host exception as "class: message", cleared;
// "" when none is pending.
std::string TakeException();

// Lines the engine printed through QMX.cppErrPrint since the last call.
std::vector<std::string> TakePrintedLines();

}  // namespace testhost
