// The order of battle of a run: the squads that may fly in the mission being
// built, in order of entry, and the wing names they hand out.
//
// A wing name is a squad's name followed by one of sixteen suffixes, "00" to
// "33": squadron (0 to 3) and flight within it (0 to 3). A squad gives each
// suffix once per mission, in order, so at most sixteen wings.
//
// Every search runs from a lower index to a higher one and takes the first
// squad that fits. A squad *serves* a request of a side and kind when its
// side is that side, it has a wing left, and its kind is that kind or 0 (a
// squad of kind 0 flies any role).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Vusk's regiments call the kind their wingType and the used wings their
// wingsInUse.
struct SquadRecord {
    static constexpr int kMaxName = 31;

    char name[kMaxName + 1];  // compared exactly, case included
    int32_t kind;             // role code; 0 serves any role
    int32_t side;             // 1 or 2
    int32_t nation;           // the unit's nation, where a program keeps one
    int32_t usedWings = 0;    // wings given for the mission, 0 to 16

    // Nation 0 for side 1, else 1. A name longer than kMaxName is cut; the
    // readers refuse such names before they get here.
    SquadRecord(const char* name, int32_t kind, int32_t side);
    SquadRecord(const char* name, int32_t kind, int32_t side, int32_t nation);
};

// The suffix of a squad's next wing: "00" "01" "02" "03" "10" ... "33" (the
// WingSuffixes in order).
const char* WingSuffix(int32_t usedWings);

// What a search asks of a squad: its side and kind, and for the narrower forms
// a name it must not have and a nation it must have.
struct SquadRequest {
    int32_t side;
    int32_t kind;
    const char* otherName = nullptr;  // null: any name
    bool byNation = false;
    int32_t nation = 0;
};

class WingRegistry {
public:
    static constexpr int kCapacity = 300;
    static constexpr int kWingsPerSquad = 16;

    int32_t Count() const { return static_cast<int32_t>(squads_.size()); }
    int32_t Cursor() const { return cursor_; }
    bool Full() const { return Count() >= kCapacity; }
    SquadRecord& At(int32_t i) { return *squads_[static_cast<std::size_t>(i)]; }
    const SquadRecord& At(int32_t i) const { return *squads_[static_cast<std::size_t>(i)]; }

    // Enters a squad at index Count(). False, with nothing entered, when the
    // registry is full.
    bool Add(std::unique_ptr<SquadRecord> squad);

    // Cursor 0 and every squad's wings free again; the squads stay.
    void ResetUsage();
    // Frees every squad: the count is 0, the cursor keeps its value.
    void Clear();

    // Squads whose side and kind equal the arguments (a kind-0 squad counts
    // only when kind 0 is asked for); wings left play no part.
    int32_t CountSquads(int32_t side, int32_t kind) const;
    // The index of the k-th (from 0) such squad; 0 when there are fewer, so
    // that a missing squad and the squad at index 0 give the same result.
    int32_t SquadIndex(int32_t side, int32_t kind, int32_t k) const;

    bool Serves(int32_t i, int32_t side, int32_t kind) const;
    // The first squad from index 'from' on that serves; -1 when none. The
    // search does not go round to index 0.
    int32_t FirstServing(int32_t from, int32_t side, int32_t kind) const;

    // The same for a request: a squad *fits* when its side and kind are the
    // request's (and its name and nation pass the request's tests); it
    // *serves* when it also has a wing left, a kind-0 squad serving any kind.
    bool Fits(int32_t i, const SquadRequest& request) const;
    bool Serves(int32_t i, const SquadRequest& request) const;
    int32_t CountSquads(const SquadRequest& request) const;
    int32_t SquadIndex(const SquadRequest& request, int32_t k) const;
    int32_t FirstServing(int32_t from, const SquadRequest& request) const;
    // The first serving squad from the one chosen at random among those that
    // fit: one draw when some fit; without any, no draw and the search starts
    // at index 0. -1 when none serves.
    int32_t RandomServing(const SquadRequest& request) const;

    // The first squad of the side with a wing left whose name is 'name'
    // (kind plays no part); -1 when none.
    int32_t FirstNamed(int32_t side, const char* name) const;

    // Hands out the next wing of squad i: its name and suffix. The squad has
    // one wing fewer and the cursor moves to it.
    std::string GiveWing(int32_t i);

private:
    std::vector<std::unique_ptr<SquadRecord>> squads_;
    int32_t cursor_ = 0;
};
