/*
 * Pins the Pacific half of the objective codes, the gaps inside it and its separation from the
 * European half. Unlike GetOpName, GetPacificOpName answers a code without a name with the text
 * "o**None", not null.
 */
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/objectives/PacificObjectives.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(PacificObjectives, NamesAndCodes) {
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"oUsFTransfer", 93},   {"oJpReinforce", 266},    {"oUsScramblePearlHarbor", 264},
        {"oJpDefendConvoy", 261}, {"oUsPatrolCarrier", 241}, {"oUsPatrolConvoy", 243},
        {"oJpPatrolCarrier", 256}, {"oJpPatrolConvoy", 258}, {"oJpDefendCarrier", 259},
        {"oRuFTransfer", -1},   {"o**None", -1},          {"", -1},
        {"oususFTransfer", -1}, {"ousFTransfer", -1},     {"oUsFTransfer ", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPacificOpCode(c.name), c.code) << c.name;
    EXPECT_EQ(GetPacificOpCode(nullptr), -1);
}

TEST(PacificObjectives, CodesWithoutName) {
    for (int32_t code : {242, 257, 260, 92, 0, -1, -2, 267, 1000}) {
        EXPECT_STREQ(GetPacificOpName(code), "o**None") << code;
    }
}

TEST(PacificObjectives, RoundTrips) {
    std::set<std::string> names;
    for (int32_t code = kFirstPacificOpCode; code <= kLastPacificOpCode; ++code) {
        const std::string name = GetPacificOpName(code);
        // With 93 to 266 as the range, 174 codes less these three leave 171 names.
        if (code == 242 || code == 257 || code == 260) continue;
        EXPECT_NE(name, "o**None") << code;
        EXPECT_EQ(GetPacificOpCode(name.c_str()), code) << name;
        EXPECT_EQ(GetOpCode(name.c_str()), -1) << "the halves of the code space do not meet";
        EXPECT_LE(name.size(), 22u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kPacificObjectiveCount)) << "each name once";
    // The reverse check: no European name may resolve to a Pacific code.
    for (int32_t code = 0; code < kEuropeOpCodeCount; ++code) EXPECT_EQ(GetPacificOpCode(GetOpName(code)), -1);
}

TEST(PacificObjectives, NameBuffer) {
    const char* first = GetPacificOpName(93);
    const char* second = GetPacificOpName(266);
    EXPECT_EQ(first, second);
    // The first pointer now reads the later name, as both calls share one buffer.
    EXPECT_STREQ(first, "oJpReinforce");
}

}  // namespace
