// A generate run of the server's program over a campaign database and the
// files read with it, in the sample server's folder: the database, the
// map's airfield file, the towns of the theatre and the two template
// missions. The input is cut at "\n====\n" into:
//   0  the database: a carrier battle's ("coral.txt") when it holds
//      "[Forces]", else a land war's ("desert.txt")
//   1  the map's airfields and bridges ("Vusk/Maps/SandsOfTime.dat")
//   2  the theatre's towns ("Vusk/Towns/Africa.dat")
//   3  the Red template mission   4  the Blue template mission
//   5  the display names of towns ("Vusk/TownNames.dat")
// A part left empty keeps the sample's file. The run reads its conf.dat (the
// first mission of the campaign), the database with everything it names,
// builds the mission and writes it.
#include "VuskServer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

struct Files {
    const char* folder;
    const char* names[6];
    std::string sample[6];
    std::string conf;
};

Files land{"land/", {"desert.txt", "Vusk/Maps/SandsOfTime.dat", "Vusk/Towns/Africa.dat", "desertRed.mis",
                     "desertBlue.mis", "Vusk/TownNames.dat"}, {}, {}};
Files carrier{"carrier/", {"coral.txt", "Vusk/Maps/SandsOfTime.dat", "Vusk/Towns/Africa.dat", "coralRed.mis",
                           "coralBlue.mis", "Vusk/TownNames.dat"}, {}, {}};

void Keep(Files& f) {
    for (int i = 0; i < 6; ++i) f.sample[i] = fuzz::ReadFile(f.names[i]);
    f.conf = fuzz::ReadFile(std::string(f.folder) + "conf.dat");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    fuzz::CopySampleServer();
    Keep(land);
    Keep(carrier);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 6);
    const Files& f = parts[0].find("[Forces]") != std::string::npos ? carrier : land;
    for (int i = 0; i < 6; ++i) fuzz::WriteFile(f.names[i], parts[i].empty() ? f.sample[i] : parts[i]);
    const std::string conf = std::string(f.folder) + "conf.dat";
    fuzz::WriteFile(conf, f.conf);
    fuzz::VuskTurn(conf.c_str(), false);
    // The mission written and the state files of its first day go; the
    // sample's files come back.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(fuzz::Folder()) / f.folder)) {
        if (entry.path().filename() != "conf.dat") std::filesystem::remove(entry.path());
    }
    for (int i = 0; i < 6; ++i) fuzz::WriteFile(f.names[i], f.sample[i]);
    return 0;
}
