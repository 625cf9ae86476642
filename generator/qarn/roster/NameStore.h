// Names, birthplaces and portraits for the pilots a campaign invents.
//
// Two files per nation in the generator's data folder, named by a country or
// people word and the language suffix ("Qarn\USSR_ru.dat",
// "Qarn\Russians_ru.dat"):
//   places file: "%d%d\t%[^\n]"   region, weight, place name (200 lines at most)
//   names file:  "%d\t%[^,],%[^\n]"  region, last name, first name
// Each names line becomes one entry with a portrait folder of its region and
// a birthplace drawn by weight among the places of its region.
#pragma once

#include <cstdint>
#include <string>

struct NameEntry {
    char photoFolder[50];
    char firstName[30];
    char lastName[30];
    char birthPlace[200];
};

struct NameStore {
    static constexpr int kMaxNames = 750;
    static constexpr int kMaxPlaces = 200;

    NameEntry entries[kMaxNames];
    int32_t count = 0;

    // Empties the store and reads the player's nation's files in the language.
    // A file that cannot be opened, a line that does not parse, a name too
    // long for its field, more lines than the store holds and a region
    // without places are fatal.
    void Load(int32_t language);
};

// The files of the player's nation in a language.
std::string PlacesFileName(int32_t nation, int32_t language);
std::string NamesFileName(int32_t nation, int32_t language);

// The portrait folder of a region for the player's nation (and, in the
// Pacific, his service); null when the region has none.
const char* PhotoFolder(int32_t region);

// The 16 portrait folders, each with portraits "00" to "29".
constexpr int kPhotoFolderCount = 16;
constexpr int kPortraitsPerFolder = 30;
extern const char* const kPhotoFolders[kPhotoFolderCount];
// The player's own portrait.
constexpr const char* kPlayerPhoto = "Qarn\\Photo.bmp";
