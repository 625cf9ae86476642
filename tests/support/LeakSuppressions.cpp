// The leaks LeakSanitizer leaves out of its report at a test program's end
// (the sanitizer builds: tests/CMakeLists.txt), each a library's own that no
// call of ours can free:
// - Mesa's off-screen GL (the Linux wvk's contexts): OSMesaCreateContextAttribs
//   and OSMesaMakeCurrent keep state that OSMesaDestroyContext does not free,
//   as a program that only creates, makes current and destroys one context
//   shows. Mesa is built without frame pointers, so a report's stack ends in
//   the library: it is named by the library.
//
// Linked into every test program on Linux with SanitizerReports.cpp.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }
