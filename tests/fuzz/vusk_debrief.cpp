// A debrief run of the server's program: the event log of the mission just
// played with the campaign's state files, read against the sample server's
// land war (or carrier battle) and the mission generated there for it. The
// input is cut at "\n====\n" into:
//   0  "carrier" for the carrier battle, anything else for the land war
//   1  the event log ("events.log")
//   2  the played mission (empty: the one generated)
//   3  "Warriors.dat"   4  "Losses.dat"      5  "Airfields.dat"
//   6  "History.dat"    7  "Casualties.dat"  8  "Status.dat"
//   9  "Fleet.dat"      10 "Planes.dat"
// A state file whose part is empty is absent. The run reads them all, scores
// the mission ("Parsed.dat"), writes Warriors.dat, the report pages and the
// state files, and dumps the files it read into its log.
#include "VuskServer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

const char* const kStateFiles[] = {"Warriors.dat", "Losses.dat", "Airfields.dat", "History.dat", "Casualties.dat",
                                   "Status.dat",   "Fleet.dat",  "Planes.dat"};
// Written by a debrief run, removed before the next input.
const char* const kReports[] = {"Report.dat",    "Report_ru.dat", "Report_fr.dat", "Report_de.dat",
                                "Report_cs.dat", "Report_pl.dat", "Report_hu.dat"};

struct Campaign {
    std::string folder;   // "land/"
    std::string conf;     // conf.dat after the generate run
    std::string mission;  // the played mission's path in the folder
    std::string missionText;
};

Campaign Generated(const std::string& folder) {
    Campaign c;
    c.folder = folder;
    fuzz::VuskTurn((folder + "conf.dat").c_str(), false);
    c.conf = fuzz::ReadFile(folder + "conf.dat");
    c.mission = folder + TheConf.missionName + ".mis";
    c.missionText = fuzz::ReadFile(c.mission);
    return c;
}

Campaign land, carrier;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    fuzz::CopySampleServer();
    land = Generated("land/");
    carrier = Generated("carrier/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 11);
    const Campaign& c = parts[0] == "carrier" ? carrier : land;
    fuzz::WriteFile(c.folder + "conf.dat", c.conf);
    fuzz::WriteFile("events.log", parts[1]);
    fuzz::WriteFile(c.mission, parts[2].empty() ? c.missionText : parts[2]);
    for (size_t i = 0; i < sizeof kStateFiles / sizeof kStateFiles[0]; ++i) {
        const std::string name = c.folder + kStateFiles[i];
        if (parts[3 + i].empty()) {
            fuzz::RemoveFile(name);
        } else {
            fuzz::WriteFile(name, parts[3 + i]);
        }
    }
    fuzz::VuskTurn((c.folder + "conf.dat").c_str(), true);
    for (const char* report : kReports) fuzz::RemoveFile(c.folder + report);
    fuzz::RemoveFile("Parsed.dat");
    return 0;
}
