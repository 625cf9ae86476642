/*
 * Reads values from the selected section into one shared buffer, so copy or use a result before
 * the next Value or Find call; select a section first.
 */
#include "texture/params/SectReader.h"

int SectReader::SelectSection(const char* sectionName, int required) {
    section = required ? GetSect(sectionName) : FindSect(sectionName);
    return section;
}

char* SectReader::Value(const char* key, int required) {
    if (required) {
        GetElem(section, key, value, kValueSize);
    } else if (!FindElem(section, key, value, kValueSize)) {
        value[0] = '\0';
    }
    return value;
}

char* SectReader::Find(const char* key) { return FindElem(section, key, value, kValueSize) ? value : nullptr; }
