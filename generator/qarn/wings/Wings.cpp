/*
 * Hands out wing names, each a squad's name plus a suffix chosen by its usedWings, from the one
 * shared registry. The getters describe the squad they want or name it, let the registry pick an
 * index, and pass that to Give, which logs and takes the wing. The counting and index functions
 * build the same requests but give nothing. Squads must be entered before PlayerWing or
 * MarkSquadWings is called, since these set usedWings only on squads already there.
 */
#include "qarn/wings/Wings.h"

#include "common/run/RunLog.h"

#include <cstring>
#include <string>

WingRegistry Wings;

namespace {

// The wing of squad i: its name and its next suffix.
std::string NextWingName(const SquadRecord& squad) { return std::string(squad.name) + WingSuffix(squad.usedWings); }

// Gives squad i's next wing into the operation's buffer after logging
// "<label> <name> <wings given> <suffix>" or, indexed,
// "<label>#<index> <name> <wings given> <suffix>". Null for i = -1.
const char* Give(std::string& buffer, int32_t i, const char* label, bool indexed) {
    // Lets callers pass a search result on unchecked; a failed search comes out as null and logs
    // nothing here.
    if (i < 0) return nullptr;
    const SquadRecord& squad = Wings.At(i);
    if (indexed) {
        // Logged before GiveWing, so the line shows the count and suffix of the wing about to be
        // given.
        LogFormat("%s#%d %s %d %s\n", label, static_cast<int>(i), squad.name, static_cast<int>(squad.usedWings),
                  WingSuffix(squad.usedWings));
    } else {
        LogFormat("%s %s %d %s\n", label, squad.name, static_cast<int>(squad.usedWings), WingSuffix(squad.usedWings));
    }
    buffer = Wings.GiveWing(i);
    return buffer.c_str();
}

SquadRequest Except(int32_t side, int32_t kind, const char* other) {
    SquadRequest request{side, kind};
    // A null name becomes an empty string, so no null goes into the request.
    request.otherName = other ? other : "";
    return request;
}

SquadRequest FlaggedExcept(int32_t side, int32_t kind, int32_t nation, const char* other) {
    SquadRequest request = Except(side, kind, other);
    request.byNation = true;
    request.nation = nation;
    return request;
}

}  // namespace

void EnterSquad(std::unique_ptr<SquadRecord> squad) {
    // Ownership moves to the registry. Repeated names are not checked here, and PlayerWing later
    // takes the first match.
    if (Wings.Add(std::move(squad))) return;
    LogFormat("Maximum %d squads allowed\n", WingRegistry::kCapacity);
    FatalError();
}

const char* GetWing(int32_t side, int32_t kind) {
    static std::string wing;
    return Give(wing, Wings.RandomServing(SquadRequest{side, kind}), "GetWing(f,w):", false);
}

const char* GetOldWing(int32_t side, int32_t kind) {
    static std::string wing;
    const int32_t i = Wings.FirstServing(Wings.Cursor(), side, kind);
    // The fallback's name lives in GetWing's buffer, so the next GetWing call overwrites it.
    if (i < 0) return GetWing(side, kind);
    return Give(wing, i, "GetOldWing(f,w):", true);
}

const char* GetWingExcept(int32_t side, int32_t kind, const char* other) {
    static std::string wing;
    const int32_t i = Wings.RandomServing(Except(side, kind, other));
    if (i < 0) {
        LogText("Can't find a wing\n");
        return nullptr;
    }
    return Give(wing, i, "GetWing(f,w,s):", true);
}

const char* GetFlaggedWingExcept(int32_t side, int32_t kind, int32_t nation, const char* other) {
    static std::string wing;
    const int32_t i = Wings.RandomServing(FlaggedExcept(side, kind, nation, other));
    // Drops the nation but still shuts out the other squad. The name then lives in GetWingExcept's
    // buffer.
    if (i < 0) return GetWingExcept(side, kind, other);
    return Give(wing, i, "GetWing(f,w):", false);
}

const char* GetSquadWing(int32_t side, const char* name) {
    static std::string wing;
    return Give(wing, Wings.FirstNamed(side, name), "GetWing(f,s):", false);
}

const char* TestWing(int32_t side, const char* name) {
    static std::string wing;
    const int32_t i = Wings.FirstNamed(side, name);
    if (i < 0) return nullptr;
    const SquadRecord& squad = Wings.At(i);
    LogFormat("TestWing(f,s): %s %d %s\n", squad.name, static_cast<int>(squad.usedWings), WingSuffix(squad.usedWings));
    // Builds the name without GiveWing, so usedWings stays as it is and the wing can still be
    // given.
    wing = NextWingName(squad);
    return wing.c_str();
}

const char* FindSquad(int32_t side, const char* name, bool carrier, bool fighter) {
    // Carrier is tested first, so a carrier fighter asks for kind 5, not 4.
    const int32_t kind = carrier ? 5 : fighter ? 4 : 1;
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < Wings.Count(); ++i) {
        const SquadRecord& squad = Wings.At(i);
        // With "USN_VF_10A" wanted, any squad of the right side and kind beginning "USN" will do.
        // A wanted name shorter than three characters has to match in full, as the comparison
        // includes its end. The result points at the squad's own name, not a copy.
        if (squad.side == side && squad.kind == kind && std::strncmp(squad.name, wanted, 3) == 0) return squad.name;
    }
    for (int32_t wantedKind : {kind, 0}) {
        for (int32_t i = 0; i < Wings.Count(); ++i) {
            const SquadRecord& squad = Wings.At(i);
            if (squad.side == side && squad.kind == wantedKind) return squad.name;
        }
    }
    return nullptr;
}

void MarkSquadWings(const char* name) {
    for (int32_t i = 0; i < Wings.Count(); ++i) {
        SquadRecord& squad = Wings.At(i);
        // Touches every squad of the name, where PlayerWing stops at the first. A null name puts
        // all squads at 4.
        squad.usedWings = name && std::strcmp(squad.name, name) == 0 ? 0 : 4;
    }
}

void PlayerWing(const char* name, int32_t squadronNumber) {
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < Wings.Count(); ++i) {
        SquadRecord& squad = Wings.At(i);
        if (std::strcmp(squad.name, wanted) != 0) continue;
        // Four wings go to each squadron number, so number 2 sets usedWings to 8 and skips the
        // eight wings before it.
        squad.usedWings = 4 * squadronNumber;
        LogText("\nPlayerWing found:");
        LogText(wanted);
        LogText(" \n");
        return;
    }
    LogText(wanted);
    LogText(" - PlayerWing not found\n");
    FatalError();
}

int32_t CountSquads(int32_t side, int32_t kind) { return Wings.CountSquads(SquadRequest{side, kind}); }

int32_t CountSquadsExcept(int32_t side, int32_t kind, const char* other) {
    return Wings.CountSquads(Except(side, kind, other));
}

int32_t CountFlaggedSquadsExcept(int32_t side, int32_t kind, int32_t nation, const char* other) {
    return Wings.CountSquads(FlaggedExcept(side, kind, nation, other));
}

// Pass the same side and kind as to CountSquads, with k from 0 to the count less one. Check the
// count first, because a result of 0 can mean either the squad at index 0 or no squad.
int32_t SquadIndex(int32_t side, int32_t kind, int32_t k) { return Wings.SquadIndex(SquadRequest{side, kind}, k); }

int32_t SquadIndexExcept(int32_t side, int32_t kind, int32_t k, const char* other) {
    return Wings.SquadIndex(Except(side, kind, other), k);
}

int32_t FlaggedSquadIndexExcept(int32_t side, int32_t kind, int32_t nation, const char* other, int32_t k) {
    return Wings.SquadIndex(FlaggedExcept(side, kind, nation, other), k);
}
