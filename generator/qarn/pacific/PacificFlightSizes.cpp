#include "qarn/pacific/PacificFlightSizes.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/europe/WingSplits.h"
#include "qarn/messages/CountWords.h"
#include "qarn/messages/FlightSize.h"
#include "qarn/run/RunCodes.h"

#include <cstring>

std::string PlayerRoleKey;
int32_t PlayerFlightSizes[3] = {};

namespace {

// The player's place: the key, his flight in the group and his number in
// that flight.
struct Place {
    const char* key;
    int32_t flight;
    int32_t number;
};

// A group's flights and the places of ranks 0, 1, 2 and 3 or above.
struct GroupForm {
    int32_t count;
    int32_t sizes[3];
    Place places[4];
};

const Place kLeader{"Leader", 0, 0};
const GroupForm kForms[] = {
    {1, {1, 0, 0}, {kLeader, kLeader, kLeader, kLeader}},
    {2, {2, 0, 0}, {{"Wingman", 0, 1}, kLeader, kLeader, kLeader}},
    {3, {3, 0, 0}, {{"Wingman", 0, 2}, {"Wingman", 0, 2}, kLeader, kLeader}},
    {4, {4, 0, 0}, {{"Wingman", 0, 3}, {"Wingman", 0, 1}, kLeader, kLeader}},
    {8, {4, 4, 0}, {{"Wingman24", 1, 3}, {"Wingman14", 0, 1}, kLeader, kLeader}},
    {9, {3, 3, 3}, {{"Wingman33", 2, 2}, {"Wingman13", 0, 1}, {"Leader23", 1, 0}, kLeader}},
    {12, {4, 4, 4}, {{"Wingman34", 2, 3}, {"Wingman14", 0, 1}, {"Leader24", 1, 0}, kLeader}},
};
const GroupForm kSixOfFourAndTwo{6, {4, 2, 0}, {{"Wingman22", 1, 1}, {"Leader22", 1, 0}, kLeader, kLeader}};
const GroupForm kSixOfThreeAndThree{6, {3, 3, 0}, {{"Wingman23", 1, 2}, {"Wingman13", 0, 1}, {"Leader13", 1, 0}, kLeader}};

const GroupForm* FormOf(const CampaignContext& context, int32_t n, bool wide) {
    if (n == 6) return context.side == 1 || wide ? &kSixOfFourAndTwo : &kSixOfThreeAndThree;
    for (const GroupForm& form : kForms) {
        if (form.count == n) return &form;
    }
    return nullptr;
}

// Decision: the groups the table above does not split (5 and 7 aircraft)
// fly the split of the other elements, and the player's places in them
// follow the six-aircraft rows of the same shape.
const GroupForm kSplitForms[] = {
    {5, {3, 2, 0}, {{"Wingman22", 1, 1}, {"Leader22", 1, 0}, kLeader, kLeader}},
    {7, {4, 3, 0}, {{"Wingman23", 1, 2}, {"Wingman14", 0, 1}, {"Leader23", 1, 0}, kLeader}},
};

// The column of the rank: a negative rank is the most junior in the small
// groups and the most senior from six aircraft on.
int32_t RankColumn(int32_t rank, int32_t n) {
    if (rank < 0) return n >= 6 ? 3 : 0;
    return rank > 3 ? 3 : rank;
}

// The player's place in the form by his rank, and the form's sizes as the
// group's.
void PlacePlayer(CampaignContext& context, const GroupForm& form) {
    const Place& place = form.places[RankColumn(context.rank, form.count)];
    if (context.mission) {
        context.mission->playerFlightOffset = place.flight;
        context.mission->playerNum = place.number;
    }
    PlayerRoleKey = place.key;
    for (int i = 0; i < 3; ++i) PlayerFlightSizes[i] = form.sizes[i];
}

}  // namespace

int32_t AdjustPacificFlightSize(CampaignContext& context, int32_t& s1, int32_t& s2, int32_t& s3, int32_t planes,
                                bool fighterRole) {
    bool wide = fighterRole;
    if (Nation == NationNo::UnitedStates) wide = true;
    if (Nation == NationNo::Japan) wide = false;
    const int32_t n = AdjustedGroupSize(planes, std::strstr(context.planeKey, "A6M2N") != nullptr, wide);
    SetFlightSizeMacros(n);
    const GroupForm* form = FormOf(context, n, wide);
    if (!form) return 0;
    s1 = form->sizes[0];
    s2 = form->sizes[1];
    s3 = form->sizes[2];
    PlacePlayer(context, *form);
    return 1;
}

void SplitPlayerGroup(CampaignContext& context, int32_t (&s)[3], int32_t planes, const LoadoutRecord& plane) {
    s[0] = s[1] = s[2] = 0;
    SplitPacificWings(s, planes, plane);
    if (s[0] <= 0) s[0] = planes < 4 ? planes : 4;
    for (const GroupForm& form : kSplitForms) {
        if (form.sizes[0] == s[0] && form.sizes[1] == s[1] && form.sizes[2] == s[2]) return PlacePlayer(context, form);
    }
    for (const GroupForm& form : kForms) {
        if (form.sizes[0] == s[0] && form.sizes[1] == s[1] && form.sizes[2] == s[2]) return PlacePlayer(context, form);
    }
}

void SplitPacificWings(int32_t (&w)[3], int32_t planes, const LoadoutRecord& plane) {
    SplitIntoWings(w, planes, plane, SplitRule::Pacific);
}

void SplitPacificWings6(int32_t (&w)[6], int32_t planes, const LoadoutRecord& plane) {
    SplitIntoSixWings(w, planes, plane, SplitRule::Pacific);
}

void SplitPacificWings12(int32_t (&w)[12], int32_t planes, const LoadoutRecord& plane) {
    SplitIntoTwelveWings(w, planes, plane, SplitRule::Pacific);
}
