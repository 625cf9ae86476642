// Names of the files in the "font" folder: code pages ("font/1251.cp"),
// font descriptions ("font/arial.font") and the fonts' materials
// ("font/arial.mat"), and the short names the host sees ("1251", "arial").
#pragma once

#include <cstddef>

// The folder of code pages, font descriptions and font materials.
constexpr const char* kFontFolder = "font";
constexpr int kFontPathSize = 256;  // 255 characters and a zero

// folder + "/" (unless it ends in a separator) + name + extension into 'out'
// (kFontPathSize bytes). False, after the warning "Font path too long:
// '%s%s'", when the path would not fit.
bool FontPath(const char* folder, const char* name, const char* extension, char* out);

// The short name of a path: the last "." is searched from the next-to-last
// character down to index 1 and the text cut there; the last "/" or "\"
// before it (down to index 1) ends the folder part. "font/sub/cp1251.cp"
// gives "cp1251". A new[] copy, or null when there is no memory.
char* CopyNamePart(const char* path);
