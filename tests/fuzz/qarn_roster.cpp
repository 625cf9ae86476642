// The squadron roster's files in the campaign folder: "Squadron.dat" (with
// "Archive.dat" and its hospital), a release from the hospital that rewrites
// the archive, the squadron written back and read again, and "DeadAces.dat".
// The input is the squadron file, "\n====\n", the archive, "\n====\n", the
// dead aces.
#include "QarnRun.h"

#include "qarn/roster/Roster.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    fuzz::WriteFile("Qarn/USSR.dat", "1 1\tOrel\n2 2\tTula\n");
    fuzz::WriteFile("Qarn/Russians.dat", "1\tIvanov,Ivan\n2\tPetrov,Pyotr\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Roster> roster;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 3);
    fuzz::WriteFile("Camp/Squadron.dat", parts[0]);
    fuzz::WriteFile("Camp/Archive.dat", parts[1]);
    fuzz::WriteFile("Camp/DeadAces.dat", parts[2]);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] {
        roster = std::make_unique<Roster>(UiLanguage, 1);
        roster->ReadSquadron("Camp\\");
        roster->CountRanks();
        if (roster->hospitalCount > 0) roster->ReleaseFromHospital("Camp\\", roster->hospital[0]);
        roster->WriteSquadron("Camp\\");
        roster->ReadSquadron("Camp\\");
    });
    fuzz::RunToStop([] { roster = std::make_unique<Roster>(UiLanguage, 2); roster->ReadArchive("Camp\\"); });
    fuzz::RunToStop([&] {
        AceNotDead("Camp\\", "Hans");
        AceNotDead("Camp\\", parts[2].substr(0, parts[2].find('\n')).c_str());
    });
    roster.reset();
    return 0;
}
