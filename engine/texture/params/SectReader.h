// A section file read section by section: the loaders of materials,
// animated textures and effect parameters keep a current section and read
// their keys' values into one buffer.
#pragma once

#include "foundation/files/SectFile.h"

class SectReader : public SectFile {
public:
    static constexpr int kValueSize = 1024;

    // Makes a section current: GetSect when required (raising "Can't find"),
    // else FindSect. Returns its index, -1 for an optional section missing.
    int SelectSection(const char* sectionName, int required);
    // The key's value in the current section, copied into the buffer:
    // GetElem when required (raising "No element"), else the empty text
    // when the key is absent.
    char* Value(const char* key, int required);
    // The key's value, or null when the key is absent.
    char* Find(const char* key);

    int section = -1;
    char value[kValueSize] = {};
};
