/*
 * Checks the loadout records, the table that builds them from rows, and the two built-in tables.
 * The first tests construct records directly and pin down how dates, nations, altitudes and
 * strings are stored; the next build a small table and switch the active one. The parameterised
 * tests then run the same checks over the European and the Pacific table, comparing each with a
 * set of expected facts, and the last two look at telling rows of each. Table order matters
 * throughout, because FindPlaneRecord returns the first record of a key.
 */
#include "qarn/loadout/LoadoutTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<const LoadoutRecord*> RecordsOf(const LoadoutTable& table) {
    std::vector<const LoadoutRecord*> records;
    // Walks to the ending null and not by Count(), so that the two can be compared with each
    // other.
    for (LoadoutRecord* const* entry = table.Records(); *entry; ++entry) records.push_back(*entry);
    return records;
}

// The member pointer lets one function count by nation or by code; a value seen for the first time
// starts from 0.
std::map<int, int> CountBy(const std::vector<const LoadoutRecord*>& records,
                           int32_t LoadoutRecord::*field) {
    std::map<int, int> counts;
    for (const LoadoutRecord* record : records) ++counts[record->*field];
    return counts;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TEST(LoadoutRecord, ServiceMonthsBecomeFirstDaysWithinTheWar) {
    struct Case {
        int32_t month;
        int32_t asFrom;
        int32_t asTo;
    };
    // A month is written as two digits of the year and two of the month, a date as years after
    // 1940, month and day: 4306 becomes 30601, with the first day used even for the end of
    // service. A start before 10622 is raised to it, and an end after 50508 is lowered to it. The
    // opposite bounds do not exist: 4101 as an end stays 10101, and 4509 as a start stays 50901.
    const Case cases[] = {
        {4106, 10622, 10601},  // June 1941 starts on the day of the invasion
        {4112, 11201, 11201}, {4201, 20101, 20101}, {4306, 30601, 30601},
        {4505, 50501, 50501}, {4506, 50601, 50508},  // ends on the day of the surrender
        {4509, 50901, 50508}, {4101, 10622, 10101},
    };
    for (const Case& c : cases) {
        LoadoutRecord record(1, 11, "YAK_1", 350, 3000, "default", c.month, c.month, 1);
        EXPECT_EQ(record.serviceFrom, c.asFrom) << c.month;
        EXPECT_EQ(record.serviceTo, c.asTo) << c.month;
    }
}

TEST(LoadoutRecord, TheThreeForms) {
    // The argument list chooses the form. With one number between side and plane key, that number
    // is the code and the nation is derived from the side; with two, the first is the nation.
    LoadoutRecord red(1, 11, "YAK_1", 350, 3000, "default", 4106, 4506, 1);
    LoadoutRecord blue(2, 30, "JU_52_3MG4E", 250, 1000, "18xPara", 4106, 4506, 0);
    LoadoutRecord other(3, 1, "X", 1, 1, "w", 4106, 4506, 0);
    EXPECT_EQ(red.nation, 0);
    EXPECT_EQ(blue.nation, 1);
    EXPECT_EQ(other.nation, 1);  // any side but 1 flies for nation 1

    LoadoutRecord nation(2, 7, 11, "IAR_80", 300, 2500, "default", 4106, 4506, 1);
    EXPECT_EQ(nation.nation, 7);
    // The single altitude of the call serves for both cruise and attack.
    EXPECT_EQ(nation.cruiseAltitude, 2500);
    EXPECT_EQ(nation.attackAltitude, 2500);

    // The third form differs by one more number before the weapons key, the attack altitude.
    LoadoutRecord two(1, 4, 2, "BEAU21", 300, 5000, 100, "1xtorp", 4106, 4306, 1);
    EXPECT_EQ(two.side, 1);
    EXPECT_EQ(two.nation, 4);
    EXPECT_EQ(two.code, 2);
    EXPECT_STREQ(two.plane, "BEAU21");
    EXPECT_EQ(two.speed, 300);
    EXPECT_EQ(two.cruiseAltitude, 5000);
    EXPECT_EQ(two.attackAltitude, 100);
    EXPECT_EQ(two.serviceFrom, 10622);
    EXPECT_EQ(two.serviceTo, 30601);
    EXPECT_STREQ(two.weapons, "1xtorp");
    EXPECT_EQ(two.flag, 1);
}

TEST(LoadoutRecord, PlaneKeyIsSharedAndWeaponsAreCopied) {
    // The record keeps this pointer and not a copy, so a plane key must outlive its records; a
    // literal or a static array does.
    static const char kPlane[] = "BF_109G2";
    char weapons[] = "R3-DROPTANK";
    LoadoutRecord record(2, 12, kPlane, 400, 5000, weapons, 4203, 4305, 1);
    weapons[0] = 'X';
    EXPECT_EQ(record.plane, kPlane);
    EXPECT_STREQ(record.weapons, "R3-DROPTANK");
}

TEST(LoadoutRecord, OverlongWeaponsKeyIsCutNotOverrun) {
    std::string longKey(60, 'w');
    LoadoutRecord record(1, 11, "YAK_1", 350, 3000, longKey.c_str(), 4106, 4506, 1);
    // There is room for 39 characters and the ending zero: 60 letters are cut to 39, and exactly
    // 39 are kept whole.
    EXPECT_EQ(std::string(record.weapons), std::string(39, 'w'));
    std::string exact(39, 'e');
    LoadoutRecord fits(1, 11, "YAK_1", 350, 3000, exact.c_str(), 4106, 4506, 1);
    EXPECT_EQ(std::string(fits.weapons), exact);
}

TEST(LoadoutTable, BuildsRowsInOrderAndEndsWithNull) {
    // Each row uses another form, so the table has to turn every form into the right kind of
    // record.
    const LoadoutRow rows[] = {
        {LoadoutForm::European, 2, 1, 30, "A", 250, 1000, 1000, 4106, 4506, "one", 0},
        {LoadoutForm::Nation, 1, 9, 11, "B", 350, 3000, 3000, 4106, 4506, "two", 1},
        {LoadoutForm::TwoAltitude, 1, 4, 2, "C", 300, 5000, 100, 4106, 4306, "three", 1},
    };
    LoadoutTable table(rows, 3);
    ASSERT_EQ(table.Count(), 3u);
    LoadoutRecord* const* records = table.Records();
    EXPECT_STREQ(records[0]->weapons, "one");
    EXPECT_EQ(records[0]->nation, 1);
    EXPECT_STREQ(records[1]->plane, "B");
    EXPECT_EQ(records[1]->nation, 9);
    EXPECT_EQ(records[2]->cruiseAltitude, 5000);
    EXPECT_EQ(records[2]->attackAltitude, 100);
    // The list has one slot more than Count(), so a walk can stop at the null; the empty table
    // below needs that slot too.
    EXPECT_EQ(records[3], nullptr);
    EXPECT_EQ(table.First(), records[0]);

    LoadoutTable empty(rows, 0);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.Records()[0], nullptr);
}

TEST(LoadoutTable, EuropeanIsActiveUntilThePacificIsSelected) {
    // Holds at the start only if every earlier test that switched tables in this program has put
    // the European one back.
    EXPECT_EQ(&ActiveLoadoutTable(), &EuropeLoadoutTable());
    SelectLoadoutTable(false);
    EXPECT_EQ(&ActiveLoadoutTable(), &EuropeLoadoutTable());
    SelectLoadoutTable(true);
    EXPECT_EQ(&ActiveLoadoutTable(), &PacificLoadoutTable());
    EXPECT_STREQ(ActiveLoadoutTable().First()->plane, "HurricaneMkIa");
    SelectLoadoutTable(false);
    EXPECT_EQ(&ActiveLoadoutTable(), &EuropeLoadoutTable());
}

// What both built-in tables promise, checked record by record.
struct TableFacts {
    const char* name;
    const LoadoutTable& table;
    const LoadoutRow* rows;
    std::size_t rowCount;
    std::size_t records;
    std::size_t keys;
    std::map<int, int> nations;
    std::map<int, int> codes;
    int twoAltitudeRecords;
    std::set<int> flags;
    double minSpeed, maxSpeed, minAltitude, maxAltitude;
};

class BuiltInTable : public ::testing::TestWithParam<int> {
protected:
    // The counts are tied together: both histograms add up to the record total, 1305 for Europe
    // and 529 for the Pacific. A row added to a table therefore changes the total, one nation, one
    // code and perhaps the key count here.
    static TableFacts Facts(int which) {
        if (which == 0) {
            // Seven single-record personal variants of fighters (code 11, five
            // of nation 0 and two of nation 1) have no known keys or values and
            // are not built in: a database that names one stops.
            return {"Europe",
                    EuropeLoadoutTable(),
                    kEuropeLoadoutRows,
                    kEuropeLoadoutRowCount,
                    1312 - 7,
                    204 - 7,
                    {{0, 720 - 5}, {1, 292 - 2}, {4, 91}, {9, 91}, {7, 34}, {3, 29},
                     {13, 25}, {2, 22}, {11, 4}, {5, 3}, {6, 1}},
                    {{1, 196}, {11, 163 - 7}, {9, 145}, {14, 141}, {29, 79}, {26, 76}, {27, 76},
                     {28, 76}, {6, 56}, {5, 47}, {13, 39}, {10, 37}, {15, 35}, {20, 35},
                     {32, 29}, {21, 26}, {16, 18}, {31, 7}, {30, 6}, {12, 5}, {19, 5}, {8, 3},
                     {25, 3}, {33, 3}, {2, 2}, {7, 2}, {17, 2}},
                    7,
                    {0, 1, 2, 5, 8},
                    180, 500, 100, 9000};
        }
        return {"Pacific",
                PacificLoadoutTable(),
                kPacificLoadoutRows,
                kPacificLoadoutRowCount,
                529,
                103,
                {{4, 304}, {9, 103}, {13, 97}, {11, 25}},
                {{11, 84}, {14, 81}, {1, 64}, {35, 55}, {26, 33}, {27, 33}, {28, 33}, {29, 33},
                 {20, 28}, {33, 23}, {5, 11}, {13, 10}, {32, 7}, {34, 7}, {3, 5}, {10, 4},
                 {2, 3}, {18, 3}, {23, 3}, {31, 3}, {4, 1}, {9, 1}, {19, 1}, {22, 1}, {24, 1},
                 {30, 1}},
                33,
                {0, 1},
                230, 450, 100, 8000};
    }
};

TEST_P(BuiltInTable, CountsAndHistograms) {
    TableFacts facts = Facts(GetParam());
    std::vector<const LoadoutRecord*> records = RecordsOf(facts.table);
    EXPECT_EQ(records.size(), facts.records);
    EXPECT_EQ(facts.table.Count(), facts.records);
    EXPECT_EQ(facts.rowCount, facts.records);
    // Whole maps are compared, so a nation or code that is not expected fails as well as a wrong
    // count.
    EXPECT_EQ(CountBy(records, &LoadoutRecord::nation), facts.nations);
    EXPECT_EQ(CountBy(records, &LoadoutRecord::code), facts.codes);
    std::set<std::string> keys;
    for (const LoadoutRecord* record : records) keys.insert(record->plane);
    EXPECT_EQ(keys.size(), facts.keys);
}

TEST_P(BuiltInTable, RecordsFollowTheirRows) {
    TableFacts facts = Facts(GetParam());
    std::vector<const LoadoutRecord*> records = RecordsOf(facts.table);
    // Row i and record i are paired by index below, which needs equal lengths.
    ASSERT_EQ(records.size(), facts.rowCount);
    int twoAltitude = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LoadoutRow& row = facts.rows[i];
        const LoadoutRecord& record = *records[i];
        SCOPED_TRACE(std::string(facts.name) + " row " + std::to_string(i) + " " + row.plane);
        EXPECT_EQ(record.plane, row.plane);
        EXPECT_STREQ(record.weapons, row.weapons);  // never cut
        EXPECT_EQ(record.side, row.side);
        // For a European row the record derives its nation from the side, so this also catches a
        // row whose nation column disagrees: side 2 with nation 0 would give 1 and fail.
        EXPECT_EQ(record.nation, row.nation);
        EXPECT_EQ(record.code, row.code);
        EXPECT_EQ(record.speed, row.speed);
        EXPECT_EQ(record.cruiseAltitude, row.cruiseAltitude);
        EXPECT_EQ(record.attackAltitude, row.attackAltitude);
        EXPECT_EQ(record.flag, row.flag);
        if (row.form == LoadoutForm::TwoAltitude) {
            ++twoAltitude;
            EXPECT_NE(row.cruiseAltitude, row.attackAltitude);
        } else {
            // The other two forms take a single altitude, so a differing attack altitude in such a
            // row would be lost.
            EXPECT_EQ(row.cruiseAltitude, row.attackAltitude);
        }
        if (row.form == LoadoutForm::European) {
            EXPECT_LE(row.nation, 1);
        }
    }
    EXPECT_EQ(twoAltitude, facts.twoAltitudeRecords);
}

TEST_P(BuiltInTable, ValuesWithinTheirRanges) {
    TableFacts facts = Facts(GetParam());
    // Nations that belong to side 1; any other must stand on side 2.
    const std::set<int> side1 = {0, 4, 5, 9, 11};
    for (const LoadoutRecord* record : RecordsOf(facts.table)) {
        SCOPED_TRACE(record->plane);
        EXPECT_EQ(record->side, side1.count(record->nation) ? 1 : 2);
        EXPECT_GE(record->code, 1);
        EXPECT_LE(record->code, 35);
        EXPECT_GE(record->speed, facts.minSpeed);
        EXPECT_LE(record->speed, facts.maxSpeed);
        EXPECT_GE(std::min(record->cruiseAltitude, record->attackAltitude), facts.minAltitude);
        EXPECT_LE(std::max(record->cruiseAltitude, record->attackAltitude), facts.maxAltitude);
        // The record's own clamping gives these two bounds; nothing here limits a late start or an
        // early end.
        EXPECT_GE(record->serviceFrom, 10622);
        EXPECT_LE(record->serviceTo, 50508);
        EXPECT_TRUE(facts.flags.count(record->flag)) << record->flag;
        // Well under the 39 characters a record can hold, so no built-in weapons key is cut.
        EXPECT_LE(std::strlen(record->weapons), 23u);
        EXPECT_LE(std::strlen(record->plane), 22u);
        EXPECT_GT(std::strlen(record->plane), 0u);
    }
}

TEST_P(BuiltInTable, KeysAreDistinctBySideAndCase) {
    TableFacts facts = Facts(GetParam());
    std::map<std::string, int> sideOf;
    std::map<std::string, std::string> spelling;
    for (const LoadoutRecord* record : RecordsOf(facts.table)) {
        // emplace leaves an existing entry alone, so each later record is compared with the first
        // one of its key.
        auto side = sideOf.emplace(record->plane, record->side).first;
        EXPECT_EQ(side->second, record->side) << record->plane << " stands on both sides";
        // Lookups that ignore case need this: two spellings of one key would hide one plane behind
        // the other.
        auto seen = spelling.emplace(Lower(record->plane), record->plane).first;
        EXPECT_EQ(seen->second, record->plane) << "keys differ only in case";
    }
}

TEST_P(BuiltInTable, TargetCodesComeAsAFullSet) {
    TableFacts facts = Facts(GetParam());
    std::map<std::string, std::set<int>> codes;
    for (const LoadoutRecord* record : RecordsOf(facts.table))
        codes[record->plane].insert(record->code);
    std::set<std::string> only29;
    for (const auto& [plane, set] : codes) {
        bool any = set.count(26) || set.count(27) || set.count(28);
        bool all = set.count(26) && set.count(27) && set.count(28) && set.count(29);
        // Having any of 26, 27 and 28 requires all four codes; 29 may stand alone, and such planes
        // are gathered for the check below.
        EXPECT_TRUE(!any || all) << plane;
        if (set.count(29) && !any) only29.insert(plane);
    }
    if (GetParam() == 0) {
        EXPECT_EQ(only29, (std::set<std::string>{"FW_190D9", "FW_190D9LATE", "TA_152H1"}));
    } else {
        EXPECT_TRUE(only29.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, BuiltInTable, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Europe" : "Pacific");
                         });

TEST(EuropeLoadouts, FirstRecordsAndTellingRows) {
    std::vector<const LoadoutRecord*> records = RecordsOf(EuropeLoadoutTable());
    // The same loadout stands here for nations 1, 2 and 3 in turn, so a search that ignores the
    // nation meets nation 1 first.
    for (int i = 0; i < 3; ++i) {
        const LoadoutRecord& r = *records[i];
        EXPECT_STREQ(r.plane, "JU_52_3MG4E");
        EXPECT_EQ(r.side, 2);
        EXPECT_EQ(r.nation, i + 1);
        EXPECT_EQ(r.code, 30);
        EXPECT_STREQ(r.weapons, "18xPara");
        EXPECT_EQ(r.speed, 250);
        EXPECT_EQ(r.cruiseAltitude, 1000);
        EXPECT_EQ(r.serviceFrom, 10622);
        EXPECT_EQ(r.serviceTo, 50508);
        EXPECT_EQ(r.flag, 0);
    }
    EXPECT_EQ(EuropeLoadoutTable().First(), records[0]);

    // Runs of HurricaneMkIa: nation 2 code 11 and code 1, nation 7 code 11 and code 1.
    std::vector<std::pair<int, int>> hurricane;
    std::set<std::string> code12;
    const LoadoutRecord* torpedo = nullptr;
    for (const LoadoutRecord* r : records) {
        if (std::strcmp(r->plane, "HurricaneMkIa") == 0) hurricane.emplace_back(r->nation, r->code);
        if (r->code == 12) code12.insert(r->plane);
        if (std::strcmp(r->plane, "BEAU21") == 0 && r->code == 2) torpedo = r;
    }
    // The order is checked too: the nation 2 run stands first, which is why the plane's side comes
    // out as 2.
    EXPECT_EQ(hurricane, (std::vector<std::pair<int, int>>{{2, 11}, {2, 1}, {7, 11}, {7, 1}}));
    // These five are the only European keys for which a drop tank search can find a record.
    EXPECT_EQ(code12, (std::set<std::string>{"BF_109E7", "BF_109G2", "BF_109G6", "BF_109G6Late",
                                             "BF_109G6AS"}));
    ASSERT_NE(torpedo, nullptr);
    EXPECT_EQ(torpedo->nation, 4);
    EXPECT_STREQ(torpedo->weapons, "1xtorp");
    EXPECT_EQ(torpedo->cruiseAltitude, 5000);
    EXPECT_EQ(torpedo->attackAltitude, 100);
}

TEST(PacificLoadouts, FirstRecordsAndTellingRows) {
    std::vector<const LoadoutRecord*> records = RecordsOf(PacificLoadoutTable());
    const LoadoutRecord& first = *records[0];
    EXPECT_STREQ(first.plane, "HurricaneMkIa");
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(first.nation, 9);
    EXPECT_EQ(first.code, 11);
    EXPECT_STREQ(first.weapons, "default");
    EXPECT_EQ(first.speed, 350);
    EXPECT_EQ(first.cruiseAltitude, 3000);

    // The last four records repeat SBD3 records of the key's first run.
    ASSERT_GE(records.size(), 4u);
    const int lastCodes[] = {29, 26, 27, 28};
    for (int i = 0; i < 4; ++i) {
        // With 529 records these are the indexes 525 to 528; the size check above keeps the
        // unsigned subtraction from wrapping.
        const LoadoutRecord& last = *records[records.size() - 4 + i];
        EXPECT_STREQ(last.plane, "SBD3");
        EXPECT_EQ(last.code, lastCodes[i]);
        // The search finds at least the last record itself, so the result can be followed; a
        // position before the last four proves that an earlier twin exists. These four are
        // therefore never the first match for their plane and code.
        auto earlier = std::find_if(records.begin(), records.end(), [&](const LoadoutRecord* r) {
            return std::strcmp(r->plane, "SBD3") == 0 && r->code == last.code;
        });
        EXPECT_LT(earlier - records.begin(), static_cast<long>(records.size()) - 4);
        EXPECT_STREQ((*earlier)->weapons, last.weapons);
    }

    // Japanese records and PBN1 serve from December 1941 to the end; L2D does not.
    for (const LoadoutRecord* r : records) {
        // L2D shares nation 13 but starts at 10622, so it is left out here and checked on its own
        // below.
        bool japanese = r->nation == 13 && std::strcmp(r->plane, "L2D") != 0;
        if (japanese || std::strcmp(r->plane, "PBN1") == 0) {
            EXPECT_EQ(r->serviceFrom, 11201) << r->plane;
            EXPECT_EQ(r->serviceTo, 50508) << r->plane;
        }
        if (std::strcmp(r->plane, "PBN1") == 0) {
            EXPECT_EQ(r->side, 1);
        }
        if (std::strcmp(r->plane, "L2D") == 0) {
            EXPECT_EQ(r->serviceFrom, 10622);
        }
    }

    auto p38 = std::find_if(records.begin(), records.end(), [](const LoadoutRecord* r) {
        return std::strcmp(r->plane, "P_38J") == 0 && r->code == 29;
    });
    ASSERT_NE(p38, records.end());
    EXPECT_STREQ((*p38)->weapons, "4x3");
    EXPECT_EQ((*p38)->cruiseAltitude, 2500);
    EXPECT_EQ((*p38)->attackAltitude, 500);
}
