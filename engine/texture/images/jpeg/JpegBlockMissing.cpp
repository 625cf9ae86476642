// The JPEG block of a build without libjpeg: every JPEG is refused.
#include "texture/images/JpegBlock.h"

#include "foundation/host/ErrorReport.h"

// Empty but complete, because destroying the block's owned state needs the full type even though
// this build creates no State.
struct JpegBlock::State {};

JpegBlock::JpegBlock() = default;
JpegBlock::~JpegBlock() = default;

bool JpegBlock::Allocate() { return true; }
// Stays false after Allocate has reported success, since Allocate makes no state; Start and
// ReadStrip both end in an error instead.
bool JpegBlock::Active() const { return false; }
void JpegBlock::Destroy() { width = height = 0; }
void JpegBlock::Fail() { ErrInternal("JPG: a call is out of place"); }

void JpegBlock::Start(BufFile& file, int32_t, int32_t) {
    ErrInternal("JPG: JPEG pictures are not supported by this build (%s)", file.Path());
}

void JpegBlock::ReadStrip(const DecoderEntry&, void*, int, int, int) { ErrInternal("JPG: a call is out of place"); }
