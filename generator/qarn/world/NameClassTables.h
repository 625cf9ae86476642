// Qarn's own name-class tests (see common/campaign/NameTests.h for the rule
// and for IsShip, IsTank and IsWarship, which Vusk shares), the flight-size
// cap and the path form that campaign paths are matched in.
#pragma once

#include "common/campaign/NameTests.h"

#include <cstdint>

bool IsLandingCraft(const char* text);     // 4 names
bool IsCarrier(const char* text);          // 13 names
bool IsEscortCarrier(const char* text);    // 3 names, all carriers
bool IsRoyalNavyCarrier(const char* text); // HMSIllustriousCV
bool IsUSCarrier(const char* text);        // 8 names
// Aircraft whose skill the mission writer caps at MaxBomberSkill (47 names).
bool IsBomberSkillPlane(const char* text);

// A flight of a unit whose name holds "CVE" has at most 4 planes, any other
// at most 9. Changes 'planes' and returns it.
int32_t CapFlightSize(const char* unitName, int32_t& planes);

// Every letter to lower case and every backslash after the first character
// to a slash, in place.
void LowerCasePath(char* text);
