/*
 * Hands the reader calls to a JpegBlock that decodes from the file Open leaves open, and refuses
 * them while no decompression is active.
 */
#include "texture/images/JPGfile.h"

#include "foundation/host/ErrorReport.h"

bool JPGfile::Open(const char* name, DecoderEntry* decoderEntries) {
    jpeg.Destroy();
    file.Close();
    entries = decoderEntries;
    // The block yields three components, so strips use the 24-bit entry.
    entryIndex = kSource24;
    if (!jpeg.Allocate()) ErrNoMemory("ImageFile Open(): %s", name);
    try {
        file.Open(name, 0);
        jpeg.Start(file, 0, file.FileLength());
    } catch (...) {
        // Leaves the block inactive, so RequireOpen refuses later calls.
        jpeg.Destroy();
        file.Close();
        throw;
    }
    return true;
}

void JPGfile::RequireOpen() const {
    if (!jpeg.Active()) ErrInternal("JPG: a call is out of place");
}

int JPGfile::Width() {
    RequireOpen();
    return jpeg.Width();
}

int JPGfile::Height() {
    RequireOpen();
    return jpeg.Height();
}

void JPGfile::Read(void* buffer, int size, int first, int count) {
    RequireOpen();
    jpeg.ReadStrip(Entry(), buffer, size, first, count);
}
