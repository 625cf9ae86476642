// Tests of the simulator's object classes and aircraft keys by name.
//
// The generators know an object only by its class text ("ships.Ship$...",
// "vehicles.planes.Plane$...", "Ships.USSEssexCV9") or an aircraft key
// ("JU_88A4"). A test is true when the text contains one of the names of its
// table as a substring (case counts), searched in table order; a shorter name
// therefore also matches longer ones ("T34" matches "T34_85").
#pragma once

// What the class text of an aircraft begins with, its key after it.
inline constexpr char kPlaneClassPrefix[] = "vehicles.planes.Plane$";

// True when 'text' contains one of the names of 'table' (ended by null).
bool ContainsAnyName(const char* text, const char* const* table);

// The class text contains "Ship" ("Ships." moving groups included).
bool IsShip(const char* text);
// One of the 35 tank names.
bool IsTank(const char* text);
// One of the 30 warship names.
bool IsWarship(const char* text);
