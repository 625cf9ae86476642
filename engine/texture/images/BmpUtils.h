// The bitmap utilities the host calls through BmpUtils: 8-bit palette BMP
// pictures made into what the engine draws.
//
// Pictures are read into the texture loaders' TextureBuffers (BMP8Scale05
// into A, the others into B, so at most 1024 x 1024 pixels) and results are
// built in A, R, G, B(, A) per pixel; TGA files are written through
// TGAFile_Save. A colour-keyed picture makes each palette index i into
// palette entry i's colour with alpha 0 when i is the index of the first
// pixel of the bottom row, else 255. Every failure has printed its message
// and gives -1 or false; so does a TGA file that could not be written.
#pragma once

// The side of a square BMP (pixel data of at most 1,048,576 bytes), or -1.
int SquareSizeBMP8Pal(const char* path);
// width + (height << 16) of a BMP of any proportions, or -1.
int RectSizeBMP8Pal(const char* path);

// A half-size copy (2 x 2 pixels averaged) reduced by median cut to a new
// palette of at most 256 entries, written as an 8-bit BMP.
bool BMP8Scale05(const char* in, const char* out);
// A square BMP colour-keyed into a 32-bit TGA.
bool BMP8PalToTGA4(const char* bmp, const char* tga);
// A w x 2w BMP colour-keyed into two w x w TGAs: the top half, the bottom.
bool BMP8PalTo2TGA4(const char* bmp, const char* tga1, const char* tga2);
// A BMP as a 24-bit TGA.
bool BMP8PalToTGA3(const char* bmp, const char* tga);
// A 192 x 256 BMP as the left part of a 256 x 256 24-bit TGA (the rest
// black).
bool BMP8Pal192x256ToTGA3(const char* bmp, const char* tga);
// The skin set: a 512 or 1024 BMP with the alpha of "skin1o.tgb" or
// "skin1o.tga" in maskFolder, written as "skin1o.tgb" (1024), "skin1o.tga"
// (512), "skin1p.tga" (128) and "skin1q.tga" (16) into outFolder from the
// BMP's level down. A 1024 BMP without a 1024 mask is halved to 512; a set
// from 512 removes an older "skin1o.tgb" beside it.
bool BMP8PalTo4TGA4(const char* bmp, const char* maskFolder, const char* outFolder);
