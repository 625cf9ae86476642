// Aircraft classes: which families of objectives a plane may be given.
//
// AircraftClass is a bit set; 0 closes every gated family.
//   1  scrambles, reconnaissance and damage assessment
//   2  defend, bomb and patrol objectives, free hunts, escorts and intercepts
//   4  attacks on soft targets, airfields and ground installations
//   8  attacks on armour (Europe)
//   16 attacks on bridges and ships (and in the Pacific armour, carriers, ...)
//   32 point-defence interceptor
//   64 carrier plane
//
// A career's data file "Qarn\classes<career id>.dat" can class a plane key
// with a line "<plane> <word>"; the built-in table answers otherwise.
#pragma once

#include <cstdint>

namespace AircraftClassBit {
enum : int32_t {
    Scramble = 1,
    AirToAir = 2,
    SoftTargets = 4,
    Armour = 8,
    BridgesAndShips = 16,
    PointDefence = 32,
    Carrier = 64,
};
}  // namespace AircraftClassBit

// The class of a plane key from the career's data file, else the built-in
// table; 0 when neither knows it. An answer of the file is kept for the run
// and served again for the same key without reading the file.
int32_t GetPlaneClass(const char* plane, const char* careerId);

// The class that the career's data file gives the key (case ignored): the
// first line naming it with one of the class words "FIGHTER", "LIGHT", "TANK",
// "GROUND", "JABO", "ALL" and their "_N" forms. 0 when the file is missing,
// does not name it, or a line with fewer than two words comes first.
int32_t ReadClassOverride(const char* plane, const char* careerId);

// The class of the key in the built-in table alone (exact keys and prefixes,
// case distinct, first match wins).
int32_t BuiltInPlaneClass(const char* plane);

// Forgets the kept answer; a run starts without one.
void ClearPlaneClassCache();
