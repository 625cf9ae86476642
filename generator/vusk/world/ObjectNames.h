// What Vusk reads from an object's class name. Every test is a
// case-sensitive substring test, searched in the order given.
#pragma once

#include <cstdint>

namespace mp {

// The class is anti-aircraft artillery: it contains "Flaq" or "Zenit" (not
// "Flak": "Artillery$Flak18_88mm" is no flak name here).
bool IsFlakName(const char* className);

// The class contains one of the ten carrier keys ("IJNAkagiCV", ...,
// "USSShamrockBayCVE84").
bool IsCarrier(const char* className);

// The ObjectKind by the first test that matches: "Wagon" or "Train", then
// "Armor" or a tank, "Ship", "Artillery", "Vehicle" or "vehicle", "Bridge",
// "Plane"; else Other.
int32_t ObjectKindOfName(const char* className);

}  // namespace mp
