/*
 * Checks the loading of birthplace and name files into a store, and the picking of names,
 * portraits, past careers and whole squadrons from it. Random choices are checked by replay: a
 * seed is fixed, the expected result is worked out from the numbers that seed gives, and the
 * number of draws the tested call makes is compared too, so an extra or reordered draw breaks a
 * test. Nation, service and theatre are globals that a test sets before the call that depends on
 * them. Fatal errors are checked by exit code 1 and by the text left in QarnERROR.log.
 */
#include "fixtures/RosterFixture.h"

#include "fixtures/RandomDraws.h"

#include "qarn/roster/NameStore.h"
#include "qarn/run/RunCodes.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>
#include <string>

using testdraws::DrawsMadeBy;

// The file of places and the file of names are chosen separately: Australia has its own places but
// takes its names from the British file. A language suffix appears only for some pairs. For the
// Soviet Union, Czech gives USSR_cs.dat while French falls back to the plain USSR.dat, and Germany
// keeps the plain name even in German.
TEST_F(RosterTest, NameFilesByNationAndLanguage) {
    const struct {
        int32_t nation;
        int32_t language;
        const char* places;
        const char* names;
    } cases[] = {
        {NationNo::SovietUnion, LanguageNo::Czech, "Qarn\\USSR_cs.dat", "Qarn\\Russians_cs.dat"},
        {NationNo::SovietUnion, LanguageNo::French, "Qarn\\USSR.dat", "Qarn\\Russians.dat"},
        {NationNo::SovietUnion, LanguageNo::Russian, "Qarn\\USSR_ru.dat", "Qarn\\Russians_ru.dat"},
        {NationNo::Germany, LanguageNo::English, "Qarn\\Germany.dat", "Qarn\\Germans.dat"},
        {NationNo::Germany, LanguageNo::German, "Qarn\\Germany.dat", "Qarn\\Germans.dat"},
        {NationNo::Poland, LanguageNo::Polish, "Qarn\\PolandWP_pl.dat", "Qarn\\PolesWP_pl.dat"},
        {NationNo::Australia, LanguageNo::English, "Qarn\\Australia.dat", "Qarn\\British.dat"},
        {NationNo::Netherlands, LanguageNo::English, "Qarn\\Holland.dat", "Qarn\\Dutch.dat"},
        {NationNo::Japan, LanguageNo::Japanese, "Qarn\\Japan_jp.dat", "Qarn\\Japanese_jp.dat"},
        {NationNo::Hungary, LanguageNo::Hungarian, "Qarn\\Hungary_hu.dat", "Qarn\\Hungarians_hu.dat"},
        {NationNo::UnitedStates, LanguageNo::English, "Qarn\\USA.dat", "Qarn\\Americans.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlacesFileName(c.nation, c.language), c.places);
        EXPECT_EQ(NamesFileName(c.nation, c.language), c.names);
    }
}

TEST_F(RosterTest, BirthplacesAreDrawnByWeight) {
    // Region 1: Orel weighs 1 and Kursk 3, so t = 0, 1 gives Orel and t = 2, 3
    // Kursk. One draw per name.
    dir.Write("Qarn/USSR.dat", "1 1\tOrel\n2 5\tTula\n1\t3\tKursk\n");
    dir.Write("Qarn/Russians.dat", "1\tIvanov,Ivan\n");
    // One store is loaded forty times over. The count must stay 1 after each load, so Load starts
    // afresh and does not append to what the store held.
    auto store = std::make_unique<NameStore>();
    int seen[2] = {0, 0};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The draw is reduced by the weights of the name's own region, 1 + 3 = 4. Tula's 5 belongs
        // to region 2 and must stay out of the sum. A draw of 10 gives t = 2, which is past Orel's
        // single share and so falls to Kursk.
        const int t = testdraws::FirstDraw(seed) % 4;
        EXPECT_EQ(DrawsMadeBy(seed, [&] { store->Load(LanguageNo::English); }), 1);
        ASSERT_EQ(store->count, 1);
        EXPECT_STREQ(store->entries[0].birthPlace, t < 2 ? "Orel" : "Kursk") << "t = " << t;
        ++seen[t < 2 ? 0 : 1];
    }
    // Without these two checks the loop could pass with seeds that reach only one of the places.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_STREQ(store->entries[0].firstName, "Ivan");
    EXPECT_STREQ(store->entries[0].lastName, "Ivanov");
    EXPECT_STREQ(store->entries[0].photoFolder, "Qarn\\Ru1");
}

TEST_F(RosterTest, TheStoreTakesEveryNameInOrder) {
    WriteNameFiles();
    auto store = std::make_unique<NameStore>();
    // Twenty names cost twenty draws. A name whose region can give only one place still uses up a
    // draw, so the sequence does not shift with the weights in the file.
    EXPECT_EQ(DrawsMadeBy(5, [&] { store->Load(LanguageNo::English); }), 20);
    ASSERT_EQ(store->count, 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(store->entries[i].lastName, "Ivanov" + std::to_string(i));
        EXPECT_EQ(store->entries[i].firstName, "Ivan" + std::to_string(i));
        const std::string place = store->entries[i].birthPlace;
        if (i % 2 == 0) {
            EXPECT_TRUE(place == "Orel" || place == "Kursk") << place;
        } else {
            EXPECT_EQ(place, "Tula") << "Venev weighs 0 after Tula";
        }
    }
}

// Each bad input must end the program with code 1 and a message that quotes the offending line or
// file. The limits are tested one step past the edge: the loops run to i <= the maximum, which
// makes 201 places and 751 names.
TEST_F(RosterTest, BadNameFilesStop) {
    const std::string places = "1 1\tOrel\n";
    const std::string names = "1\tIvanov,Ivan\n";
    std::string manyPlaces;
    for (int i = 0; i <= NameStore::kMaxPlaces; ++i) manyPlaces += "1 1\tP" + std::to_string(i) + "\n";
    std::string manyNames;
    for (int i = 0; i <= NameStore::kMaxNames; ++i) manyNames += "1\tN" + std::to_string(i) + ",M\n";
    const struct {
        // Only tested for null, to decide whether the file is written at all. The contents come
        // from placesFile, so an empty string here still means that the file exists. namesText and
        // namesFile work the same way.
        const char* placesText;  // null: no file
        std::string placesFile;
        const char* namesText;
        std::string namesFile;
        std::string message;
    } cases[] = {
        {nullptr, "", names.c_str(), names, "Can't open location file:\nQarn\\USSR.dat\n"},
        {places.c_str(), places, nullptr, "", "Can't open bio file:\nQarn\\Russians.dat\n"},
        {"", "1 Orel\n", "", names, "Can't parse location file. Line:\n1 Orel\n"},
        {"", "1 1\tOrel\n\n", "", names, "Can't parse location file. Line:\n(empty line)\n"},
        {"", places, "", "1 Ivanov Ivan\n", "Can't parse bio file. Line:\n1 Ivanov Ivan\n"},
        {"", places, "", "1\tIvanov,\n", "Can't parse bio file. Line:\n1\tIvanov,\n"},
        {"", places, "", "1\t" + std::string(30, 'x') + ",Ivan\n",
         "Name too long in bio file. Line:\n1\t" + std::string(30, 'x') + ",Ivan\n"},
        {"", places, "", "1\tIvanov," + std::string(30, 'y') + "\n",
         "Name too long in bio file. Line:\n1\tIvanov," + std::string(30, 'y') + "\n"},
        {"", manyPlaces, "", names, "Location file has more than 200 places:\nQarn\\USSR.dat\n"},
        {"", places, "", manyNames, "Bio file has more than 750 names:\nQarn\\Russians.dat\n"},
        // A region without places, or whose places weigh nothing.
        {"", places, "", "3\tIvanov,Ivan\n", "Can't find birthplace. Region:3, Count:0, Index: 0\n"},
        {"", "1 0\tOrel\n", "", names, "Can't find birthplace. Region:1, Count:0, Index: 0\n"},
    };
    for (const auto& c : cases) {
        // Files left from the case before would hide a missing-file error, so both are removed
        // before either is written.
        std::remove((dir / "Qarn/USSR.dat").c_str());
        std::remove((dir / "Qarn/Russians.dat").c_str());
        if (c.placesText) dir.Write("Qarn/USSR.dat", c.placesFile);
        if (c.namesText) dir.Write("Qarn/Russians.dat", c.namesFile);
        auto store = std::make_unique<NameStore>();
        UX7_EXPECT_EXIT(store->Load(LanguageNo::English), ::testing::ExitedWithCode(1), "") << c.message;
        const std::string log = Read("QarnERROR.log");
        // Only the end of the log is compared, as earlier text may stand before the message. The
        // min keeps the start position from wrapping below zero when the log is shorter than the
        // message. A log of 20 characters against a message of 50 starts at 20 - 20 = 0 and fails
        // as a plain mismatch, where 20 - 50 would make substr throw.
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), c.message.size())), c.message);
    }
}

// A Soviet region selects one of three folders: 1 to 3 give Ru1, 4 and 5 give Ru2, 6 gives Ru3. A
// region outside a nation's range gives null, which callers must expect. In the Pacific the
// service matters as well: a British row with service 1 gets the US folder, while service 2 finds
// no Pacific entry and falls through to GB.
TEST_F(RosterTest, PortraitFoldersByRegion) {
    const struct {
        int32_t nation;
        int32_t service;
        bool pacific;
        int32_t region;
        const char* folder;  // null: none
    } cases[] = {
        {NationNo::SovietUnion, 0, false, 1, "Qarn\\Ru1"},
        {NationNo::SovietUnion, 0, false, 3, "Qarn\\Ru1"},
        {NationNo::SovietUnion, 0, false, 4, "Qarn\\Ru2"},
        {NationNo::SovietUnion, 0, false, 5, "Qarn\\Ru2"},
        {NationNo::SovietUnion, 0, false, 6, "Qarn\\Ru3"},
        {NationNo::SovietUnion, 0, false, 7, nullptr},
        {NationNo::Germany, 0, false, 9, "Qarn\\De"},
        {NationNo::Germany, 0, false, 10, nullptr},
        {NationNo::Romania, 0, false, 1, "Qarn\\Ro"},
        {NationNo::Poland, 0, false, 2, "Qarn\\Pl"},
        {NationNo::Poland, 0, false, 3, nullptr},
        {NationNo::Finland, 0, false, 1, "Qarn\\Fi"},
        {NationNo::Finland, 0, false, 2, nullptr},
        {NationNo::GreatBritain, 0, false, 1, "Qarn\\GB"},
        {NationNo::Australia, 0, false, 1, "Qarn\\RA"},
        {NationNo::Netherlands, 0, false, 1, "Qarn\\Du"},
        {NationNo::Slovakia, 0, false, 1, "Qarn\\Sk"},
        {NationNo::Japan, 0, false, 1, "Qarn\\JA"},
        // The Pacific table comes first.
        {NationNo::GreatBritain, 1, true, 1, "Qarn\\US"},
        {NationNo::GreatBritain, 2, true, 1, "Qarn\\GB"},
        {NationNo::Australia, 0, true, 1, "Qarn\\US"},
        {NationNo::Australia, 1, true, 1, "Qarn\\RA"},
        {NationNo::Netherlands, 0, true, 1, "Qarn\\US"},
        {NationNo::UnitedStates, 2, true, 1, "Qarn\\US"},
        {NationNo::Japan, 1, true, 1, "Qarn\\JA"},
        {NationNo::Japan, 1, true, 2, nullptr},
    };
    for (const auto& c : cases) {
        // PhotoFolder is passed only the region and takes the rest from these globals. All three
        // are set for each case, so that nothing carries over from the case before.
        Nation = c.nation;
        Service = c.service;
        PacificTheatre = c.pacific;
        const char* folder = PhotoFolder(c.region);
        if (c.folder) {
            EXPECT_STREQ(folder, c.folder) << c.nation << " " << c.region;
        } else {
            EXPECT_EQ(folder, nullptr) << c.nation << " " << c.region;
        }
    }
}

TEST_F(RosterTest, NamesOfPresentPilotsAreNeverPicked) {
    auto roster = NewRoster();
    roster->rows[1].Set("Ivan3", "Ivanov3", "", "", 0, 0, 0, 0, 0, 1);  // present
    roster->rows[2].Set("Ivan7", "Ivanov7", "", "", 0, 0, 0, 0, 0, 1);  // present
    roster->rows[3].Set("Ivan11", "Ivanov11", "", "", 0, 0, 0, 0, 0, 1);
    roster->rows[3].absent = 1;  // an absent pilot's name is free again
    std::set<int> picked;
    // The store has 20 names and two of them are taken, which leaves 18. With 300 seeds each free
    // name can be expected about 16 times, so a name that is wrongly shut out shows up as a
    // smaller set.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CrtSrand(seed);
        picked.insert(roster->PickName());
    }
    EXPECT_EQ(picked.count(3), 0u);
    EXPECT_EQ(picked.count(7), 0u);
    EXPECT_EQ(picked.count(11), 1u);
    EXPECT_EQ(picked.size(), 18u);
}

TEST_F(RosterTest, APickedNameDrawsUntilItIsFree) {
    auto roster = NewRoster();
    roster->rows[1].Set("Ivan3", "Ivanov3", "", "", 0, 0, 0, 0, 0, 1);
    // A seed whose first draw falls on the taken name 3.
    unsigned seed = 1;
    while (testdraws::FirstDraw(seed) % 20 != 3) ++seed;
    // Replays the seed to learn its second draw. The assertion below makes sure that this one is
    // free: if it were 3 again, the pick would need a third draw and the count of 2 would be
    // wrong.
    CrtSrand(seed);
    CrtRand();
    const int second = CrtRand() % 20;
    ASSERT_NE(second, 3);
    int picked = -1;
    EXPECT_EQ(DrawsMadeBy(seed, [&] { picked = roster->PickName(); }), 2);
    EXPECT_EQ(picked, second);
}

// Drawing again until a name is free would never end when all of the store's names are taken, so
// PickName has to notice this and stop. Both entries left in the store are the same "x y" that the
// present pilots bear.
TEST_F(RosterTest, PickingFromAStoreWithoutAFreeNameStops) {
    auto roster = NewRoster();
    for (int i = 0; i < 16; ++i) roster->rows[i].Set("x", "y", "", "", 0, 0, 0, 0, 0, 1);
    roster->names->count = 2;
    std::snprintf(roster->names->entries[0].firstName, 30, "x");
    std::snprintf(roster->names->entries[0].lastName, 30, "y");
    std::snprintf(roster->names->entries[1].firstName, 30, "x");
    std::snprintf(roster->names->entries[1].lastName, 30, "y");
    UX7_EXPECT_EXIT(roster->PickName(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't pick a name: every name is in the squadron\n");
    // An empty store has a message of its own. The draw is reduced modulo the count, so a count of
    // zero has to be caught before the first draw is used.
    roster->names->count = 0;
    UX7_EXPECT_EXIT(roster->PickName(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't pick a name: the name store is empty\n");
}

TEST_F(RosterTest, PortraitsNotHeldComeFirst) {
    auto roster = NewRoster();
    NameEntry entry = {"qarn\\RU2", "Ivan", "Ivanov", "Orel"};  // folders compare without case
    const unsigned seed = 7;
    // The single draw only fixes where the search starts among the thirty portraits 00 to 29. From
    // there it steps upwards, without further draws, to the first one not held.
    const int b = testdraws::FirstDraw(seed) % 30;
    std::string portrait;
    EXPECT_EQ(DrawsMadeBy(seed, [&] { portrait = roster->PickPhoto(entry); }), 1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "qarn\\RU2\\%02d", b);
    EXPECT_EQ(portrait, expected);

    // That one and the next are held (by any row, present or not).
    std::snprintf(roster->rows[3].photo, sizeof roster->rows[3].photo, "%s", expected);
    // The remainder wraps the walk round the end of the folder. With b = 28, rows 3 and 9 hold 28
    // and 29, and the portrait expected next is 00.
    std::snprintf(roster->rows[9].photo, sizeof roster->rows[9].photo, "qarn\\RU2\\%02d", (b + 1) % 30);
    CrtSrand(seed);
    std::snprintf(expected, sizeof expected, "qarn\\RU2\\%02d", (b + 2) % 30);
    EXPECT_EQ(roster->PickPhoto(entry), expected);

    NameEntry full = {"Qarn\\Ru3", "A", "B", "C"};
    // This overwrites the photos of all sixteen rows, including the two set above, so that exactly
    // portraits 00 to 15 of Ru3 are held.
    for (int i = 0; i < 16; ++i) {
        std::snprintf(roster->rows[i].photo, sizeof roster->rows[i].photo, "Qarn\\Ru3\\%02d", i);
    }
    // Sixteen rows cannot hold all thirty portraits: the walk from b finds
    // the first free one.
    CrtSrand(seed);
    const std::string first = roster->PickPhoto(full);
    EXPECT_EQ(first.substr(0, 9), "Qarn\\Ru3\\");
    const int number = std::stoi(first.substr(9));
    EXPECT_GE(number, 16) << "portraits 00 to 15 are held";
    // A start at 20 is free and is taken as it is. A start at 5 walks over 05 to 15, all held, and
    // ends at 16.
    EXPECT_EQ(number, b >= 16 ? b : 16);

    // A folder that is not among the known ones is fatal, and the message names it as the entry
    // spelled it.
    entry = {"Qarn\\XX", "A", "B", "C"};
    UX7_EXPECT_EXIT(roster->PickPhoto(entry), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Photo"), "Photo dir not found: Qarn\\XX\n");
}

namespace {

// The numbers a seed's sequence gives, in order.
std::vector<int> Draws(unsigned seed, int n) {
    // Seeding here makes r[0] the same number that the tested call drew first. The expected
    // formulas rely on this: the index into r is the order in which MakeNew draws.
    CrtSrand(seed);
    std::vector<int> r;
    for (int i = 0; i < n; ++i) r.push_back(CrtRand());
    return r;
}

// The career a formula expects. The formulas fill it by position, so the order of the fields must
// not change.
struct Past {
    int born, sorties, kills, ground;
};

}  // namespace

// MakeNew invents a birth year, sorties, kills and ground victories. Which formula applies depends
// on the nation, side, date, rank and kind of scoring, and the formulas differ in how many numbers
// they draw.
TEST_F(RosterTest, ANewPilotsPastFollowsRankAndDate) {
    struct Case {
        const char* what;
        int32_t nation;
        int32_t side;
        int32_t rank;
        // Written as years since 1940, then month and day: 10622 is 22 June 1941 and 40101 is 1
        // January 1944.
        CampaignDate date;
        uint8_t victories;
        int draws;
        // A plain function pointer, so the formulas below must be lambdas without captures. They
        // see nothing but the draws, and the rank is written into them as a number.
        Past (*expected)(const std::vector<int>& r);
    };
    const Case cases[] = {
        {"side 1 before July 1941, rank 5, victories", NationNo::SovietUnion, 1, 5, 10622, 1, 4,
         [](const std::vector<int>& r) {
             // With draws 7, 13, 20, 4: born 1913 - 2 = 1911, sorties 3 + 5 = 8, kills 20 % 6 = 2.
             // Ground victories would be 5 * 4 = 20 but are cut to twice the sorties, 16.
             const int sorties = r[1] % 10 + 5;
             return Past{1918 - 5 - r[0] % 5, sorties, std::min(r[2] % 6, sorties),
                         std::min(5 * (r[3] % 6), 2 * sorties)};
         }},
        {"side 1 in July 1941, rank 3: no victories below rank 4", NationNo::SovietUnion, 1, 3, 10715, 0, 3,
         [](const std::vector<int>& r) {
             // Sorties run from 6 * 3 = 18 to 15 * 3 + 9 = 54. The two zeros are given without a
             // draw, which is why this case counts only three.
             return Past{1918 - 3 - r[0] % 5, (r[1] % 10 + 1 + 5) * 3 + r[2] % 10, 0, 0};
         }},
        {"side 1 before August 1941, rank 4, no victory scoring", NationNo::SovietUnion, 1, 4, 10720, 0, 5,
         [](const std::vector<int>& r) {
             // No caps are needed here: the fewest sorties are 6 * 4 = 24, while kills and ground
             // victories stay at 4 or below.
             const int sorties = (r[1] % 10 + 6) * 4 + r[2] % 10;
             return Past{1914 - r[0] % 5, sorties, r[3] % 5, r[4] % 5};
         }},
        {"side 1 from August 1941, rank 2, no victory scoring", NationNo::SovietUnion, 1, 2, 20601, 0, 5,
         [](const std::vector<int>& r) {
             const int sorties = (r[1] % 10 + 2 + 5) * 2 + r[2] % 10;
             return Past{1920 - 2 - r[0] % 5, sorties, std::min(r[3] % 3, sorties),
                         std::min(5 * (r[4] % 3 + 2), 2 * sorties)};
         }},
        {"side 2 on 15 March 1942, rank 5, no victory scoring", NationNo::Germany, 2, 5, 20315, 0, 5,
         [](const std::vector<int>& r) {
             // The remainder is taken before the 2 is subtracted, so the factor runs from 8 to 20
             // and sorties start at 40.
             const int sorties = (r[1] % 13 - 2 + 10) * 5 + r[2] % 10;
             return Past{1915 - r[0] % 5, sorties, std::min(r[3] % 6, sorties),
                         std::min(5 * (r[4] % 8 + 5), 2 * sorties)};
         }},
        {"side 2 in 1944, rank 1, victories: the kill range is drawn first", NationNo::Germany, 2, 1, 40101, 1, 6,
         [](const std::vector<int>& r) {
             // r[3] is spent on the range of kills before r[4] picks within it. An even r[3] gives
             // the modulus 0 - 4 + 6 = 2 and an odd one 10 - 4 + 6 = 12, so it cannot become zero.
             // With 12 and only 6 sorties, a pick of 11 is cut to 6.
             const int sorties = (r[1] % 11 - 4 + 10) * 1 + r[2] % 10;
             return Past{1924 - 1 - r[0] % 5, sorties, std::min(r[4] % ((r[3] % 2) * 10 - 4 + 6), sorties),
                         std::min((r[5] * 5) % 2, 2 * sorties)};
         }},
        {"United States, rank 2, victories: kills at most half the sorties", NationNo::UnitedStates, 1, 2, 30601, 1, 5,
         [](const std::vector<int>& r) {
             // Sorties can be 0 here, and the caps then force kills and ground victories to 0 too.
             // The half is a whole-number division: 5 sorties allow 2 kills.
             const int sorties = (r[1] % 10) * 2 + r[2] % 10;
             return Past{1922 - 2 - r[0] % 5, sorties, std::min(r[3] % 9, sorties / 2),
                         std::min((r[4] * 5) % 3, 2 * sorties)};
         }},
        {"Poland, rank 1, victories", NationNo::Poland, 1, 1, 30601, 1, 4,
         [](const std::vector<int>& r) {
             // At least one sortie is certain, but a single one allows no kill, since 1 / 2 is 0,
             // and at most two ground victories.
             const int sorties = r[1] % 10 + 1;
             return Past{1921 - r[0] % 5, sorties, std::min(r[2] % 6, sorties / 2),
                         std::min((r[3] * 5) % 2, 2 * sorties)};
         }},
    };
    for (const Case& c : cases) {
        Nation = c.nation;
        for (unsigned seed : {3u, 17u, 99u, 2024u}) {
            auto pilot = std::make_unique<PilotRecord>();
            // The side is not an argument of MakeNew. It belongs to the row and has to survive
            // when a new pilot replaces the old one.
            pilot->side = c.side;
            // Leaves traces of a former pilot in the record, so that the checks for no events and
            // no wound below prove that MakeNew clears them.
            pilot->AddEventLine("old");
            pilot->wounded = 1;
            EXPECT_EQ(DrawsMadeBy(seed,
                                  [&] {
                                      pilot->MakeNew(c.date, c.rank, "Erich", "Hartmann", "Weissach", "Qarn\\De\\04",
                                                     c.victories);
                                  }),
                      c.draws)
                << c.what;
            const Past past = c.expected(Draws(seed, c.draws));
            EXPECT_EQ(pilot->birthDate, std::to_string(past.born)) << c.what;
            EXPECT_EQ(pilot->sorties, past.sorties) << c.what;
            EXPECT_EQ(pilot->kills, past.kills) << c.what;
            EXPECT_EQ(pilot->ground, past.ground) << c.what;
            // MedalsDue is asked again on the finished record, so medals must be awarded from the
            // final career and not from values that change afterwards.
            EXPECT_EQ(pilot->medals, pilot->MedalsDue(c.date)) << c.what;
            EXPECT_EQ(pilot->rank, c.rank);
            EXPECT_EQ(pilot->side, c.side) << "the side stays the row's";
            EXPECT_EQ(pilot->victoryScoring, c.victories);
            EXPECT_STREQ(pilot->photo, "Qarn\\De\\04");
            EXPECT_STREQ(pilot->birthPlace, "Weissach");
            EXPECT_EQ(pilot->eventCount, 0);
            EXPECT_EQ(pilot->absent, 0);
            EXPECT_EQ(pilot->wounded, 0);
        }
    }
}

TEST_F(RosterTest, ANewSquadronHasTheRanksOfItsTheatre) {
    LoadMessages("<rstJoined> <Joined the squadron>\n");
    // Ranks by row, with the player in row 0 at rank 0. They are fixed by the theatre and not
    // drawn, so they hold for any seed.
    const int32_t europe[16] = {0, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0};
    const int32_t pacific[16] = {0, 4, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    for (bool inPacific : {false, true}) {
        PacificTheatre = inPacific;
        auto roster = NewRoster(1);
        CrtSrand(11);
        // The player's details are passed in, while the fifteen comrades are picked from the
        // store. The date 10622 comes back as "22 June 1941" in the player's first event, joined
        // to the message loaded above.
        roster->CreateSquadron("Alexandr", "Pokryshkin", "Novosibirsk", "1913", 10622, 1);
        EXPECT_EQ(roster->victoryScoring, 1);
        const PilotRecord& player = roster->rows[0];
        EXPECT_STREQ(player.firstName, "Alexandr");
        EXPECT_STREQ(player.lastName, "Pokryshkin");
        EXPECT_STREQ(player.birthPlace, "Novosibirsk");
        EXPECT_STREQ(player.birthDate, "1913");
        EXPECT_STREQ(player.photo, "Qarn\\Photo.bmp");
        EXPECT_EQ(player.absent, 0);
        ASSERT_EQ(player.eventCount, 1);
        EXPECT_EQ(std::string(player.events[0]), "22 June 1941 Joined the squadron");
        EXPECT_EQ(PersonnelReport, "") << "the player's joining has no report line";
        std::set<std::string> names, photos;
        for (int i = 0; i < Roster::kRows; ++i) {
            const PilotRecord& p = roster->rows[i];
            EXPECT_EQ(p.rank, (inPacific ? pacific : europe)[i]) << i;
            EXPECT_EQ(p.side, 1);
            EXPECT_EQ(p.absent, 0);
            // The player is left out of the sets below, which therefore count the fifteen comrades
            // alone.
            if (i == 0) continue;
            EXPECT_EQ(p.eventCount, 0) << "new comrades have no history";
            names.insert(std::string(p.firstName) + " " + p.lastName);
            photos.insert(p.photo);
            EXPECT_EQ(std::string(p.photo).substr(0, 9), "Qarn\\Ru1\\") << "regions 1 to 3 of the Soviet Union";
        }
        // A set drops duplicates, so a size of 15 means that all are different. This holds only if
        // each comrade is entered in his row before the next is picked, because the picks avoid
        // what the rows already hold.
        EXPECT_EQ(names.size(), 15u) << "no name twice";
        EXPECT_EQ(photos.size(), 15u) << "no portrait twice";
    }
}
