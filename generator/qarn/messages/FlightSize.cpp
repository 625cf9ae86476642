/*
 * Fits a planned group to the air intensity setting, splits it into up to three flights and picks
 * the player's place in it by rank. AdjustFlightSize gets the size from AdjustedGroupSize,
 * publishes it as placeholders, then sets the flight sizes and stores the place in the mission.
 */
#include "qarn/messages/FlightSize.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/messages/CountWords.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include <cstring>

namespace {

// The player's flight and number in a group of two flights or more, by rank
// 0 to 6.
struct Place {
    int32_t flight;
    int32_t number;
};
// Flights and numbers count from 0, and each place must exist in its split: here flight 1 has two
// planes, so its number is at most 1.
const Place kSixOfFourAndTwo[7] = {{1, 1}, {0, 3}, {1, 1}, {0, 1}, {1, 0}, {1, 0}, {0, 0}};
const Place kSixOfThreeAndThree[7] = {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}, {1, 0}, {0, 0}};
const Place kEight[7] = {{1, 3}, {0, 3}, {1, 1}, {0, 1}, {1, 0}, {1, 0}, {0, 0}};
const Place kNine[7] = {{2, 2}, {0, 2}, {2, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}};

// Planes whose groups High intensity leaves as they are.
bool KeepsGroupSize(const char* planeKey) {
    return std::strstr(planeKey, "ME_163") != nullptr || std::strstr(planeKey, "A6M2N") != nullptr;
}

void Store(CampaignContext& context, int32_t flight, int32_t number) {
    if (!context.mission) return;
    context.mission->playerFlightOffset = flight;
    context.mission->playerNum = number;
}

void StoreByRank(CampaignContext& context, const Place (&places)[7]) {
    // An unlisted rank leaves the stored place as it was; the caller still sets the flight sizes.
    if (context.rank < 0 || context.rank > 6) return;
    Store(context, places[context.rank].flight, places[context.rank].number);
}

}  // namespace

// Low intensity shrinks groups and ignores wide, so 3 stays 3. High intensity enlarges them: 6
// becomes 8 when wide and 9 otherwise. A group that keeps its size at High falls through to the
// normal rules, where wide still turns 3 into 4 and 9 into 8.
int32_t AdjustedGroupSize(int32_t n, bool keepsHighSize, bool wide) {
    if (Settings.AirIntensity == 0) {
        if (n == 4) return 2;
        if (n == 6) return 4;
        if (n == 8 || n == 9) return 6;
        return n;
    }
    if (Settings.AirIntensity == 2 && !keepsHighSize) {
        if (n == 2 || n == 3) return 6;
        if (n == 4) return 8;
        if (n == 6) return wide ? 8 : 9;
        return n;
    }
    if (wide && n == 3) return 4;
    if (wide && n == 9) return 8;
    return n;
}

bool AdjustFlightSize(CampaignContext& context, int32_t& s1, int32_t& s2, int32_t& s3, int32_t planned,
                      bool fighterLoad) {
    if (Nation == NationNo::UnitedStates) fighterLoad = true;
    const int32_t n = AdjustedGroupSize(planned, KeepsGroupSize(context.planeKey), fighterLoad);
    SetFlightSizeMacros(n);
    const int32_t rank = context.rank;
    switch (n) {
    case 1: Store(context, 0, 0); break;
    case 2: Store(context, 0, rank < 4 ? 1 : 0); break;
    case 3: Store(context, 0, rank < 2 ? 2 : (rank < 4 ? 1 : 0)); break;
    case 4: Store(context, 0, rank < 2 ? 3 : (rank < 4 ? 1 : 0)); break;
    case 6:
        // Four and two applies to side 2 with a fighter load, and to everyone after 1 January
        // 1942; otherwise the six fly as three and three.
        if ((fighterLoad && context.side == 2) || context.date > 20101) {
            s1 = 4, s2 = 2, s3 = 0;
            StoreByRank(context, kSixOfFourAndTwo);
        } else {
            s1 = 3, s2 = 3, s3 = 0;
            StoreByRank(context, kSixOfThreeAndThree);
        }
        return true;
    case 8:
        s1 = 4, s2 = 4, s3 = 0;
        StoreByRank(context, kEight);
        return true;
    case 9:
        s1 = 3, s2 = 3, s3 = 3;
        StoreByRank(context, kNine);
        return true;
    // A size without a split, such as 5, leaves s1 to s3 and the player's place untouched, though
    // the placeholders already carry it.
    default: return false;
    }
    s1 = n, s2 = 0, s3 = 0;
    return true;
}
