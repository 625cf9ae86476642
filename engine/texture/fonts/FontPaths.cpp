/*
 * Builds font file paths in a caller's fixed buffer and cuts the short name back out of a path.
 */
#include "texture/fonts/FontPaths.h"

#include "foundation/host/ErrorReport.h"

#include <cstdio>
#include <cstring>
#include <new>

bool FontPath(const char* folder, const char* name, const char* extension, char* out) {
    const size_t folderLength = std::strlen(folder);
    const bool separated = folderLength > 0 && (folder[folderLength - 1] == '/' || folder[folderLength - 1] == '\\');
    const int n = std::snprintf(out, kFontPathSize, "%s%s%s%s", folder, separated ? "" : "/", name, extension);
    // snprintf returns the length the whole path needs, so 255 fits and 256 would already lose a
    // character.
    if (n < 0 || n >= kFontPathSize) {
        out[0] = '\0';
        ErrWarning("Font path too long: '%s%s'", name, extension);
        return false;
    }
    return true;
}

char* CopyNamePart(const char* path) {
    const int length = static_cast<int>(std::strlen(path));
    int end = length;
    for (int i = length - 2; i >= 1; --i) {
        if (path[i] == '.') {
            end = i;
            break;
        }
    }
    // In "font/1251.cp" the dot is at 9 and the slash at 4, so start becomes 5 and 4 characters
    // are copied. A path that ends in its only separator, such as "font/", gives an empty string.
    int start = 0;
    for (int i = end == length ? length - 1 : end; i >= 1; --i) {
        if (path[i] == '/' || path[i] == '\\') {
            start = i + 1;
            break;
        }
    }
    if (start > end) start = end;
    char* copy = new (std::nothrow) char[static_cast<size_t>(end - start) + 1];
    if (!copy) return nullptr;
    std::memcpy(copy, path + start, static_cast<size_t>(end - start));
    copy[end - start] = '\0';
    return copy;
}
