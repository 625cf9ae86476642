/*
 * Chooses a row of the loadout table for a flight by pairing a test on the campaign's entries with
 * a test on the table's rows. The weighted picks hand both tests to WeightedDraw, which sums the
 * counts in one pass, finds the drawn entry in a second and reports the outcome in a Draw. They
 * differ in what follows when nothing is eligible: return null, try a wider pick or stop the run.
 * The picks by key search the list directly and draw only when they fall back. The campaign state
 * is only read, but the two side attack picks also write the flight size and attack type in
 * TheConf.
 */
#include "vusk/campaign/PlanePicks.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/run/RunExit.h"

#include "common/text/AsciiCase.h"

#include "platform/CrtRand.h"

#include <cstring>

namespace mp {
namespace {

// The outcome of one weighted draw.
struct Draw {
    bool eligible = false;  // some entry was eligible and the counts summed above 0
    const LoadoutRecord* row = nullptr;  // null when the walk found no entry
    int32_t r = 0;
    // The running total where the walk ended, not the full sum unless the walk reached the last
    // eligible entry. With r it serves the failure message.
    int32_t total = 0;
};

// The entry's row: the first row of the active table with its plane key
// that passes the row test; null when the entry is not eligible.
template <class EntryOk, class RowOk>
const LoadoutRecord* EntryRow(const CampaignPlane& entry, EntryOk entryOk, RowOk rowOk) {
    // The null test comes first because the loop below reads the loadout's key.
    if (!entry.loadout || !entryOk(entry)) return nullptr;
    // Table order matters: of several rows with one key, the earliest that passes rowOk stands for
    // the entry.
    for (const LoadoutRecord* row : ActiveLoadoutTable()) {
        if (row->planeKey == entry.loadout->planeKey && rowOk(*row)) return row;
    }
    return nullptr;
}

// Both passes test the same entries and rows, so a draw always lands on an
// eligible entry unless counts below 0 stand in the list.
template <class EntryOk, class RowOk>
Draw WeightedDraw(const CampaignState& state, EntryOk entryOk, RowOk rowOk) {
    Draw draw;
    int32_t sum = 0;
    for (int32_t i = 0; i < state.planeCount; ++i) {
        // Two entries of the same plane both add their counts, so their chances add up.
        if (EntryRow(state.planes[i], entryOk, rowOk)) sum += state.planes[i].count;
    }
    // Returning here keeps the modulo below from dividing by 0. It also leaves the random sequence
    // untouched, so a fall-back's draw takes the next number.
    if (sum <= 0) return draw;
    draw.eligible = true;
    draw.r = CrtRand() % sum;
    for (int32_t i = 0; i < state.planeCount; ++i) {
        const LoadoutRecord* row = EntryRow(state.planes[i], entryOk, rowOk);
        if (!row) continue;
        draw.total += state.planes[i].count;
        // Counts 3, 0 and 5 give a sum of 8: r of 0 to 2 takes the first entry and 3 to 7 the
        // third. The entry with 0 leaves the total at 3, so it cannot be drawn.
        if (draw.r < draw.total) {
            draw.row = row;
            break;
        }
    }
    return draw;
}

// The format must hold two %d, for the drawn number and then the running total.
[[noreturn]] void IndexNotFound(const char* format, const Draw& draw) {
    StopRun(exitcode::NoPlane, format, static_cast<int>(draw.r), static_cast<int>(draw.total));
}

// A weighted pick that stops the run when nothing is eligible.
template <class EntryOk, class RowOk>
const LoadoutRecord* PickOrStop(const CampaignState& state, EntryOk entryOk, RowOk rowOk, const char* none,
                                const char* drawFailed) {
    // The two texts are used differently: 'none' is printed as plain text, while 'drawFailed' is a
    // format that receives two numbers.
    const Draw draw = WeightedDraw(state, entryOk, rowOk);
    if (!draw.eligible) StopRun(exitcode::NoPlane, "%s", none);
    if (!draw.row) IndexNotFound(drawFailed, draw);
    return draw.row;
}

// Leaves the choice to the row test alone; role flags play no part.
bool AnyEntry(const CampaignPlane&) { return true; }

struct HasBits {
    int32_t bits;
    // All the bits must be set: asked for Escort and CarrierBased, an entry with Escort alone
    // fails.
    bool operator()(const CampaignPlane& e) const { return (e.roleFlags & bits) == bits; }
};

// Rows of the side in one of the classes (ended by 0), of group 1 when asked.
struct RowOf {
    int32_t side;
    // Holds five codes at most, as the sixth place is needed for the ending 0. Places left out of
    // the initializer are set to 0 by the language, which ends a shorter list.
    int32_t classes[6];
    bool groupOne;
    bool operator()(const LoadoutRecord& row) const {
        if (row.side != side || (groupOne && row.group != 1)) return false;
        for (const int32_t* c = classes; *c; ++c) {
            if (row.classCode == *c) return true;
        }
        return false;
    }
};

// Ignores ASCII case, unlike the exact key match in EntryRow, and does not look at the row's side.
struct KeyBegins {
    const char* prefix;
    bool operator()(const LoadoutRecord& row) const {
        const std::size_t n = std::strlen(prefix);
        // A key shorter than the prefix is refused before the loop can index past its end.
        if (row.planeKey.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (ascii::Lower(row.planeKey[i]) != ascii::Lower(prefix[i])) return false;
        }
        return true;
    }
};

// Having no eligible entry is an ordinary result here, returned as null for the caller to handle;
// only a draw that finds no entry stops the run.
const LoadoutRecord* PickByPrefix(const CampaignState& state, const char* prefix, const char* drawFailed) {
    const Draw draw = WeightedDraw(state, AnyEntry, KeyBegins{prefix});
    if (!draw.eligible) return nullptr;
    if (!draw.row) IndexNotFound(drawFailed, draw);
    return draw.row;
}

const char kPlaneIndex[] = "Plane Index not found: %d (%d)\n";

// The weighted fighter picks: their fall-back is PickFighter.
const LoadoutRecord* FighterWeighted(const CampaignState& state, int32_t side, int32_t bits) {
    const Draw draw = WeightedDraw(state, HasBits{bits}, RowOf{side, {Fighter}, true});
    // PickFighter drops the role bits and draws among all entries with a matching fighter row,
    // stopping the run if there are none.
    if (!draw.eligible) return PickFighter(state, side);
    if (!draw.row) IndexNotFound(kPlaneIndex, draw);
    return draw.row;
}

const LoadoutRecord* CarrierFighter(const CampaignState& state, int32_t side, int32_t bits) {
    const Draw draw = WeightedDraw(state, HasBits{bits}, RowOf{side, {CFighter}, true});
    // The fall-back is wider in two ways: it asks for no role bits and accepts rows of any group.
    if (!draw.eligible) return PickPlaneOfClass(state, side, CFighter);
    if (!draw.row) IndexNotFound(kPlaneIndex, draw);
    return draw.row;
}

// The first entry with the bit and the key; null when none.
const CampaignPlane* EntryWithKey(const CampaignState& state, int32_t bit, const char* planeKey) {
    for (int32_t i = 0; i < state.planeCount; ++i) {
        const CampaignPlane& e = state.planes[i];
        // A null planeKey must be caught before the comparison, and it simply matches nothing. The
        // count is not looked at, so an entry with 0 planes can match.
        if ((e.roleFlags & bit) && e.loadout && planeKey && e.loadout->planeKey == planeKey) return &e;
    }
    return nullptr;
}

// Searches the table anew instead of taking the entry's own loadout, since another row with the
// same key may be the one that fits the side, class and group.
template <class RowOk>
const LoadoutRecord* FirstRow(const char* planeKey, RowOk rowOk) {
    for (const LoadoutRecord* row : ActiveLoadoutTable()) {
        if (row->planeKey == planeKey && rowOk(*row)) return row;
    }
    return nullptr;
}

// The attack flight's size: 'fallback' when it is 0 or above 'limit'.
void HoldCount(int32_t& count, int32_t limit, int32_t fallback) {
    // With limit 9 and fallback 4, a count of 0 or 12 becomes 4, while 7 stays.
    if (count == 0 || count > limit) count = fallback;
}

}  // namespace

const LoadoutRecord* PickBlueDiveBomber(const CampaignState& state) {
    return PickByPrefix(state, "JU_87", "Stuka Index not found: %d (%d)\n");
}

const LoadoutRecord* PickRedHeavyBomber(const CampaignState& state) {
    return PickByPrefix(state, "TB_3", "TB-3 Index not found: %d (%d)\n");
}

const LoadoutRecord* PickRedAttacker(const CampaignState& state) {
    return PickByPrefix(state, "UX_7", "UX-7 Index not found: %d (%d)\n");
}

const LoadoutRecord* PickBlueMediumBomber(const CampaignState& state) {
    return PickByPrefix(state, "HE_111", "HE_111 Index not found: %d (%d)\n");
}

// Also the last resort of the escort and patrol picks, so it has no further fall-back and does not
// return null.
const LoadoutRecord* PickFighter(const CampaignState& state, int32_t side) {
    return PickOrStop(state, AnyEntry, RowOf{side, {Fighter}, true}, "Fighter not found\n", kPlaneIndex);
}

const LoadoutRecord* PickEscortFighterWeighted(const CampaignState& state, int32_t side) {
    return FighterWeighted(state, side, RoleFlag::Escort);
}

const LoadoutRecord* PickPatrolFighterWeighted(const CampaignState& state, int32_t side) {
    return FighterWeighted(state, side, RoleFlag::Patrol);
}

const LoadoutRecord* PickCarrierEscortFighter(const CampaignState& state, int32_t side) {
    return CarrierFighter(state, side, RoleFlag::Escort | RoleFlag::CarrierBased);
}

// Both passes count and draw rows of class CFighter only: a sum that also
// counted class Fighter rows could land a draw on an entry the draw cannot
// return.
const LoadoutRecord* PickCarrierPatrolFighter(const CampaignState& state, int32_t side) {
    return CarrierFighter(state, side, RoleFlag::Patrol | RoleFlag::CarrierBased);
}

// Both passes take rows of class FBomber only (see PickCarrierPatrolFighter).
const LoadoutRecord* PickJabo(const CampaignState& state, int32_t side) {
    const auto entryOk = [](const CampaignPlane& e) { return (e.roleFlags & RoleFlag::Attack) && e.count > 3; };
    const Draw draw = WeightedDraw(state, entryOk, RowOf{side, {FBomber}, true});
    // Here a draw that found no entry also goes on to PickBomber instead of stopping. PickBomber
    // accepts FBomber rows of any group without the Attack flag, so the result may still be of
    // that class.
    if (!draw.eligible || !draw.row) return PickBomber(state, side);
    return draw.row;
}

const LoadoutRecord* PickRecon(const CampaignState& state, int32_t side) {
    return PickOrStop(state, AnyEntry, RowOf{side, {Reconplane}, false}, "Recon plane not found\n",
                      "Recon index not found: %d (%d)\n");
}

const LoadoutRecord* PickCarrierRecon(const CampaignState& state, int32_t side) {
    return PickOrStop(state, AnyEntry, RowOf{side, {CRecon}, false}, "Recon plane not found\n",
                      "Recon index not found: %d (%d)\n");
}

const LoadoutRecord* PickTransport(const CampaignState& state, int32_t side) {
    return PickOrStop(state, AnyEntry, RowOf{side, {Transport}, false}, "Transport plane not found\n",
                      "Transport index not found: %d (%d)\n");
}

const LoadoutRecord* PickBomber(const CampaignState& state, int32_t side) {
    return PickOrStop(state, AnyEntry, RowOf{side, {LBomber, DBomber, FBomber}, false}, "Bomber not found\n",
                      "Bomber index not found: %d (%d)\n");
}

// A classCode of 0 makes an empty class list, which no row matches, so the run stops. The messages
// carry the code, which PickOrStop's plain text could not.
const LoadoutRecord* PickPlaneOfClass(const CampaignState& state, int32_t side, int32_t classCode) {
    const Draw draw = WeightedDraw(state, AnyEntry, RowOf{side, {classCode}, false});
    if (!draw.eligible) StopRun(exitcode::NoPlane, "plane of type %d not found\n", static_cast<int>(classCode));
    if (!draw.row) {
        StopRun(exitcode::NoPlane, "Plane index for type %d not found: %d (%d)\n", static_cast<int>(classCode),
                static_cast<int>(draw.r), static_cast<int>(draw.total));
    }
    return draw.row;
}

const LoadoutRecord* PickEscortFighter(const CampaignState& state, int32_t side, const char* planeKey) {
    const CampaignPlane* entry = EntryWithKey(state, RoleFlag::Escort, planeKey);
    if (!entry) return PickEscortFighterWeighted(state, side);
    // An entry was found, so planeKey is not null here. CFighter is accepted too, so a carrier
    // fighter's key is honoured. If no row fits, the role is dropped and PickFighter draws, not
    // the weighted escort pick.
    const LoadoutRecord* row = FirstRow(planeKey, RowOf{side, {Fighter, CFighter}, true});
    return row ? row : PickFighter(state, side);
}

const LoadoutRecord* PickPatrolFighter(const CampaignState& state, int32_t side, const char* planeKey) {
    const CampaignPlane* entry = EntryWithKey(state, RoleFlag::Patrol, planeKey);
    if (!entry) return PickPatrolFighterWeighted(state, side);
    // As for escorts, a matching entry without a fitting row leads to PickFighter and not to the
    // weighted patrol pick.
    const LoadoutRecord* row = FirstRow(planeKey, RowOf{side, {Fighter, CFighter}, true});
    return row ? row : PickFighter(state, side);
}

const LoadoutRecord* PickAttackPlane(const CampaignState& state, int32_t side, const char* planeKey) {
    const CampaignPlane* entry = EntryWithKey(state, RoleFlag::Attack, planeKey);
    if (!entry) return PickBomber(state, side);
    // These five codes fill the list; a sixth would leave no ending 0 for RowOf's loop.
    const LoadoutRecord* row = FirstRow(planeKey, RowOf{side, {LBomber, Attack, FAttack, FBomber, CBomber}, false});
    return row ? row : PickBomber(state, side);
}

const LoadoutRecord* PickRedAttackPlane(const CampaignState& state) {
    ServerConf& c = TheConf;
    const LoadoutRecord* row = nullptr;
    if (c.redAttackType == 5) {
        HoldCount(c.nAttRed, 9, 4);
        row = PickRedHeavyBomber(state);
    } else if (c.redAttackType == 2) {
        HoldCount(c.nAttRed, 6, 6);
        row = PickRedAttacker(state);
    } else if (c.redAttackType == 4) {
        HoldCount(c.nAttRed, 6, 6);
        // PickJabo falls back to a bomber by itself and does not return null, so the attack type
        // stays 4 even then.
        row = PickJabo(state, 1);
    }
    // Still null when the type is none of those above or when a key-prefix pick found nothing
    // eligible.
    if (row) return row;
    c.redAttackType = 0;
    // This works on the size already held above: type 5 with a size of 0 was set to 4, and 4
    // passes here unchanged. A type not listed above arrives with its configured size, so 12
    // becomes 6.
    HoldCount(c.nAttRed, 9, 6);
    return PickBomber(state, 1);
}

const LoadoutRecord* PickBlueAttackPlane(const CampaignState& state) {
    ServerConf& c = TheConf;
    const LoadoutRecord* row = nullptr;
    if (c.blueAttackType == 3) {
        HoldCount(c.nAttBlue, 9, 9);
        row = PickBlueDiveBomber(state);
    } else if (c.blueAttackType == 1) {
        HoldCount(c.nAttBlue, 6, 6);
        row = PickBlueMediumBomber(state);
    } else if (c.blueAttackType == 4) {
        // The limit is 4 here against 6 for red: a blue size of 5 becomes 4, while a red one stays
        // 5.
        HoldCount(c.nAttBlue, 4, 4);
        row = PickJabo(state, 2);
    }
    if (row) return row;
    // Set before the bomber pick, so later readers of TheConf see type 0 and not the configured
    // attack that could not be flown.
    c.blueAttackType = 0;
    HoldCount(c.nAttBlue, 9, 6);
    return PickBomber(state, 2);
}

}  // namespace mp
