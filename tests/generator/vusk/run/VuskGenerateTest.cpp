// The built program generating missions on a copy of the sample server
// folder, as the dedicated server runs it between two missions.
#include "fixtures/RunProgram.h"
#include "fixtures/SampleServer.h"
#include "fixtures/VuskFixture.h"

#include "TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kBriefingSuffixes[] = {"", "_ru", "_fr", "_de", "_cs", "_pl", "_hu"};

// The files one generated mission leaves in its campaign folder.
void ExpectMissionFiles(const ServerCopy& server, const std::string& folder, const std::string& name) {
    const std::string mission = server.Read(folder + name + ".mis");
    EXPECT_TRUE(AllLinesEndInCrLf(mission)) << name;
    EXPECT_EQ(mission.compare(0, 8, "[MAIN]\r\n"), 0);
    EXPECT_NE(mission.find("[FrontMarker]"), std::string::npos) << "written to its end";
    for (const char* suffix : kBriefingSuffixes) {
        const std::string briefing = server.Read(folder + name + suffix + ".properties");
        EXPECT_EQ(briefing.compare(0, 5 + name.size(), "Name " + name), 0) << suffix;
        EXPECT_NE(briefing.find("</ARMY>\r\n\r\n"), std::string::npos) << suffix;
    }
}

TEST(VuskGenerate, LandCampaign) {
    ServerCopy server;
    const std::string before = server.Read("land/conf.dat");
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    EXPECT_FALSE(server.Exists("land/Vusk.log")) << server.Read("land/Vusk.log");
    ExpectMissionFiles(server, "land/", "VK(462)01");
    EXPECT_EQ(ConfMissionList(server.Read("land/conf.dat")), "VK(462)01.mis\n");
    EXPECT_EQ(server.Read("NewConf.dat"), server.Read("land/conf.dat"));
    for (const char* file : {"History.dat", "Losses.dat", "Casualties.dat"}) {
        EXPECT_TRUE(server.Exists(std::string("land/") + file)) << file;
    }
    for (const char* suffix : {"", "_ru", "_fr", "_de", "_cs", "_pl", "_hu"}) {
        EXPECT_TRUE(server.Exists(std::string("Situation") + suffix + ".txt")) << suffix;
    }
    // The Russian briefing comes from the Russian message file, escaped.
    EXPECT_NE(server.Read("land/VK(462)01_ru.properties").find("Short \\u0421\\u043B"), std::string::npos);
    EXPECT_NE(server.Read("land/VK(462)01.properties").find("Short Next sortie of the campaign"), std::string::npos);

    // The next run adds the next mission of the same day.
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    ExpectMissionFiles(server, "land/", "VK(462)02");
    EXPECT_EQ(ConfMissionList(server.Read("land/conf.dat")), "VK(462)01.mis\nVK(462)02.mis\n");
    EXPECT_NE(before, server.Read("land/conf.dat"));
}

TEST(VuskGenerate, CarrierCampaign) {
    ServerCopy server;
    ASSERT_EQ(server.Generate("carrier/conf.dat"), 0);
    EXPECT_FALSE(server.Exists("carrier/Vusk.log")) << server.Read("carrier/Vusk.log");
    ExpectMissionFiles(server, "carrier/", "VK(791)01");
    EXPECT_EQ(ConfMissionList(server.Read("carrier/conf.dat")), "VK(791)01.mis\n");
    const std::string status = Lf(server.Read("carrier/Status.dat"));
    EXPECT_EQ(status.compare(0, 5, "Red: "), 0) << status;
    EXPECT_NE(status, "Red: 100.000000 100.000000 Blue: 100.000000 100.000000\n") << "the fleets used fuel";
    const std::string mission = server.Read("carrier/VK(791)01.mis");
    EXPECT_NE(mission.find("Ships.USSEssexCV9"), std::string::npos);
    EXPECT_NE(mission.find("Class air.SBD_3"), std::string::npos);
}

// The same seed and clock give the same mission, byte for byte.
TEST(VuskGenerate, Reproducible) {
    ServerCopy first, second;
    for (const char* conf : {"land/conf.dat", "carrier/conf.dat"}) {
        ASSERT_EQ(first.Generate(conf), 0);
        ASSERT_EQ(second.Generate(conf), 0);
    }
    for (const char* file : {"land/VK(462)01.mis", "land/VK(462)01.properties", "land/VK(462)01_ru.properties",
                             "land/conf.dat", "land/Casualties.dat", "carrier/VK(791)01.mis",
                             "carrier/VK(791)01_de.properties", "carrier/Status.dat"}) {
        EXPECT_EQ(first.Read(file), second.Read(file)) << file;
        EXPECT_FALSE(first.Read(file).empty()) << file;
    }
}

// The last mission of the last day: conf.dat says the campaign is complete,
// and the situation text closes it.
TEST(VuskGenerate, LastMissionOfTheCampaign) {
    ServerCopy server;
    std::string conf = Lf(server.Read("land/conf.dat"));
    std::string list;
    for (int i = 1; i <= 10; ++i) list += "VK(462)" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".mis\n";
    conf.replace(conf.find("[$missions]\n") + 12, 0, list);
    server.Write("land/conf.dat", conf);
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    const std::string rewritten = Lf(server.Read("land/conf.dat"));
    EXPECT_NE(rewritten.find("  complete 1\n[$missions]\n"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("VK(462)11.mis\n[$locale]"), std::string::npos);
    EXPECT_NE(server.Read("land/VK(462)11.properties").find("last mission of the campaign"), std::string::npos);
}

// A run that stops with a failure leaves conf.dat as it was.
TEST(VuskGenerate, FailureLeavesConfAlone) {
    ServerCopy server;
    // No operation allowed: no target left.
    const std::string database = Lf(server.Read("desert.txt"));
    server.Write("desert.txt", database.substr(0, database.find("oRedSoft")));
    const std::string before = server.Read("land/conf.dat");
    EXPECT_EQ(server.Generate("land/conf.dat"), -103 & 0xFF);
    EXPECT_EQ(Lf(server.Read("land/Vusk.log")), "Suicide is painless...\n");
    EXPECT_EQ(server.Read("land/conf.dat"), before);
    EXPECT_FALSE(server.Exists("land/VK(462)01.mis"));
}

// A campaign day outside the calendar (here written with the whole year) is
// refused before anything is read or written: closed into History.dat, such
// a day would stop every later run of the campaign. Both modes refuse it.
TEST(VuskGenerate, DayOutsideTheCalendarIsRefused) {
    ServerCopy server;
    std::string conf = Lf(server.Read("land/conf.dat"));
    conf.replace(conf.find("20615\n20616\n20617\n"), 18, "19420615\n19420616\n");
    server.Write("land/conf.dat", conf);
    EXPECT_EQ(server.Generate("land/conf.dat"), 0);
    EXPECT_EQ(Lf(server.Read("land/Vusk.log")), "Wrong date in conf.dat: 19420615\n");
    EXPECT_EQ(Lf(server.Read("land/conf.dat")), conf);
    EXPECT_FALSE(server.Exists("land/History.dat"));
    EXPECT_FALSE(server.Exists("land/VK(462)01.mis"));

    conf.replace(conf.find("[$missions]\n") + 12, 0, "VK(462)01.mis\n");
    server.Write("land/conf.dat", conf);
    server.Write("land/Vusk.log", "");
    EXPECT_EQ(server.Debrief("land/conf.dat"), 0);
    EXPECT_EQ(Lf(server.Read("land/Vusk.log")), "Wrong date in conf.dat: 19420615\n");
}

// Killed at any moment, a run leaves conf.dat wholly old or wholly new.
TEST(VuskGenerate, KilledRunLeavesConfWhole) {
    ServerCopy reference;
    const std::string old = reference.Read("land/conf.dat");
    ASSERT_EQ(reference.Generate("land/conf.dat"), 0);
    const std::string updated = reference.Read("land/conf.dat");
    int sawOld = 0, sawNew = 0;
    for (int delay = 0; delay < 160000; delay += 8000) {
        ServerCopy server;
        RunProgramKilled(VUSK_PROGRAM, server.dir.Path(), {"land/conf.dat"}, delay);
        const std::string conf = server.Read("land/conf.dat");
        EXPECT_TRUE(conf == old || conf == updated) << "after " << delay << " us:\n" << conf;
        (conf == old ? sawOld : sawNew) += 1;
    }
    EXPECT_GT(sawOld, 0) << "some runs were stopped early";
    EXPECT_EQ(sawOld + sawNew, 20);
}

}  // namespace
