// Vusk tests: a fresh working folder, the run's globals at their start values
// (conf.dat record, message table, loadout table, wing registry) and the run
// log in the working folder.
#pragma once

#include "InWorkFolder.h"

#include "vusk/ServerConf.h"

#include <gtest/gtest.h>

#include <string>

class VuskTest : public InWorkFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // "Vusk.log" of the working folder (or of a campaign folder "camp/")
    // with CR LF read as LF.
    std::string Log(const std::string& folder = "") const;
    // A file with CR LF read as LF.
    std::string ReadLf(const std::string& name) const;

    // Writes 'name' and reads it with ReadServerConf.
    void ReadConf(const std::string& text, ConfForm form = ConfForm::Generate, const std::string& name = "conf.dat");
    // An English message file of the prefix "US_" with the given lines.
    void WriteMessages(const std::string& lines = "<June> <June>\n");
};

// The text with every CR LF turned into LF.
std::string Lf(const std::string& text);

// Linux sees the low 8 bits of an exit code.
inline ::testing::ExitedWithCode ExitCode(int code) { return ::testing::ExitedWithCode(code & 0xFF); }
