/*
 * Swaps a flight's loadout for another of the same plane by scanning the active table up to its
 * null entry. The finders form a chain from special to general: FindLoadout8 and
 * FindTargetLoadoutVariant fall back to FindTargetLoadout, that one to FindBombLoadout, and this
 * to the record it was given. A null record comes back as null before any scan or draw. The table
 * is chosen anew at each scan, so the right one must be selected before a finder is called.
 */
#include "qarn/loadout/LoadoutFinders.h"

#include "qarn/loadout/PlaneLookup.h"

#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include "platform/CrtRand.h"

#include <cstring>
#include <string>

namespace {

const int32_t kAnyNation = -1;

bool SamePlane(const LoadoutRecord* record, const char* plane) {
    return std::strcmp(record->plane, plane) == 0;
}

// The first record of the active table with the plane key and code (and the
// nation, unless kAnyNation); null when there is none.
const LoadoutRecord* FirstWith(const char* plane, int32_t code, int32_t nation = kAnyNation) {
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        const LoadoutRecord* candidate = *entry;
        if (candidate->code == code && (nation == kAnyNation || candidate->nation == nation) &&
            SamePlane(candidate, plane)) {
            return candidate;
        }
    }
    return nullptr;
}

// The target code scans of kinds 0, 1, 3, 4 and 5; null for other kinds and
// when nothing fits.
const LoadoutRecord* FindForTarget(const char* plane, int32_t targetKind, int32_t nation) {
    switch (targetKind) {
    case 0:
    case 3:
        return FirstWith(plane, LoadoutCode::GroundTargets, nation);
    case 1:
        return FirstWith(plane, LoadoutCode::Armour, nation);
    case 4:
        return FirstWith(plane, LoadoutCode::Bridges, nation);
    case 5:
        // With a nation given, both codes are tried within it before the caller drops the nation.
        // A plane with code 26 of nation 0 and code 28 of nation 2 thus gets the code 28 record
        // for nation 2.
        if (const LoadoutRecord* found = FirstWith(plane, LoadoutCode::TargetKind5, nation)) {
            return found;
        }
        return FirstWith(plane, LoadoutCode::Bridges, nation);
    default:
        return nullptr;
    }
}

// True in one case of three; one draw.
bool OneInThree() { return CrtRand() % 3 == 0; }

}  // namespace

bool IsFighterLoadoutCode(int32_t code) {
    switch (code) {
    case LoadoutCode::FighterRockets:
    case LoadoutCode::FighterGuns:
    case LoadoutCode::Interceptor:
    case LoadoutCode::FighterBombs:
    case LoadoutCode::FighterLightBombs:
    case LoadoutCode::FighterHeavyBombs:
    case LoadoutCode::FighterRange:
        return true;
    default:
        return false;
    }
}

const LoadoutRecord* FindLoadout32(const LoadoutRecord* record) {
    if (!record) return record;
    const LoadoutRecord* found = FirstWith(record->plane, LoadoutCode::NoAttackLoad);
    return found ? found : record;
}

const LoadoutRecord* FindBombLoadout(const LoadoutRecord* record) {
    if (!record) return record;
    // The order of the codes outweighs the order of the table: a plane listed with code 14 first
    // and code 1 later gets the code 1 record. The flight's present code has no preference, so a
    // code 16 record gives way to code 14 when the plane has it and neither 35 nor 1.
    static const int32_t kCodes[] = {LoadoutCode::CarrierBombs,      LoadoutCode::LevelBombs,
                                     LoadoutCode::FighterBombs,      LoadoutCode::FighterHeavyBombs,
                                     LoadoutCode::FighterLightBombs, LoadoutCode::FighterRockets};
    for (int32_t code : kCodes) {
        if (const LoadoutRecord* found = FirstWith(record->plane, code)) return found;
    }
    return record;
}

const LoadoutRecord* FindTargetLoadout(const LoadoutRecord* record, int32_t targetKind) {
    if (!record) return record;
    if (const LoadoutRecord* found = FindForTarget(record->plane, targetKind, kAnyNation)) {
        return found;
    }
    return FindBombLoadout(record);
}

const LoadoutRecord* FindTargetLoadoutVariant(const LoadoutRecord* record, int32_t nation,
                                              int32_t targetKind) {
    if (!record) return record;
    // A nation of -1 would match every record; no record carries it.
    if (nation != kAnyNation) {
        if (const LoadoutRecord* found = FindForTarget(record->plane, targetKind, nation)) {
            return found;
        }
    }
    return FindTargetLoadout(record, targetKind);
}

const LoadoutRecord* FindLoadout8(const LoadoutRecord* record, int32_t targetKind) {
    if (!record) return record;
    if (const LoadoutRecord* found = FirstWith(record->plane, LoadoutCode::BomberVsVehicles)) {
        return found;
    }
    return FindTargetLoadout(record, targetKind);
}

const LoadoutRecord* FindDropTankLoadout(const LoadoutRecord* record) {
    if (!record || record->code != LoadoutCode::FighterGuns) return record;
    const LoadoutRecord* found = FirstWith(record->plane, LoadoutCode::FighterDropTank);
    return found ? found : record;
}

const LoadoutRecord* PickLoadout13(const LoadoutRecord* record) {
    if (!record) return record;
    // The draw comes before the count, so a plane without code 13 uses up a random number too.
    // Moving it would change the numbers that later draws get.
    if (!OneInThree()) return record;
    int count = 0;
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        if ((*entry)->code == LoadoutCode::Interceptor && SamePlane(*entry, record->plane)) ++count;
    }
    if (count == 0) return record;
    // The count is at least 1 here, which the remainder needs; it gives a pick from 0 to count -
    // 1.
    int pick = CrtRand() % count;
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        // The pick goes down only at a matching record, because && stops at the first false test.
        // With count 3 and pick 1 the first match sees 1 and is passed over, the second sees 0 and
        // is returned.
        if ((*entry)->code == LoadoutCode::Interceptor && SamePlane(*entry, record->plane) &&
            pick-- == 0) {
            return *entry;
        }
    }
    return record;
}

const LoadoutRecord* FindTorpedoLoadout(const LoadoutRecord* record, bool always) {
    if (!record) return record;
    // With 'always' set no number is drawn, as && stops before the call. Without it the draw is
    // made even for a plane that has no torpedo load.
    if (!always && !OneInThree()) return record;
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        int32_t code = (*entry)->code;
        // Both codes are sought in one scan, so the record that stands first in the table wins,
        // whichever of the two it has.
        if ((code == LoadoutCode::CarrierTorpedo || code == LoadoutCode::LandTorpedo) &&
            SamePlane(*entry, record->plane)) {
            return *entry;
        }
    }
    return record;
}

// The key is compared with case here, unlike in FindPlaneRecord, so 0 can also mean a different
// spelling.
int32_t GetPlaneSide(const char* plane) {
    if (!plane) return 0;
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        if (SamePlane(*entry, plane)) return (*entry)->side;
    }
    return 0;
}

const LoadoutRecord* FindPlaneRecord(const char* name) {
    if (!name) return nullptr;
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        if (ascii::EqualNoCase((*entry)->plane, name)) return *entry;
    }
    return nullptr;
}

const LoadoutRecord* PlaneRecordOrStop(const char* name) {
    if (const LoadoutRecord* found = LookupPlane(name, true)) return found;
    std::string message = "Cannot find plane ";
    message += name ? name : "";
    message += "\n";
    LogText(message.c_str());
    // No return follows, so this function relies on FatalError ending the run and not coming back.
    FatalError();
}
