/*
 * Builds the stock of identities from which new pilots are made. Load reads the nation's places
 * into a temporary list, then turns each names line into one entry, taking its portrait folder
 * from the region tables and drawing its birthplace from that list. The nation, theatre and
 * service come from run-wide variables, which must be set before Load is called. Faults found in
 * the files are logged and end the run through FatalError.
 */
#include "qarn/roster/NameStore.h"

#include "qarn/run/RunCodes.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Roster::PickPhoto accepts only folders listed here, so a folder added to kRegionFolders or
// kPacificFolders must be added here too, and kPhotoFolderCount raised.
const char* const kPhotoFolders[kPhotoFolderCount] = {
    "Qarn\\Ru1", "Qarn\\Ru2", "Qarn\\Ru3", "Qarn\\De", "Qarn\\Hu", "Qarn\\Fi", "Qarn\\Fr", "Qarn\\Sk",
    "Qarn\\Ro",  "Qarn\\Pl",  "Qarn\\US",  "Qarn\\GB", "Qarn\\RA", "Qarn\\JA", "Qarn\\UN", "Qarn\\Du",
};

namespace {

struct NationFiles {
    int32_t nation;
    const char* country;  // the places file
    const char* people;   // the names file
};

// The two files are chosen separately: Australia has its own places but shares the "British" names
// with Great Britain.
const NationFiles kNationFiles[] = {
    {NationNo::SovietUnion, "USSR", "Russians"},    {NationNo::Germany, "Germany", "Germans"},
    {NationNo::Finland, "Finland", "Finns"},        {NationNo::Hungary, "Hungary", "Hungarians"},
    {NationNo::UnitedStates, "USA", "Americans"},   {NationNo::France, "France", "French"},
    {NationNo::Romania, "Romania", "Romanians"},    {NationNo::Poland, "PolandWP", "PolesWP"},
    {NationNo::GreatBritain, "England", "British"}, {NationNo::Slovakia, "Slovakia", "Slovaks"},
    {NationNo::Australia, "Australia", "British"},  {NationNo::Netherlands, "Holland", "Dutch"},
    {NationNo::Japan, "Japan", "Japanese"},
};

// Null for a nation without a row; the file name functions then leave the country or people word
// out of the name.
const NationFiles* FilesOf(int32_t nation) {
    for (const NationFiles& files : kNationFiles) {
        if (files.nation == nation) return &files;
    }
    return nullptr;
}

// A language without a case here uses the files that have no suffix.
const char* LanguageSuffix(int32_t language) {
    switch (language) {
    case LanguageNo::Russian: return "_ru";
    case LanguageNo::Czech: return "_cs";
    case LanguageNo::Polish: return "_pl";
    case LanguageNo::Japanese: return "_jp";
    case LanguageNo::Hungarian: return "_hu";
    default: return "";
    }
}

// A folder for the regions first to last of a nation.
struct RegionFolder {
    int32_t nation;
    int32_t first;
    int32_t last;
    const char* folder;
};

const RegionFolder kRegionFolders[] = {
    {NationNo::SovietUnion, 1, 3, "Qarn\\Ru1"}, {NationNo::SovietUnion, 4, 5, "Qarn\\Ru2"},
    {NationNo::SovietUnion, 6, 6, "Qarn\\Ru3"}, {NationNo::Germany, 1, 9, "Qarn\\De"},
    {NationNo::Romania, 1, 9, "Qarn\\Ro"},      {NationNo::Poland, 1, 2, "Qarn\\Pl"},
    {NationNo::Finland, 1, 1, "Qarn\\Fi"},      {NationNo::Hungary, 1, 1, "Qarn\\Hu"},
    {NationNo::France, 1, 1, "Qarn\\Fr"},       {NationNo::Slovakia, 1, 1, "Qarn\\Sk"},
    {NationNo::UnitedStates, 1, 1, "Qarn\\US"}, {NationNo::Japan, 1, 1, "Qarn\\JA"},
    {NationNo::GreatBritain, 1, 1, "Qarn\\GB"}, {NationNo::Australia, 1, 1, "Qarn\\RA"},
    {NationNo::Netherlands, 1, 1, "Qarn\\Du"},
};

// Pacific careers: a nation's services (bit per service) whose region 1
// pilots share one folder.
struct ServiceFolder {
    int32_t nation;
    unsigned services;
    const char* folder;
};

const ServiceFolder kPacificFolders[] = {
    {NationNo::UnitedStates, 7u, "Qarn\\US"}, {NationNo::GreatBritain, 3u, "Qarn\\US"},
    {NationNo::Australia, 1u, "Qarn\\US"},    {NationNo::Netherlands, 1u, "Qarn\\US"},
    {NationNo::Japan, 3u, "Qarn\\JA"},
};

struct Place {
    int32_t region;
    int32_t weight;
    std::string name;
};

// Does not return, which is why callers close their file before calling it.
[[noreturn]] void StopAt(const char* message, const std::string& text) {
    LogText(message);
    LogLine(text.c_str());
    FatalError();
}

std::vector<Place> ReadPlaces(const std::string& path) {
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) StopAt("Can't open location file:\n", path);
    std::vector<Place> places;
    std::string line;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        TextScanner s(line.c_str());
        Place place;
        if (!(s.Int(place.region) && s.Int(place.weight) && s.Literal("\t") && s.Until(place.name, "\n"))) {
            std::fclose(file);
            StopAt("Can't parse location file. Line:\n", QuotedLine(line));
        }
        // The size must stay below the 200 bytes of the field, which leaves room for the closing
        // zero: 199 bytes is the longest name that passes.
        if (place.name.size() >= sizeof NameEntry{}.birthPlace) {
            std::fclose(file);
            StopAt("Place name too long in location file. Line:\n", QuotedLine(line));
        }
        // Tested before the place is added, so the 200th still goes in and the 201st stops the
        // run.
        if (static_cast<int>(places.size()) >= NameStore::kMaxPlaces) {
            std::fclose(file);
            StopAt("Location file has more than 200 places:\n", path);
        }
        places.push_back(std::move(place));
    }
    std::fclose(file);
    return places;
}

// A place of the region by weight: t = rand() % total, and the first place at
// which the running sum of the region's weights reaches t.
const std::string& Birthplace(const std::vector<Place>& places, int32_t region) {
    // Summed in 64 bits because the weights of many places could overflow 32. The range test below
    // then keeps the divisor above zero and within int32_t.
    int64_t total = 0;
    for (const Place& place : places) {
        if (place.region == region) total += place.weight;
    }
    int32_t t = 0;
    int64_t sum = 0;
    if (total > 0 && total <= INT32_MAX) {
        t = CrtRand() % static_cast<int32_t>(total);
        for (const Place& place : places) {
            if (place.region != region) continue;
            sum += place.weight;
            // With weights 3 and 2 the total is 5 and t runs from 0 to 4: t up to 3 gives the
            // first place, 4 the second. The last sum equals the total, which is above t, so this
            // loop always returns. The reference points into the caller's list and lasts no longer
            // than that.
            if (sum >= t) return place.name;
        }
    }
    // Reached when the region has no places or its total weight is out of range, so Count and
    // Index are logged as 0.
    LogFormat("Can't find birthplace. Region:%d, Count:%d, Index: %d\n", region, static_cast<int32_t>(sum), t);
    FatalError();
}

}  // namespace

std::string PlacesFileName(int32_t nation, int32_t language) {
    const NationFiles* files = FilesOf(nation);
    return std::string("Qarn\\") + (files ? files->country : "") + LanguageSuffix(language) + ".dat";
}

std::string NamesFileName(int32_t nation, int32_t language) {
    const NationFiles* files = FilesOf(nation);
    return std::string("Qarn\\") + (files ? files->people : "") + LanguageSuffix(language) + ".dat";
}

const char* PhotoFolder(int32_t region) {
    // The service is used as a shift count below, and shifting a 32-bit value by a negative count
    // or by 32 or more is undefined.
    if (PacificTheatre && region == 1 && Service >= 0 && Service < 32) {
        for (const ServiceFolder& entry : kPacificFolders) {
            // For Great Britain the mask 3 covers services 0 and 1, which get "Qarn\\US". Service
            // 2 gives 3 >> 2 = 0 and goes on to the region table, which yields "Qarn\\GB".
            if (entry.nation == Nation && (entry.services >> Service) & 1u) return entry.folder;
        }
    }
    for (const RegionFolder& entry : kRegionFolders) {
        if (entry.nation == Nation && region >= entry.first && region <= entry.last) return entry.folder;
    }
    return nullptr;
}

void NameStore::Load(int32_t language) {
    count = 0;
    // Read before the names, because each names line draws its birthplace from this list.
    const std::vector<Place> places = ReadPlaces(PlacesFileName(Nation, language));
    const std::string path = NamesFileName(Nation, language);
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) StopAt("Can't open bio file:\n", path);
    std::string line;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        TextScanner s(line.c_str());
        int32_t region = 0;
        std::string last;
        std::string first;
        // The last name ends at the first comma and the first name takes the rest of the line,
        // further commas included.
        if (!(s.Int(region) && s.Literal("\t") && s.Until(last, ",\n") && s.Literal(",") && s.Until(first, "\n"))) {
            std::fclose(file);
            StopAt("Can't parse bio file. Line:\n", QuotedLine(line));
        }
        if (first.size() >= sizeof entries[0].firstName || last.size() >= sizeof entries[0].lastName) {
            std::fclose(file);
            StopAt("Name too long in bio file. Line:\n", QuotedLine(line));
        }
        // Guards the write below: index 749 is the last one, so a 751st name stops the run.
        if (count >= kMaxNames) {
            std::fclose(file);
            StopAt("Bio file has more than 750 names:\n", path);
        }
        NameEntry& entry = entries[count];
        const char* folder = PhotoFolder(region);
        // A region without a folder does not stop the load; the folder is looked up in
        // kPhotoFolders when Roster::PickPhoto handles the entry.
        CopyText(entry.photoFolder, folder ? folder : "");
        CopyText(entry.firstName, first.c_str());
        CopyText(entry.lastName, last.c_str());
        // Costs one random draw per name, so the length of the names file shifts every later draw
        // of the run.
        CopyText(entry.birthPlace, Birthplace(places, region).c_str());
        ++count;
    }
    std::fclose(file);
}
