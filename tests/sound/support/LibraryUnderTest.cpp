/*
 * Builds the library's description once, from macros set by the build.
 */
#include "support/LibraryUnderTest.h"

namespace soundtest {

const LibraryUnderTest& libraryUnderTest() {
    static const LibraryUnderTest library{HV_TEST_LIBRARY, HV_TEST_LIBRARY_FILE};
    return library;
}

}  // namespace soundtest
