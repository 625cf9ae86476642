// Streams whose reads or seeks fail, on Windows: the C run time has no
// streams of a program's own, so the file reads and seeks as it stands.
#include "platform/FailingReads.h"

namespace platform {

std::FILE* FailReadsFrom(std::FILE* file, int64_t) { return file; }

std::FILE* FailSeeks(std::FILE* file) { return file; }

}  // namespace platform
