// The flights that an element of an operation line flies in: N aircraft
// (0 to 39) of one plane become flights of at most four, in order.
//
// The sizes follow the AirIntensity setting (Low gives smaller formations,
// High larger ones), so their total is not always N; a size 0 is a flight not
// placed. Some counts have no sizes: SplitIntoWings then writes nothing at
// all, so a caller sets its sizes to 0 first; the six- and twelve-flight forms
// start from zeros themselves.
//
// The fighter pair: a plane of a fighter loadout code (10, 11, 13, 14, 15,
// 16, 21) of side 2, or in service after 1942-01-01, splits six as 4 + 2;
// any other plane as 3 + 3.
#pragma once

#include <cstdint>

struct LoadoutRecord;

// The Pacific task force splits alike but for High intensity with 2 or 3
// aircraft: one flight of 4 where Europe takes the fighter pair.
enum class SplitRule : uint8_t { Europe, Pacific };

// Up to three flights; nothing is written for N = 10, 11 and 13 or more
// (and 0).
void SplitIntoWings(int32_t (&w)[3], int32_t n, const LoadoutRecord& plane, SplitRule rule = SplitRule::Europe);
// Up to six flights, all six written (bomber and paratroop elements).
void SplitIntoSixWings(int32_t (&w)[6], int32_t n, const LoadoutRecord& plane, SplitRule rule = SplitRule::Europe);
// Up to twelve flights, all twelve written (heavy bomber elements).
void SplitIntoTwelveWings(int32_t (&w)[12], int32_t n, const LoadoutRecord& plane,
                          SplitRule rule = SplitRule::Europe);
