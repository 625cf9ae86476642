// Roster tests: a Qarn test folder with small names and places files of the
// player's nation, a squadron filled with known pilots, messages of the
// test's own, and a campaign context with a few towns and places.
#pragma once

#include "QarnFixture.h"

#include "qarn/CampaignContext.h"
#include "qarn/MapSite.h"
#include "qarn/MissionRecord.h"
#include "qarn/Roster.h"

#include <memory>
#include <string>
#include <vector>

class RosterTest : public QarnTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "Qarn\USSR.dat" and "Qarn\Russians.dat" (the Soviet Union in English):
    // regions 1 and 2, 20 names.
    void WriteNameFiles();
    // A roster of the side with the name files loaded.
    std::unique_ptr<Roster> NewRoster(int32_t side = 1);
    // Rows 0 to 15 present, named "First<i>" "Last<i>", rank by row (row 0 of
    // rank 3), photo "Qarn\Ru1\<i>", one history line each.
    void FillSquadron(Roster& roster);
    // Writes a message file for the table (English unless given).
    void LoadMessages(const std::string& text, int32_t language = 0);

    // A context of side 1 on 15 July 1941 with two towns of each side along
    // x = 0 (side 1 south, side 2 north) and places at them.
    std::unique_ptr<CampaignContext> context;
    std::vector<MapSite> places;

    std::string Read(const std::string& name) const { return ReadLf(name); }
};

// A crew entry of the squadron "r01" (aircraft "r01" + flight + number).
CrewEntry Crew(const char* first, const char* last, const char* aircraft = "r01000");

// The "Qarn.log" or "QarnERROR.log" text after its last occurrence of 'from'.
std::string Tail(const std::string& log, const std::string& from);
