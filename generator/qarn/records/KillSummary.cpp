#include "qarn/records/KillSummary.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"

#include "common/campaign/NameTests.h"
#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextScanner.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Counts from the file may be anything: their sums stop at the ends of the
// int range instead of wrapping.
int32_t ClampedCount(int64_t sum) {
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int32_t AddCounts(int32_t a, int32_t b) { return ClampedCount(int64_t{a} + b); }

std::string SummaryPath(const char* campaignDir) { return std::string(campaignDir) + "Summary.dat"; }

struct Category {
    const char* key;
    KillCount KillSummary::*count;
    bool hiddenInPacific;
};

// The categories in the order of the debriefing.
const Category kPrinted[] = {
    {"dbrNplanes", &KillSummary::air, true},
    {"dbrNplanesG", &KillSummary::ground, false},
    {"dbrNships", &KillSummary::ships, false},
    {"dbrNtanks", &KillSummary::armour, false},
    {"dbrNguns", &KillSummary::artillery, false},
    {"dbrNwagons", &KillSummary::rail, false},
    {"dbrNcars", &KillSummary::vehicles, false},
    {"dbrNbridges", &KillSummary::bridges, false},
};

// The totals in the order of the file.
KillCount KillSummary::* const kStored[] = {
    &KillSummary::air,    &KillSummary::ground,    &KillSummary::rail,  &KillSummary::vehicles,
    &KillSummary::armour, &KillSummary::artillery, &KillSummary::ships, &KillSummary::bridges,
};

}  // namespace

KillSummary::KillSummary() {
    for (KillCount KillSummary::*count : kStored) this->*count = KillCount{0, 0};
    grandTotal = 0;
    missionCount = 0;
}

void KillSummary::ResetMission() {
    for (KillCount KillSummary::*count : kStored) (this->*count).mission = 0;
    missionCount = 0;
}

void KillSummary::Read(const char* campaignDir) {
    RequireContainedName(campaignDir);
    const std::string path = SummaryPath(campaignDir);
    DumpFileToLog(path.c_str());
    // None: no totals yet. One that is there but cannot be read now stops the
    // run, nothing changed (read as none, the totals would start afresh).
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) return;
    std::string line;
    ReadLine(file, line);
    std::fclose(file);
    // Its one line may lack its line end (another build may write it so); an
    // empty or cut file gives less than eight numbers and starts the totals
    // afresh. Its content never stops the run.
    TextScanner s(line.c_str());
    int32_t totals[8];
    bool complete = true;
    for (int32_t& total : totals) complete = complete && s.Int(total);
    if (!complete) {
        *this = KillSummary();
        return;
    }
    int64_t sum = 0;
    for (int i = 0; i < 8; ++i) {
        (this->*kStored[i]).total = totals[i];
        sum += totals[i];
    }
    grandTotal = ClampedCount(sum);
}

void KillSummary::Write(const char* campaignDir) const {
    RequireContainedName(campaignDir);
    const std::string path = SummaryPath(campaignDir);
    DumpFileToLog(path.c_str());
    StateFile out;
    if (!out.Open(path.c_str())) return;
    for (int i = 0; i < 8; ++i) {
        const KillCount& count = this->*kStored[i];
        out.Format(i == 0 ? "%d" : " %d", AddCounts(count.total, count.mission));
    }
    out.Write("\n");
    out.Commit();
}

void KillSummary::CountKill(const char* className) {
    const char* name = className ? className : "";
    auto has = [name](const char* word) { return std::strstr(name, word) != nullptr; };
    ++missionCount;
    if (std::strncmp(name, kPlaneClassPrefix, std::strlen(kPlaneClassPrefix)) == 0) {
        ++ground.mission;
    } else if (has("Plane")) {
        ++air.mission;
    } else if (has("Wagon")) {
        ++rail.mission;
    } else if (has("Armor") || IsTank(name)) {
        ++armour.mission;
    } else if (has("Ship")) {
        ++ships.mission;
    } else if (has("Artillery")) {
        ++artillery.mission;
    } else if (has("Vehicle")) {
        ++vehicles.mission;
    } else if (has("Train")) {
        ++rail.mission;
    } else if (has("Bridge") && bridges.mission == 0) {
        bridges.mission = 1;  // at most one bridge a mission
    } else {
        ++vehicles.mission;
    }
}

void KillSummary::PrintKills(std::FILE* debriefing) const {
    if (missionCount == 0 && grandTotal == 0) return;
    LogFormat("totKills:%d curKills:%d\n", grandTotal, missionCount);
    if (!debriefing) return;
    // One line per category with something to count: this mission's, or the
    // campaign's (its total with this mission's).
    auto printCategories = [this, debriefing](bool campaign) {
        for (const Category& category : kPrinted) {
            if (category.hiddenInPacific && PacificTheatre) continue;
            const KillCount& count = this->*category.count;
            const int32_t shown = campaign ? AddCounts(count.total, count.mission) : count.mission;
            if (count.mission == 0 && (!campaign || count.total == 0)) continue;
            WriteText(debriefing, FormatText(TheMessages.GetRaw(category.key), shown).c_str());
            WriteText(debriefing, " \n");
        }
    };
    if (missionCount != 0) {
        WriteText(debriefing, " \n");
        WriteText(debriefing, TheMessages.GetRaw("CUR_KILLS"));
        WriteText(debriefing, " \n");
        printCategories(false);
    }
    WriteText(debriefing, TheMessages.GetRaw("TOT_KILLS"));
    WriteText(debriefing, " \n");
    printCategories(true);
    WriteText(debriefing, "\n\n");
}
