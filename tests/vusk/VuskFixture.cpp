/*
 * Resets the process-wide tables before a test and empties messages and wings after it, so loaded
 * data does not carry over. The helpers write input through dir. Output is read back with LF line
 * ends, so expected strings need no CR.
 */
#include "VuskFixture.h"

#include "vusk/LoadoutTable.h"
#include "vusk/MessageTable.h"
#include "vusk/Regiments.h"
#include "vusk/VuskLog.h"

#include "platform/PathResolve.h"

#include <cstdio>

std::string Lf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR not followed by LF stays, even at the end: "a\r\r\nb" gives "a\r\nb".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

void VuskTest::SetUp() {
    InWorkFolder::SetUp();
    TheConf = ServerConf();
    mp::Messages.Free();
    mp::Messages.SetPrefix("");
    mp::Messages.SetPacific(false);
    mp::Wings.ResetUsage();
    mp::Wings.Clear();
    mp::BuildEuropeLoadoutTable();
    mp::InstallRunLog();
    mp::SetLogFolder("");
}

void VuskTest::TearDown() {
    mp::Wings.Clear();
    mp::Messages.Free();
    InWorkFolder::TearDown();
}

std::string VuskTest::Log(const std::string& folder) const { return ReadLf(folder + "Vusk.log"); }

std::string VuskTest::ReadLf(const std::string& name) const { return Lf(dir.Read(name)); }

void VuskTest::ReadConf(const std::string& text, ConfForm form, const std::string& name) {
    dir.Write(name, text);
    std::FILE* file = platform::OpenFile(name.c_str(), "rb");
    // On failure this leaves only ReadConf; the calling test runs on.
    ASSERT_NE(file, nullptr);
    ReadServerConf(file, form);
}

void VuskTest::WriteMessages(const std::string& lines) { dir.Write("Vusk/US_MessageEn.dat", lines); }
