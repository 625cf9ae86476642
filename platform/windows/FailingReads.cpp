// Streams whose reads fail part way, on Windows: the C run time has no
// streams of a program's own, so the file reads as it stands.
#include "platform/FailingReads.h"

namespace platform {

std::FILE* FailReadsFrom(std::FILE* file, int64_t) { return file; }

}  // namespace platform
