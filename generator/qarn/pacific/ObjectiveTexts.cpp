/*
 * Picks two texts for an objective by testing its code against lists of code ranges. The briefing
 * sound comes from a chain of tests in which the sirens go before the ordinary land and carrier
 * briefings. The logbook key comes from the first table entry whose ranges hold the code. Random
 * numbers are drawn only for the numbered land and Allied carrier briefings; the other sounds
 * leave the random sequence untouched.
 */
#include "qarn/pacific/ObjectiveTexts.h"

#include "qarn/objectives/OpCodeSpans.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <cstring>

namespace {

using Spans = OpCodeSpans;

// The siren for every player, and the one for carrier-borne players only.
const Spans kNavySiren = {{214, 214}, {216, 216}, {264, 264}, {266, 266}};
const Spans kSiren = {{151, 151}, {215, 215}, {265, 265}};
// The objectives briefed on an Allied carrier.
const Spans kAlliedCarrier = {
    {93, 93},   {95, 95},   {97, 100},  {105, 108}, {113, 114}, {117, 118}, {121, 122}, {125, 126},
    {129, 130}, {133, 134}, {137, 138}, {141, 142}, {145, 146}, {149, 150}, {155, 156}, {159, 160},
    {163, 163}, {165, 176}, {189, 200}, {217, 219}, {223, 223}, {225, 225}, {227, 228}, {231, 241},
    {243, 245},
};

struct LogKey {
    const char* key;
    Spans codes;
};

// No code stands in two entries, so their order does not affect the result. Codes in none of them,
// such as 228 and 242, read as "logNone".
const LogKey kLogKeys[] = {
    {"logTransfer", {{93, 96}}},
    {"logAttack", {{97, 98}, {101, 102}, {125, 125}, {127, 127}, {141, 141}, {143, 143}, {155, 155}, {157, 157},
                   {165, 168}, {177, 180}, {262, 262}}},
    {"logCAP", {{99, 100}, {103, 104}, {107, 108}, {111, 112}, {114, 114}, {116, 116}, {118, 118}, {120, 120},
                {122, 122}, {124, 124}, {126, 126}, {128, 128}, {130, 130}, {132, 132}, {138, 138}, {140, 140},
                {142, 142}, {144, 144}, {146, 146}, {148, 148}, {156, 156}, {158, 158}, {160, 160}, {162, 162},
                {171, 176}, {183, 188}, {195, 200}, {207, 212}}},
    {"logStrikeEscort", {{105, 106}, {109, 110}, {113, 113}, {115, 115}, {121, 121}, {123, 123}, {129, 129},
                         {131, 131}, {137, 137}, {139, 139}, {152, 152}, {159, 159}, {161, 161}, {189, 194},
                         {201, 206}, {238, 239}, {253, 253}, {263, 263}}},
    {"logCAS", {{117, 117}, {119, 119}, {169, 170}, {181, 182}}},
    {"logParaEscort", {{133, 133}, {135, 135}}},
    {"logIntercept", {{134, 134}, {136, 136}, {150, 151}, {154, 154}, {163, 164}, {215, 216}, {265, 266}}},
    {"logFighterSweep", {{145, 145}, {147, 147}}},
    {"logReconEscort", {{149, 149}, {153, 153}}},
    {"logScramble", {{213, 214}, {264, 264}}},
    {"logRecon", {{217, 226}, {231, 233}, {246, 248}}},
    {"logRescue", {{227, 227}, {229, 229}}},
    {"logNavalAttack", {{234, 237}, {249, 252}}},
    {"logFleetPatrol", {{240, 241}, {243, 245}, {255, 256}, {258, 259}, {261, 261}}},
};

}  // namespace

const char* GetPacificBriefSound(int32_t opCode, bool carrierBorne) {
    static char path[64];
    // Code 216 gives the navy siren to every player. Code 215 gives it only to a carrier-borne
    // one; for a player on land it fails here and takes Siren1 from the next test, so this test
    // must stay first.
    if (InSpans(opCode, kNavySiren) || (carrierBorne && InSpans(opCode, kSiren))) {
        std::strcpy(path, "samples/sounds/Siren1Navy.wav");
    } else if (InSpans(opCode, kSiren)) {
        std::strcpy(path, "samples/sounds/Siren1.wav");
    } else if (!carrierBorne) {
        std::snprintf(path, sizeof path, "samples/sounds/Briefing%d.wav", static_cast<int>(CrtRand() % 2 + 1));
    } else if (InSpans(opCode, kAlliedCarrier)) {
        std::snprintf(path, sizeof path, "samples/sounds/CarrierUSA%d.wav", static_cast<int>(CrtRand() % 3 + 1));
    } else {
        std::strcpy(path, "samples/sounds/CarrierJAPAN1.wav");
    }
    return path;
}

const char* GetPacificOpLogKey(int32_t opCode) {
    static char key[32];
    const char* found = "logNone";
    for (const LogKey& entry : kLogKeys) {
        if (InSpans(opCode, entry.codes)) {
            found = entry.key;
            break;
        }
    }
    // Copied out of the table, so the caller gets a buffer and not the literal; the longest keys
    // have 15 characters and fit in the 32 bytes.
    std::strcpy(key, found);
    return key;
}
