// A debrief run of the server's program: the event log of the mission just
// played with the campaign's state files, read against the sample server's
// land war (or carrier battle) and the mission generated there for it. The
// input is cut at "\n====\n" into:
//   0  "carrier" for the carrier battle, anything else for the land war
//   1  the event log ("events.log")
//   2  the played mission (empty: the one generated)
//   3  "Warriors.dat"   4  "Losses.dat"      5  "Airfields.dat"
//   6  "History.dat"    7  "Casualties.dat"  8  "Status.dat"
//   9  "Fleet.dat"      10 "Planes.dat"     11 "LastRun.dat"
// A state file whose part is empty is absent. The run reads them all, scores
// the mission ("Parsed.dat"), writes Warriors.dat, the report pages and the
// state files, and dumps the files it read into its log. Each input starts
// from the folders as they were once the missions were generated: nothing a
// debriefing wrote before (LastRun.dat, which would make the same session a
// debriefing already done, the report pages, Parsed.dat, a commit's
// leftovers) stays.
#include "VuskServer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const char* const kStateFiles[] = {"Warriors.dat", "Losses.dat", "Airfields.dat", "History.dat",
                                   "Casualties.dat", "Status.dat", "Fleet.dat",     "Planes.dat", "LastRun.dat"};
constexpr size_t kStateFileCount = sizeof kStateFiles / sizeof kStateFiles[0];

struct Campaign {
    std::string folder;   // "land/"
    std::string mission;  // the played mission's path in the folder
    std::map<std::string, std::string> files;  // the folder's files after the generate run
};

// The files of a folder of the target's folder ("" for itself), by name.
std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(fuzz::Folder()) / folder)) {
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
    return names;
}

Campaign Generated(const std::string& folder) {
    Campaign c;
    c.folder = folder;
    fuzz::VuskTurn((folder + "conf.dat").c_str(), false);
    c.mission = folder + TheConf.missionName + ".mis";
    for (const std::string& name : FileNames(folder)) c.files[name] = fuzz::ReadFile(folder + name);
    return c;
}

Campaign land, carrier;
std::set<std::string> workingFiles;  // the working folder's, the missions generated

// The campaign folder and the working folder as they were.
void Restore(const Campaign& c) {
    for (const std::string& name : FileNames(c.folder)) {
        if (!c.files.count(name)) fuzz::RemoveFile(c.folder + name);
    }
    for (const auto& file : c.files) fuzz::WriteFile(c.folder + file.first, file.second);
    for (const std::string& name : FileNames("")) {
        if (!workingFiles.count(name)) fuzz::RemoveFile(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    fuzz::CopySampleServer();
    land = Generated("land/");
    carrier = Generated("carrier/");
    workingFiles = FileNames("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 3 + kStateFileCount);
    const Campaign& c = parts[0] == "carrier" ? carrier : land;
    Restore(c);
    fuzz::WriteFile("events.log", parts[1]);
    if (!parts[2].empty()) fuzz::WriteFile(c.mission, parts[2]);
    for (size_t i = 0; i < kStateFileCount; ++i) {
        const std::string name = c.folder + kStateFiles[i];
        if (parts[3 + i].empty()) {
            fuzz::RemoveFile(name);
        } else {
            fuzz::WriteFile(name, parts[3 + i]);
        }
    }
    fuzz::VuskTurn((c.folder + "conf.dat").c_str(), true);
    return 0;
}
