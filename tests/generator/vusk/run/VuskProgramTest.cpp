// The built program, run as the server runs it: a working folder with
// "conf.ini" and the message files, a campaign folder with "conf.dat".
#include "fixtures/RunProgram.h"
#include "fixtures/VuskFixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

const char kConf[] =
    "[$select]\n  CarrierBattle\n  AttackCarrier\n  nAttRedC: -1\n[$missions]\n[$locale]\n  AIskill 2\n[$data]\n"
    "  coral.txt\nlang English\n4\n10622\n10623\n[end]\n";

// A carrier battle in the Coral Sea with empty template missions: a
// database that reads without theatre data of the installation.
const char kCoral[] =
    "CoralSea\n[Forces]\nB1 1 RedBase 20000 20000\nF1 1 RedFleet 0 0\nB2 2 BlueBase 180000 180000\n"
    "F2 2 BlueFleet 0 0\n[Ships]\nRed: 60000 60000 45 Blue: 140000 140000 225\nUSSEssexCV9 1 30 0 0\n"
    "IJNAkagiCV 2 30 0 0\n[Schedule]\n10622 1\n[Planes]\n40 13 LI_2\n12 4 ME_323\n";
const char kCoralTemplate[] = "[MAIN]\n  MAP CoralSea/load.ini\n[Chiefs]\n[NStationary]\n";

// The exit code of the program run in 'folder' with these arguments, as
// the server reads it (on Linux its low 8 bits), its seed fixed.
int RunVusk(const std::string& folder, const std::vector<std::string>& args) {
    return RunProgramExitCode(VUSK_PROGRAM, folder, args);
}

std::vector<std::string> Words(int n) {
    std::vector<std::string> words;
    for (int i = 1; i <= n; ++i) words.push_back("w" + std::to_string(i));
    return words;
}

std::string MissionList(int n) {
    std::string list;
    for (int i = 1; i <= n; ++i) list += "VK(464)" + std::to_string(i) + ".mis\n";
    return list;
}

const char kDelete[] = "<delete>";

struct Case {
    const char* why;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // over the standard set; kDelete removes one
    std::string logFile;
    std::string log;
    int code;
    std::string newMission = "";  // the line a generated mission adds to conf.dat; empty: conf.dat stays
};

class VuskProgramTest : public VuskTest {
protected:
    void Check(const Case& c) {
        SCOPED_TRACE(c.why);
        testhost::TempDir folder;
        std::map<std::string, std::string> files = {
            {"conf.ini", "[Console]\r\neventlog=events.log\r\n"},
            {"Vusk/US_MessageEn.dat", "<June> <June>\n"},
            {"camp/conf.dat", kConf},
            {"camp/History.dat", "old"},
            {"coral.txt", kCoral},
            {"coralRed.mis", kCoralTemplate},
            {"coralBlue.mis", kCoralTemplate},
        };
        for (const auto& file : c.files) files[file.first] = file.second;
        for (const auto& file : files)
            if (file.second != kDelete) folder.Write(file.first, file.second);
        const std::string confBefore = folder.Read("camp/conf.dat");

        EXPECT_EQ(RunVusk(folder.Path(), c.args), WholeExitCode(c.code));
        EXPECT_EQ(Lf(folder.Read(c.logFile)), c.log);
        const std::string confPath = c.args.empty() ? "" : c.args.back();
        if (c.newMission.empty()) {
            EXPECT_EQ(folder.Read("camp/conf.dat"), confBefore) << "conf.dat is left as it was";
            EXPECT_FALSE(folder.Exists("NewConf.dat"));
        } else {
            const std::string conf = Lf(folder.Read(confPath));
            EXPECT_NE(conf.find(c.newMission + "\n[$locale]"), std::string::npos) << conf;
            EXPECT_EQ(folder.Read("NewConf.dat"), folder.Read(confPath));
            EXPECT_TRUE(folder.Exists(confPath.substr(0, confPath.size() - 8) + c.newMission));
        }
        const bool firstMission = c.newMission == "VK(464)01.mis";  // of the campaign in camp/
        EXPECT_EQ(folder.Exists("camp/History.dat"), !firstMission && files["camp/History.dat"] != kDelete)
            << "a new campaign's files go before its first mission";
    }
};

TEST_F(VuskProgramTest, CommandLines) {
    std::string twenty;
    for (const std::string& w : Words(20)) twenty += (twenty.empty() ? "" : " ") + w;
    const Case cases[] = {
        {"no arguments", {}, {}, "Vusk.log", "Wrong command line", 0},
        {"three words", {"a", "b", "c"}, {}, "Vusk.log", "Vusk: Wrong number of arguments\n", 0},
        {"nineteen words", Words(19), {}, "Vusk.log", "Vusk: Wrong number of arguments\n", 0},
        {"twenty words: the whole line follows", Words(20), {}, "Vusk.log", "Wrong command line" + twenty, 0},
        {"twenty-one words", Words(21), {}, "Vusk.log", "Wrong command line" + twenty + " w21", 0},
        {"a blank splits the path",
         {"debrief", "my camp/conf.dat"},
         {},
         "Vusk.log",
         "Vusk: Wrong number of arguments\n",
         0},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(VuskProgramTest, EarlyExits) {
    std::string manyMessages;
    for (int i = 0; i < 5000; ++i) manyMessages += "<k" + std::to_string(i) + "> <t>\n";
    const Case cases[] = {
        {"no conf.ini", {"camp/conf.dat"}, {{"conf.ini", kDelete}}, "Vusk.log", "Can't open conf.ini\n", 0},
        {"no eventlog= line, debrief mode too",
         {"debrief", "camp/conf.dat"},
         {{"conf.ini", "LOG=1\n"}},
         "Vusk.log",
         "Can't find eventlog= line in conf.ini\n",
         0},
        {"no conf.dat", {"camp/conf.dat"}, {{"camp/conf.dat", kDelete}}, "Vusk.log", "Can't open camp/conf.dat\n", 0},
        {"a path too short to name a folder", {"x.dat"}, {{"x.dat", kConf}}, "Vusk.log",
         "conf.dat path too short: x.dat\n", 0},
        {"not [$select]",
         {"camp/conf.dat"},
         {{"camp/conf.dat", "[select]\n"}},
         "camp/Vusk.log",
         "Expected [$select], received:[select]\n",
         0},
        {"no lang line",
         {"camp/conf.dat"},
         {{"camp/conf.dat", "[$select]\n[$missions]\n[$locale]\n[$data]\n  db.txt\nEnglish\n4\n10622\n[end]\n"}},
         "camp/Vusk.log",
         "Language settings not found in confXX.ini\nEnglish\n",
         0},
        {"no message file",
         {"camp/conf.dat"},
         {{"Vusk/US_MessageEn.dat", kDelete}},
         "camp/Vusk.log",
         "Can't open Message file Vusk\\US_MessageEn.dat\n",
         0},
        {"too many messages",
         {"camp/conf.dat"},
         {{"Vusk/US_MessageEn.dat", manyMessages}},
         "camp/Vusk.log",
         "Message file Vusk\\US_MessageEn.dat is too long",
         0},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(VuskProgramTest, RunsAsFarAsBuilt) {
    const std::string with99 = std::string("[$select]\n  CarrierBattle\n[$missions]\n") + MissionList(99) +
                               "[$locale]\n[$data]\n  coral.txt\nlang English\n4\n10622\n[end]\n";
    const Case cases[] = {
        {"generate: a new campaign", {"camp/conf.dat"}, {}, "camp/Vusk.log", "", 0, "VK(464)01.mis"},
        {"generate: the hundredth mission",
         {"camp/conf.dat"},
         {{"camp/conf.dat", with99}},
         "camp/Vusk.log",
         "",
         0,
         "VK(464)100.mis"},
        {"generate with conf.dat in the working folder", {"conf.dat"}, {{"conf.dat", kConf}}, "Vusk.log", "", 0,
         "VK(000)01.mis"},
        {"debrief with an empty mission list", {"debrief", "camp/conf.dat"}, {}, "camp/Vusk.log", "", 1},
        {"generate: the campaign database does not open",
         {"camp/conf.dat"},
         {{"camp/conf.dat", with99}, {"coral.txt", kDelete}},
         "camp/Vusk.log",
         "Error - can't open coral.txt\n",
         -1103},
        {"debrief: the database is read too",
         {"debrief", "camp/conf.dat"},
         {{"camp/conf.dat", with99}, {"coralBlue.mis", kDelete}},
         "camp/Vusk.log",
         "Error - can't open coralBlue.mis\n",
         -1105},
        {"debrief: any first word; a played mission that is missing ends the debriefing",
         {"x", "camp/conf.dat"},
         {{"camp/conf.dat", with99}},
         "camp/Vusk.log",
         "Can't open camp/VK(464)99.mis\n"
         "===== events.log =====\ndoes not exist\n-------------\n"
         "===== camp/VK(464)99.mis =====\ndoes not exist\n-------------\n"
         "===== Parsed.dat =====\ndoes not exist\n-------------\n"
         "===== camp/Fleet.dat =====\ndoes not exist\n-------------\n",
         1},
    };
    for (const Case& c : cases) Check(c);
}

}  // namespace
