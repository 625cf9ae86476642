// Qarn tests: a fresh working folder and the run's globals at their start
// values (nation, language, settings, message table, plane lookup, random
// sequence).
#pragma once

#include "InWorkFolder.h"

#include <cstdint>
#include <string>

class QarnTest : public InWorkFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // "Qarn.log" with CR LF read as LF.
    std::string Log() const;
    // A file of the working folder with CR LF read as LF.
    std::string ReadLf(const std::string& name) const;
};

// The text with every CR LF turned into LF.
std::string Lf(const std::string& text);

// Random draws: seed the run's sequence, do something, then ask how many
// numbers it drew (up to 1000).
void SeedDraws(uint32_t seed);
int DrawsSince(uint32_t seed);

// A stand-in for the active loadout table: the plane keys given, in order.
void UseTestPlanes(std::initializer_list<const char*> keys);
