/*
 * Finds a squad for a request and hands out its next wing name. Searches come in two strengths:
 * Fits wants the exact side and kind, Serves also wants a wing left and lets kind 0 stand in. The
 * side-and-kind overloads wrap their arguments in a SquadRequest, so one set of loops does the
 * work. ResetUsage frees the wings for a new mission; after that a search gives the index for
 * GiveWing. Indexes are not checked, so a -1 must be caught before that call.
 */
#include "common/campaign/WingRegistry.h"

#include "platform/CrtRand.h"

#include <cstring>

namespace {

// A null name becomes empty; a long one is cut to 31 characters, leaving room for the terminator.
void CopyName(char (&target)[SquadRecord::kMaxName + 1], const char* name) {
    std::size_t n = name ? std::strlen(name) : 0;
    if (n > SquadRecord::kMaxName) n = SquadRecord::kMaxName;
    if (n) std::memcpy(target, name, n);
    target[n] = '\0';
}

}  // namespace

SquadRecord::SquadRecord(const char* squadName, int32_t squadKind, int32_t squadSide)
    : SquadRecord(squadName, squadKind, squadSide, squadSide == 1 ? 0 : 1) {}

SquadRecord::SquadRecord(const char* squadName, int32_t squadKind, int32_t squadSide, int32_t squadNation)
    : kind(squadKind), side(squadSide), nation(squadNation) {
    CopyName(name, squadName);
}

const char* WingSuffix(int32_t usedWings) {
    static const char* const kSuffixes[WingRegistry::kWingsPerSquad] = {
        "00", "01", "02", "03", "10", "11", "12", "13", "20", "21", "22", "23", "30", "31", "32", "33"};
    // With 5 wings used the next suffix is "11"; with all 16 used it is empty.
    if (usedWings < 0 || usedWings >= WingRegistry::kWingsPerSquad) return "";
    return kSuffixes[usedWings];
}

bool WingRegistry::Add(std::unique_ptr<SquadRecord> squad) {
    // The registry owns the squad once it is entered; a refused one is freed with the argument.
    if (!squad || Full()) return false;
    squads_.push_back(std::move(squad));
    return true;
}

void WingRegistry::ResetUsage() {
    cursor_ = 0;
    for (auto& squad : squads_) squad->usedWings = 0;
}

void WingRegistry::Clear() { squads_.clear(); }

int32_t WingRegistry::CountSquads(int32_t side, int32_t kind) const { return CountSquads(SquadRequest{side, kind}); }

int32_t WingRegistry::SquadIndex(int32_t side, int32_t kind, int32_t k) const {
    return SquadIndex(SquadRequest{side, kind}, k);
}

bool WingRegistry::Serves(int32_t i, int32_t side, int32_t kind) const { return Serves(i, SquadRequest{side, kind}); }

int32_t WingRegistry::FirstServing(int32_t from, int32_t side, int32_t kind) const {
    return FirstServing(from, SquadRequest{side, kind});
}

namespace {

// The name and nation tests of a request.
bool PassesTests(const SquadRecord& squad, const SquadRequest& request) {
    if (request.otherName && std::strcmp(squad.name, request.otherName) == 0) return false;
    return !request.byNation || squad.nation == request.nation;
}

}  // namespace

bool WingRegistry::Fits(int32_t i, const SquadRequest& request) const {
    const SquadRecord& squad = At(i);
    return squad.side == request.side && squad.kind == request.kind && PassesTests(squad, request);
}

bool WingRegistry::Serves(int32_t i, const SquadRequest& request) const {
    const SquadRecord& squad = At(i);
    return squad.side == request.side && squad.usedWings < kWingsPerSquad &&
           (squad.kind == request.kind || squad.kind == 0) && PassesTests(squad, request);
}

int32_t WingRegistry::CountSquads(const SquadRequest& request) const {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (Fits(i, request)) ++n;
    }
    return n;
}

int32_t WingRegistry::SquadIndex(const SquadRequest& request, int32_t k) const {
    int32_t seen = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!Fits(i, request)) continue;
        if (seen == k) return i;
        ++seen;
    }
    return 0;
}

int32_t WingRegistry::FirstServing(int32_t from, const SquadRequest& request) const {
    // A negative start counts as 0, so a -1 from an earlier search begins at the front.
    for (int32_t i = from < 0 ? 0 : from; i < Count(); ++i) {
        if (Serves(i, request)) return i;
    }
    return -1;
}

int32_t WingRegistry::RandomServing(const SquadRequest& request) const {
    // Counting ignores used wings, so the drawn squad may be spent: with fits at 1, 4 and 6, a
    // draw of 1 starts at 4 and can move on to 6 or a kind-0 squad, never back to 1.
    const int32_t n = CountSquads(request);
    const int32_t r = n > 0 ? CrtRand() % n : 0;
    return FirstServing(SquadIndex(request, r), request);
}

int32_t WingRegistry::FirstNamed(int32_t side, const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const SquadRecord& squad = At(i);
        if (squad.side == side && squad.usedWings < kWingsPerSquad && std::strcmp(squad.name, name) == 0) return i;
    }
    return -1;
}

std::string WingRegistry::GiveWing(int32_t i) {
    SquadRecord& squad = At(i);
    std::string wing = squad.name;
    // The suffix is taken before the count rises, so the first wing ends in "00". The squad must
    // still have a wing left.
    wing += WingSuffix(squad.usedWings);
    ++squad.usedWings;
    cursor_ = i;
    return wing;
}
