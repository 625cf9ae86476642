// The sound library a test program runs against: hv_snd or hv_snd_sse. The
// suites are compiled once and linked with either; only LibraryUnderTest.cpp
// is compiled per program, with the library's name and file.
#pragma once

namespace soundtest {

struct LibraryUnderTest {
    const char* name;  // "hv_snd" or "hv_snd_sse"
    const char* file;  // the file that the JVM suites load with System.load
};

const LibraryUnderTest& libraryUnderTest();

}  // namespace soundtest
