/*
 * Exercises the roster's text files (the squadron, the archive that also serves as the hospital,
 * and the dead aces) by writing a file or filling a roster, calling one reader or writer, and
 * comparing bytes, fields and log text. Squadron texts built by hand are padded to sixteen
 * complete records, because any other count ends the process. A refusal is checked in three steps:
 * the call exits with code 1 in a death test, the error log ends with the exact message, and the
 * file on disk is what it was before. Medal pictures are the one subject that involves no file;
 * they depend on the global nation.
 */
#include "fixtures/RosterFixture.h"

#include "qarn/run/RunCodes.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char kDashes[] = "----------------------------------\n";

// One record in the file's text form, with the fields a test sets.
std::string Record(const std::string& first, const std::string& events = "", const std::string& extra = "") {
    // Events go after the NMEDALS line because the reader drops any that come earlier. The last
    // name is derived from the first, so Record("P0") has the last name "LP0".
    return "FIRST NAME: " + first + "\nLAST NAME: L" + first + "\nDATE OF BIRTH: 1918\nPLACE OF BIRTH: Orel\n" +
           "PHOTO: Qarn\\Ru1\\01\nRANK: 2\nSORTIES: 3\nKILLS: 4\nGROUND: 5\n" + extra + "NMEDALS: 1\nMEDALS: 1\n" +
           events + kDashes;
}

// Names run from P0 to P(n-1), so a test can tell from the first name which record landed in which
// row.
std::string Records(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += Record("P" + std::to_string(i));
    return text;
}

}  // namespace

TEST_F(RosterTest, SquadronRoundTripKeepsEveryField) {
    auto roster = NewRoster(2);
    for (int i = 0; i < Roster::kRows; ++i) {
        PilotRecord& p = roster->rows[i];
        const std::string n = std::to_string(i);
        // Each number follows its own formula so that two swapped fields would show up. Row 8, for
        // example, gets rank 1, sorties 81, kills 24, ground 42 and medals 8.
        p.Set(("Hans " + n).c_str(), ("Schmidt-" + n).c_str(), ("Bad Freienwalde, Kreis " + n).c_str(),
              std::to_string(1910 + i).c_str(), i % 7, 10 * i + 1, 3 * i, 5 * i + 2, i % 9, 2);
        std::snprintf(p.photo, sizeof p.photo, "Qarn\\De\\%02d", i);
        p.AddEventLine(("12 July 1941 event of " + n).c_str());
        p.AddEventLine("Hospitalized   with wounds");
        // These two flags are set to the opposite of what a read must give back, so the checks
        // below can't pass by accident. SameAs must also ignore them, since it has to hold between
        // the written and the read row.
        p.wounded = 1;
        p.victoryScoring = 0;
    }
    // The longest texts each field holds, and a full history.
    PilotRecord& full = roster->rows[7];
    // Each length is the last one that fits: 39 for a name, 199 for the birthplace and 19 for the
    // birth date. One character more is refused, as the test of overlong fields shows for the
    // first name, the place and the date.
    full.Set(std::string(39, 'f').c_str(), std::string(39, 'l').c_str(), std::string(199, 'p').c_str(),
             std::string(19, 'd').c_str(), 6, 1000, 200, 300, 8, 2);
    std::snprintf(full.photo, sizeof full.photo, "%s", std::string(131, 'x').c_str());
    // The number in front makes each event different, so a lost or reordered line would be
    // noticed. With two digits an event is 130 characters, within the 131 that the reader accepts.
    for (int e = 0; e < PilotRecord::kMaxEvents; ++e)
        full.AddEventLine((std::to_string(e) + std::string(128, '.')).c_str());
    roster->WriteSquadron("Camp\\");

    // A second roster does the reading, so nothing left in the first one can hide a field that was
    // not written.
    auto back = NewRoster(2);
    back->ReadSquadron("Camp\\");
    for (int i = 0; i < Roster::kRows; ++i) {
        const PilotRecord& a = roster->rows[i];
        const PilotRecord& b = back->rows[i];
        EXPECT_TRUE(b.SameAs(a)) << i;
        EXPECT_STREQ(b.firstName, a.firstName);
        EXPECT_STREQ(b.lastName, a.lastName);
        EXPECT_STREQ(b.birthPlace, a.birthPlace);
        EXPECT_STREQ(b.birthDate, a.birthDate);
        EXPECT_STREQ(b.photo, a.photo);
        EXPECT_EQ(b.rank, a.rank);
        EXPECT_EQ(b.sorties, a.sorties);
        EXPECT_EQ(b.kills, a.kills);
        EXPECT_EQ(b.ground, a.ground);
        EXPECT_EQ(b.medals, a.medals);
        ASSERT_EQ(b.eventCount, a.eventCount) << i;
        for (int e = 0; e < a.eventCount; ++e) EXPECT_STREQ(b.events[e], a.events[e]) << i << " " << e;
        EXPECT_EQ(b.absent, 0) << "absent and wounded are kept in no file";
        EXPECT_EQ(b.wounded, 0);
        EXPECT_EQ(b.side, 2) << "the side comes from the roster";
        EXPECT_EQ(b.victoryScoring, 1) << "every record read scores victories";
    }
    EXPECT_EQ(back->rows[7].eventCount, 100);

    // The text form of one record, byte for byte (CR LF line ends).
    const std::string file = dir.Read("Camp/Squadron.dat");
    // A pilot without medals still gets a MEDALS line, which keeps the blank after its colon. The
    // run of three blanks in the second event must survive as well, because the archive reader
    // recognises hospital cases by it.
    const std::string first =
        "FIRST NAME: Hans 0\r\nLAST NAME: Schmidt-0\r\nDATE OF BIRTH: 1910\r\n"
        "PLACE OF BIRTH: Bad Freienwalde, Kreis 0\r\nPHOTO: Qarn\\De\\00\r\nRANK: 0\r\nSORTIES: 1\r\nKILLS: 0\r\n"
        "GROUND: 2\r\nNMEDALS: 0\r\nMEDALS: \r\nEVENT: 12 July 1941 event of 0\r\n"
        "EVENT: Hospitalized   with wounds\r\n----------------------------------\r\n";
    EXPECT_EQ(file.substr(0, first.size()), first);
    // The writer goes through a temporary file beside the roster, and none may remain after a
    // successful write.
    EXPECT_FALSE(dir.Exists("Camp/Squadron.dat.tmp"));
}

// A history event whose text holds line breaks (a message text may) stays
// one line of the file: read back it is the same event, and the lines after
// it keep their meaning.
TEST_F(RosterTest, ALineBreakInAnEventStaysInItsLine) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    PilotRecord& pilot = roster->rows[3];
    // Each break character becomes one blank: "\n" leaves one after "down", and "\r\n" leaves two
    // after "Nobody". Written raw, the middle part would be read back as a new FIRST NAME line.
    // The date number 10715 appears in the text as 15 July 1941.
    pilot.AddEvent(10715, "Shot down\nFIRST NAME: Nobody\r\n------ over Orel");
    pilot.AddEventLine("last\n");
    // Counting after both additions lets the checks below address the last two events, whatever
    // history FillSquadron gave the row.
    const int events = pilot.eventCount;
    roster->WriteSquadron("Camp\\");
    // Read returns the text with plain LF line ends, while dir.Read shows the CR LF that is on
    // disk.
    EXPECT_NE(Read("Camp/Squadron.dat").find("EVENT: 15 July 1941 Shot down FIRST NAME: Nobody  ------ over Orel\n"),
              std::string::npos);

    auto back = NewRoster();
    back->ReadSquadron("Camp\\");
    for (int i = 0; i < Roster::kRows; ++i) EXPECT_TRUE(back->rows[i].SameAs(roster->rows[i])) << i;
    ASSERT_EQ(back->rows[3].eventCount, events);
    EXPECT_STREQ(back->rows[3].events[events - 2], "15 July 1941 Shot down FIRST NAME: Nobody  ------ over Orel");
    // The trailing blank that replaced the line break must also survive reading.
    EXPECT_STREQ(back->rows[3].events[events - 1], "last ");
}

TEST_F(RosterTest, MedalPicturesByNationAndSide) {
    struct Case {
        int32_t nation;
        int32_t side;
        int32_t n;
        const char* pictures;
    };
    // The count selects an entry of the nation's list and is not the number of pictures: for the
    // Soviet list, 3 gives the four pictures "1 0 3 2". A count past the end gives the last entry,
    // and zero or a negative count gives an empty text.
    const Case cases[] = {
        {NationNo::SovietUnion, 1, 0, ""},
        {NationNo::SovietUnion, 1, 3, "1 0 3 2"},
        {NationNo::SovietUnion, 1, 8, "1 0 3 2 2 5 6 0 2"},
        {NationNo::SovietUnion, 1, 9, "1 0 3 2 2 5 6 0 2"},  // past the list: its last entry
        {NationNo::SovietUnion, 2, 2, "0 1"},                // side 2 whatever the nation
        {NationNo::Finland, 1, 2, "1 0"},                    // any other side 1 nation: the Soviet list
        {NationNo::GreatBritain, 1, 4, "0 1 2 3"},
        {NationNo::Australia, 1, 8, "0 1 2 3 4 5 6 7"},
        {NationNo::Netherlands, 1, 9, "0 1 2 3 4 5 6 7"},
        {NationNo::UnitedStates, 1, 9, "0 1 2 3 4 5 6 7 8"},
        {NationNo::France, 1, 9, "0 1 2 3 4 5 6 7 8"},
        {NationNo::Poland, 1, 1, "7"},
        {NationNo::Poland, 1, 9, "7 8 9 9 9 9 9 9 9"},
        {NationNo::Germany, 2, 5, "0 1 2 3 4"},
        {NationNo::Germany, 2, -1, ""},
    };
    for (const Case& c : cases) {
        // MedalPictures takes the nation from this global and not from an argument, so it must be
        // set before the call.
        Nation = c.nation;
        EXPECT_STREQ(MedalPictures(c.side, c.n), c.pictures) << c.nation << " " << c.side << " " << c.n;
    }
}

TEST_F(RosterTest, EventsBeforeTheMedalCountAreLost) {
    auto roster = NewRoster();
    // The fifteen extra records bring the file to sixteen; without them ReadSquadron would exit
    // before anything could be checked.
    std::string text = "FIRST NAME: A\nLAST NAME: B\nEVENT: early\nRANK: 1\nNMEDALS: 0\nEVENT: late\n" +
                       std::string(kDashes) + Records(15);
    dir.Write("Camp/Squadron.dat", text);
    roster->ReadSquadron("Camp\\");
    ASSERT_EQ(roster->rows[0].eventCount, 1);
    EXPECT_STREQ(roster->rows[0].events[0], "late");
    EXPECT_EQ(roster->rows[0].rank, 1);
}

TEST_F(RosterTest, ARecordLeavingOutALineKeepsThePreviousValue) {
    // "FIRST NAME: " resets names, birth, rank, sorties and kills, but not
    // the ground victories; a missing photo line leaves the row's photo.
    auto roster = NewRoster();
    const std::string second = "FIRST NAME: X\nNMEDALS: 0\n" + std::string(kDashes);
    // The short record is second on purpose: the record before it has GROUND: 5, and that value
    // must carry over into row 1. The total is 1 + 1 + 14 = 16 records.
    dir.Write("Camp/Squadron.dat", Record("P0") + second + Records(14));
    roster->ReadSquadron("Camp\\");
    const PilotRecord& p = roster->rows[1];
    EXPECT_STREQ(p.firstName, "X");
    // Empty and not "LP0", so the last name of the record before has not leaked in.
    EXPECT_STREQ(p.lastName, "");
    EXPECT_EQ(p.rank, 0);
    EXPECT_EQ(p.sorties, 0);
    EXPECT_EQ(p.kills, 0);
    EXPECT_EQ(p.ground, 5);
    EXPECT_EQ(p.medals, 0);
}

// A squadron text that must be refused, with the exact end of the error log it has to produce.
struct BadRoster {
    std::string text;
    const char* message;
};

TEST_F(RosterTest, ASquadronOfOtherThanSixteenStops) {
    // A record counts once its line of dashes is read, so the first case reports 15 although a
    // sixteenth was begun.
    const BadRoster cases[] = {
        // The unfinished last record is not counted.
        {Records(15) + "FIRST NAME: P15\nLAST NAME: Q\nNMEDALS: 0\n", "Wrong number of pilots in Squadron.dat:15\n"},
        // A 17th record stops as soon as it would touch a row.
        {Records(17), "Wrong number of pilots in Squadron.dat:17\n"},
        {Records(16) + "FIRST NAME: P16\nEVENT: x\n", "Wrong number of pilots in Squadron.dat:17\n"},
        {Records(16) + kDashes, "Wrong number of pilots in Squadron.dat:17\n"},
    };
    for (const BadRoster& c : cases) {
        dir.Write("Camp/Squadron.dat", c.text);
        auto roster = NewRoster();
        // The exit happens in the death test's own process, so the test goes on to the next case.
        // What that process leaves behind is seen through the log and the roster file.
        UX7_EXPECT_EXIT(roster->ReadSquadron("Camp\\"), ::testing::ExitedWithCode(1), "") << c.message;
        EXPECT_EQ(Tail(Read("QarnERROR.log"), "Wrong number"), c.message);
        EXPECT_EQ(dir.Read("Camp/Squadron.dat"), c.text) << "the file is kept as it was";
    }
    // An unfinished record after sixteen is not counted either.
    dir.Write("Camp/Squadron.dat", Records(16) + "FIRST NAME: P16\nLAST NAME: Q\n");
    // Name lines alone do not touch a row, so this file loads. The refused case above differs by
    // its EVENT line, which needs a seventeenth row.
    auto roster = NewRoster();
    roster->ReadSquadron("Camp\\");
    EXPECT_STREQ(roster->rows[15].firstName, "P15");
}

TEST_F(RosterTest, ATruncatedRosterIsRefusedAndKept) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    roster->WriteSquadron("Camp\\");
    const std::string whole = dir.Read("Camp/Squadron.dat");
    // Ten whole records and part of the eleventh: cut short (its last line
    // without its end), and empty.
    std::size_t at = 0;
    // Each step finds the end of a line of dashes and moves past its three characters "-", CR and
    // LF. After ten steps the position is the start of the eleventh record.
    for (int i = 0; i < 10; ++i) at = whole.find("-\r\n", at) + 3;
    // The cut must fall inside a line, or the message checked below would be a different one. Keep
    // this in mind when changing the texts that FillSquadron writes, since they move the place
    // where 100 characters end.
    const std::string cut = whole.substr(0, at + 100);
    for (const std::string& text : {cut, std::string()}) {
        dir.Write("Camp/Squadron.dat", text);
        auto back = NewRoster();
        UX7_EXPECT_EXIT(back->ReadSquadron("Camp\\"), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(Tail(Read("QarnERROR.log"), "Camp\\Squadron.dat "),
                  std::string("Camp\\Squadron.dat ") +
                      (text.empty() ? "is empty: nothing changed\n" : "ends without its line end: nothing changed\n"));
        EXPECT_EQ(dir.Read("Camp/Squadron.dat"), text);
    }
}

TEST_F(RosterTest, AnOverlongFieldIsRefusedAndTheFileKept) {
    // The pairs sit on both sides of a limit: a first name of 39 characters fits and 40 does not,
    // a birth date 19 and 20, an event 131 and 132.
    const struct {
        std::string line;
        bool fits;
    } cases[] = {
        {"FIRST NAME: " + std::string(39, 'a'), true},     {"FIRST NAME: " + std::string(40, 'a'), false},
        {"LAST NAME: " + std::string(40, 'b'), false},     {"DATE OF BIRTH: " + std::string(19, '1'), true},
        {"DATE OF BIRTH: " + std::string(20, '1'), false}, {"PLACE OF BIRTH: " + std::string(200, 'c'), false},
        {"PHOTO: " + std::string(132, 'd'), false},        {"EVENT: " + std::string(131, 'e'), true},
        {"EVENT: " + std::string(132, 'e'), false},
    };
    for (const auto& c : cases) {
        // An event line counts only after the NMEDALS line.
        const bool event = c.line.rfind("EVENT", 0) == 0;
        // The line under test is always in the first record, and fifteen ordinary ones follow, so
        // that a wrong count can't be the reason for a refusal.
        const std::string file = event ? "FIRST NAME: A\nNMEDALS: 0\n" + c.line + "\n" + kDashes + Records(15)
                                       : "FIRST NAME: A\n" + c.line + "\nNMEDALS: 0\n" + kDashes + Records(15);
        dir.Write("Camp/Squadron.dat", file);
        auto roster = NewRoster();
        if (c.fits) {
            // Returning at all is the check here, because a refusal would end the test process.
            roster->ReadSquadron("Camp\\");
            continue;
        }
        UX7_EXPECT_EXIT(roster->ReadSquadron("Camp\\"), ::testing::ExitedWithCode(1), "") << c.line;
        EXPECT_EQ(Tail(Read("QarnERROR.log"), "Field too long"),
                  "Field too long in Camp\\Squadron.dat:\n" + c.line + "\n");
        EXPECT_EQ(dir.Read("Camp/Squadron.dat"), file);
    }
}

TEST_F(RosterTest, ARosterThatCannotBeWrittenStopsAndKeepsTheOldFile) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    roster->WriteSquadron("Camp\\");
    const std::string old = dir.Read("Camp/Squadron.dat");
    // Makes the roster differ from the file, so that finding the old bytes afterwards proves that
    // nothing was written.
    roster->rows[3].kills = 99;
    // Writing a file below that path turns the temporary name into a folder, which can't be opened
    // as a file.
    dir.Write("Camp/Squadron.dat.tmp/blocked", "");  // the temporary file cannot be created
    UX7_EXPECT_EXIT(roster->WriteSquadron("Camp\\"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't open roster file for writing\nCamp\\Squadron.dat\n");
    EXPECT_EQ(dir.Read("Camp/Squadron.dat"), old);
    // Unblocked again (on Windows the next death test's process runs the
    // test again from its start, in this folder).
    std::filesystem::remove_all(dir / "Camp/Squadron.dat.tmp");

    UX7_EXPECT_EXIT(roster->ReadSquadron("None\\"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't open roster file for reading\nNone\\Squadron.dat\n");
}

TEST_F(RosterTest, TheArchiveTakesTheAbsentPilotsButNeverThePlayer) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    // Row 0 is the player: marked absent like the others, it must still be missing from the
    // archive.
    roster->rows[0].absent = 1;
    roster->rows[4].absent = 1;
    roster->rows[15].absent = 1;
    roster->AppendArchive("Camp\\");
    // The second call finds only row 4 still absent. Archiving appends and does not clear the
    // flag, so row 4 is written twice and the expected order is 4, 15, 4.
    roster->rows[15].absent = 0;
    roster->AppendArchive("Camp\\");
    const std::string archive = Read("Camp/Archive.dat");
    EXPECT_EQ(archive, roster->rows[4].Text() + roster->rows[15].Text() + roster->rows[4].Text());
}

TEST_F(RosterTest, TheHospitalHoldsRecordsWhoseLastLineHasThreeBlanks) {
    auto roster = NewRoster();
    EXPECT_EQ(roster->hospitalCount, 0);
    // A missing archive is no error: the call returns, and only a note goes to the ordinary log.
    roster->ReadArchive("Camp\\");
    EXPECT_EQ(Tail(Log(), "Archive file"), "Archive file does not exist yet.\nCamp\\Archive.dat\n");

    // Only the last event line decides, and it needs three blanks in a row within its text. A has
    // them in the middle and F at the end; the other four each fail in one way.
    const std::string text = Record("A", "EVENT: 1 July 1941 wounded   badly\n") +  // stays
                             Record("B") +                                          // no history
                             Record("C", "EVENT: x   y\nEVENT: returned\n") +       // not the last line
                             Record("D", "EVENT: two  blanks\n") +                  // two are not enough
                             Record("E", "EVENT:    wounded\n") +  // blanks after the key are read over
                             Record("F", "EVENT: in hospital   \n");
    dir.Write("Camp/Archive.dat", text);
    roster->ReadArchive("Camp\\");
    ASSERT_EQ(roster->hospitalCount, 2);
    EXPECT_STREQ(roster->hospital[0].firstName, "A");
    EXPECT_STREQ(roster->hospital[1].firstName, "F");
    EXPECT_EQ(Tail(Log(), "\nHospital"), "\nHospital: 2\n");

    std::string many;
    // Twenty cases meet a hospital of sixteen places, and the first sixteen in file order are
    // kept. H15 in the last place also shows that a new read starts afresh: added after A and F,
    // it would have been H13.
    for (int i = 0; i < 20; ++i) many += Record("H" + std::to_string(i), "EVENT: hit   hard\n");
    dir.Write("Camp/Archive.dat", many);
    roster->ReadArchive("Camp\\");
    EXPECT_EQ(roster->hospitalCount, 16);
    EXPECT_STREQ(roster->hospital[15].firstName, "H15");
}

TEST_F(RosterTest, AReleaseRemovesEveryCopyAndKeepsTheArchiveWhole) {
    auto roster = NewRoster();
    const std::string wounded = Record("W", "EVENT: wounded   once\n");
    // The same wounded record appears twice with others around it, so the test sees both that each
    // copy goes and that the rest keep their order.
    const std::string text = Record("A") + wounded + Record("B") + wounded + Record("C");
    dir.Write("Camp/Archive.dat", text);
    roster->ReadArchive("Camp\\");
    ASSERT_EQ(roster->hospitalCount, 2) << "both copies are in hospital";
    roster->ReleaseFromHospital("Camp\\", roster->hospital[0]);
    EXPECT_EQ(Read("Camp/Archive.dat"), Record("A") + Record("B") + Record("C"));
    // The archive is rewritten through a second file, which must not remain after the release.
    EXPECT_FALSE(dir.Exists("Camp/Archive2.dat"));
    EXPECT_EQ(Tail(Log(), "Release"), "Release from Hospital\n");

    // A record that differs in one number is another pilot.
    roster->hospital[0].sorties = 4;
    roster->ReleaseFromHospital("Camp\\", roster->hospital[0]);
    EXPECT_EQ(Read("Camp/Archive.dat"), Record("A") + Record("B") + Record("C"));
}

TEST_F(RosterTest, AReleaseThatCannotWriteLeavesTheArchive) {
    auto roster = NewRoster();
    // A default record is enough, since each call below stops on a file failure whoever is to be
    // released.
    PilotRecord pilot;
    UX7_EXPECT_EXIT(roster->ReleaseFromHospital("Camp\\", pilot), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't open Archive file for reading\nCamp\\Archive.dat\n");

    dir.Write("Camp/Archive.dat", Record("A"));
    // There but not opened now (another program holds it): no missing file.
    testhost::SetEnv("UX7_TEST_READ_FAIL", "Archive.dat");
    // The variable makes reading the archive fail although it exists. The message must then differ
    // from the one for a missing file above.
    UX7_EXPECT_EXIT(roster->ReleaseFromHospital("Camp\\", pilot), ::testing::ExitedWithCode(1), "");
    // Cleared before the next step, which has to get past reading the archive and fail on the
    // second file instead.
    testhost::UnsetEnv("UX7_TEST_READ_FAIL");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't read Camp\\Archive.dat: nothing changed\n");
    EXPECT_EQ(dir.Read("Camp/Archive.dat"), Record("A"));
    // A folder with the name of the second file keeps it from being created, so the release stops
    // while the archive is still untouched.
    dir.Write("Camp/Archive2.dat/blocked", "");
    UX7_EXPECT_EXIT(roster->ReleaseFromHospital("Camp\\", pilot), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't open Archive2 file for writing\nCamp\\Archive.dat\n");
    EXPECT_EQ(dir.Read("Camp/Archive.dat"), Record("A"));
}

TEST_F(RosterTest, DeadAcesByTheBeginningOfTheirLines) {
    EXPECT_TRUE(AceNotDead("Camp\\", "Hartmann")) << "no file: every ace lives";
    // Each call adds one line at the end, and the names are kept in the order they were added.
    AddDeadAce("Camp\\", "Hartmann");
    AddDeadAce("Camp\\", "Rall G.");
    EXPECT_EQ(dir.Read("Camp/DeadAces.dat"), "Hartmann\r\nRall G.\r\n");
    // An ace counts as dead when some line begins with the given name. "Hart" is therefore dead
    // through the longer name in the file, while "Hartmanns" is longer than the line and "artmann"
    // starts in its middle, so both live.
    const struct {
        const char* name;
        bool alive;
    } cases[] = {
        {"Hartmann", false}, {"Hart", false},  // a shorter name that the line begins with
        {"Rall", false},     {"Rall G.", false}, {"Hartmanns", true}, {"Barkhorn", true}, {"artmann", true},
    };
    for (const auto& c : cases) EXPECT_EQ(AceNotDead("Camp\\", c.name), c.alive) << c.name;

    // The folder is not created on demand: adding to one that does not exist ends the process, and
    // the log names both the folder and the ace.
    UX7_EXPECT_EXIT(AddDeadAce("NoFolder\\", "Nowotny"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't add dead ace\nNoFolder\\\nNowotny\n");
}
