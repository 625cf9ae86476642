/*
 * Pins the briefing sound and the log key that belong to a Pacific objective code. The sound
 * depends on the code and the carrier flag and is either a fixed file or a numbered one picked
 * with a single draw, so the tests check the draw count along with the path. The log key depends
 * on the code alone, with "logNone" for codes that have no key.
 */
#include "fixtures/RandomDraws.h"

#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/ObjectiveTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The sound with the number of draws it took.
std::string Sound(int32_t code, bool carrier, int* draws, unsigned seed = 5) {
    // The path is copied into a string inside the counted call, so the count covers just the
    // choice of the sound.
    std::string path;
    *draws = testdraws::DrawsMadeBy(seed, [&] { path = GetPacificBriefSound(code, carrier); });
    return path;
}

TEST(PacificBriefSound, Table) {
    const struct {
        int32_t code;
        bool carrier;
        const char* sound;  // null: a drawn briefing, "USA" a drawn Allied carrier briefing
        int draws;
    } cases[] = {
        {151, true, "samples/sounds/Siren1Navy.wav", 0},  {151, false, "samples/sounds/Siren1.wav", 0},
        {215, false, "samples/sounds/Siren1.wav", 0},     {265, true, "samples/sounds/Siren1Navy.wav", 0},
        {264, false, "samples/sounds/Siren1Navy.wav", 0}, {214, false, "samples/sounds/Siren1Navy.wav", 0},
        {216, true, "samples/sounds/Siren1Navy.wav", 0},  {266, false, "samples/sounds/Siren1Navy.wav", 0},
        {213, true, "samples/sounds/CarrierJAPAN1.wav", 0}, {92, true, "samples/sounds/CarrierJAPAN1.wav", 0},
        {267, true, "samples/sounds/CarrierJAPAN1.wav", 0}, {242, true, "samples/sounds/CarrierJAPAN1.wav", 0},
        {94, true, "samples/sounds/CarrierJAPAN1.wav", 0},  {213, false, nullptr, 1},
        {93, false, nullptr, 1},  {100, false, nullptr, 1}, {-1, false, nullptr, 1},
        {93, true, "USA", 1},     {228, true, "USA", 1},    {231, true, "USA", 1},
        {245, true, "USA", 1},    {176, true, "USA", 1},    {189, true, "USA", 1},
        {230, true, "samples/sounds/CarrierJAPAN1.wav", 0}, {246, true, "samples/sounds/CarrierJAPAN1.wav", 0},
        {177, true, "samples/sounds/CarrierJAPAN1.wav", 0}, {164, true, "samples/sounds/CarrierJAPAN1.wav", 0},
    };
    // A drawn sound is checked by its prefix only, since its number depends on the seed;
    // DrawnNumbers checks the number. The null test has to come first, because building a
    // std::string from a null pointer is undefined.
    for (const auto& c : cases) {
        int draws = -1;
        const std::string sound = Sound(c.code, c.carrier, &draws);
        // rfind with position 0 can match only at the start of the text, so a result of 0 means
        // that the path begins with this prefix.
        if (!c.sound) EXPECT_EQ(sound.rfind("samples/sounds/Briefing", 0), 0u) << c.code << " " << sound;
        else if (std::string(c.sound) == "USA") EXPECT_EQ(sound.rfind("samples/sounds/CarrierUSA", 0), 0u) << c.code;
        else EXPECT_EQ(sound, c.sound) << c.code;
        EXPECT_EQ(draws, c.draws) << c.code;
    }
}

TEST(PacificBriefSound, DrawnNumbers) {
    for (unsigned seed = 1; seed < 12; ++seed) {
        const int first = testdraws::FirstDraw(seed);
        CrtSrand(seed);
        EXPECT_EQ(std::string(GetPacificBriefSound(150, true)),
                  "samples/sounds/CarrierUSA" + std::to_string(first % 3 + 1) + ".wav");
        // Seeding again gives the second call the same first draw. With a first draw of 41, the
        // carrier pilot gets 41 % 3 + 1 = 3 and the land-based one 41 % 2 + 1 = 2.
        CrtSrand(seed);
        EXPECT_EQ(std::string(GetPacificBriefSound(150, false)),
                  "samples/sounds/Briefing" + std::to_string(first % 2 + 1) + ".wav");
    }
}

TEST(PacificOpLogKey, Table) {
    const struct {
        int32_t code;
        const char* key;
    } cases[] = {
        {93, "logTransfer"},     {96, "logTransfer"},       {97, "logAttack"},      {262, "logAttack"},
        {99, "logCAP"},          {212, "logCAP"},           {105, "logStrikeEscort"}, {263, "logStrikeEscort"},
        {117, "logCAS"},         {182, "logCAS"},           {133, "logParaEscort"}, {135, "logParaEscort"},
        {134, "logIntercept"},   {266, "logIntercept"},     {145, "logFighterSweep"}, {147, "logFighterSweep"},
        {149, "logReconEscort"}, {153, "logReconEscort"},   {213, "logScramble"},   {264, "logScramble"},
        {217, "logRecon"},       {248, "logRecon"},         {227, "logRescue"},     {229, "logRescue"},
        {234, "logNavalAttack"}, {252, "logNavalAttack"},   {240, "logFleetPatrol"}, {261, "logFleetPatrol"},
        {228, "logNone"},        {230, "logNone"},          {242, "logNone"},       {254, "logNone"},
        {257, "logNone"},        {260, "logNone"},          {92, "logNone"},        {267, "logNone"},
        {-1, "logNone"},
    };
    // Codes just outside the objectives, 92 and 267, and the unknown code -1 give "logNone" as
    // well, so a caller gets a usable key for them.
    for (const auto& c : cases) EXPECT_STREQ(GetPacificOpLogKey(c.code), c.key) << c.code;
}

TEST(PacificOpLogKey, EveryNamedObjectiveButFourHasOne) {
    const std::set<int32_t> none = {228, 230, 242, 254, 257, 260};
    for (int32_t code = kFirstPacificOpCode; code <= kLastPacificOpCode; ++code) {
        // Comparing two truth values tests both directions: a code in the set must give "logNone",
        // and a code outside it must not. A new objective without a key therefore fails here until
        // it is added to the set.
        EXPECT_EQ(std::string(GetPacificOpLogKey(code)) == "logNone", none.count(code) == 1) << code;
    }
}

}  // namespace
