// Step 12 of a Pacific turn: the message table and the placeholders of the
// player's record, each value looked up as a message key.
#include "qarn/turn/PacificTurn.h"

#include "fixtures/QarnFixture.h"

#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/TurnSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PacificTurnTest : public QarnTest {
protected:
    // The message tables and PacificTheatre are global, so what the test loads and sets would
    // otherwise reach later tests in the same process.
    void TearDown() override {
        FreeMessageTables();
        PacificTheatre = false;
        QarnTest::TearDown();
    }
};

TEST_F(PacificTurnTest, ThePlaceholdersOfThePlayersRecord) {
    PacificTheatre = true;
    Nation = NationNo::UnitedStates;
    UiLanguage = LanguageNo::English;
    dir.Write("Qarn/USA.dat", "1 1\tBoston\n");
    dir.Write("Qarn/Americans.dat", "1\tSmith,John\n");
    // Keys are built from raw values: F4F4 gives Wildcat, and rank 2 is looked up as RANK2 for the
    // short form and FULLRANK2 for the long one.
    dir.Write("Qarn/Zemt_MessageEn.dat", "<F4F4>\t<Wildcat>\n<RANK2>\t<Lt.>\n<FULLRANK2>\t<Lieutenant>\n");
    TurnState turn;
    turn.points = 250;
    turn.missionNumber = 12;
    turn.side = 1;
    turn.status.planeKey = "F4F4";
    turn.status.missionDate = 20604;
    turn.roster = std::make_unique<Roster>(LanguageNo::English, 1);
    // Row 0 is the player. Its 2 comes back through the rank keys, 3 as {AKILLS} and 4 as
    // {GKILLS}; 9 differs from them, so a mixed-up field would show.
    turn.roster->rows[0].Set("John", "Smith", "Boston", "1918", 2, 9, 3, 4, 0, 1);
    LoadPacificTurnMessages(turn);

    // Calendar supplies the expected text, so the check is on which date is used, not on its
    // wording.
    Calendar calendar;
    calendar.SetDate(20604);
    const std::string date = calendar.DateText();
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"{POINTS}", "250"},  {"{SORTIES}", "12"},   {"{AKILLS}", "3"},       {"{GKILLS}", "4"},
        {"{PLANE}", "Wildcat"}, {"{DATE}", date},    {"{FIRSTNAME}", "John"}, {"{LASTNAME}", "Smith"},
        {"{RANK}", "Lt."},    {"{FULLRANK}", "Lieutenant"},
    };
    for (const auto& c : cases) EXPECT_EQ(TheMessages.FindRawMacro(c.name), c.value) << c.name;
}

}  // namespace
