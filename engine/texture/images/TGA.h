// Writer of uncompressed TGA files (24 or 32 bits, rows top-down).
#pragma once

namespace TGA {

// Writes width x height pixels of R, G, B(, A) bytes (bytesPerPixel 3 or 4)
// as B, G, R(, A) in a new file made with BufFile::Create. The caller's
// buffer is left as it was, also when writing fails.
void Save(const char* name, const void* pixels, int width, int height, int bytesPerPixel);

}  // namespace TGA

// TGA::Save inside a handler: 1, or 0 after the warning
// "TGAFile_Save() - file '%s' not saved".
int TGAFile_Save(const char* name, const void* pixels, int width, int height, int bytesPerPixel);
