// The built program, run as the server runs it: a working folder with
// "conf.ini" and the message files, a campaign folder with "conf.dat"; and
// copies of the sample server, each with the one change that makes a stop.
#include "fixtures/RunProgram.h"
#include "fixtures/SampleServer.h"
#include "fixtures/VuskDebrief.h"
#include "fixtures/VuskFixture.h"

#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"

#include <filesystem>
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
const char kFolder[] = "<folder>";  // a folder in the file's place (an Edit's 'to')
// The mission file as the run names it: after the campaign folder as
// conf.dat's path gives it, on every platform.
const char kLandMission[] = "land/VK(462)01.mis";

struct Case {
    const char* why;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // over the standard set; kDelete removes one
    std::string logFile;
    std::string log;
    int code;
    std::string newMission = "";  // the line a generated mission adds to conf.dat; empty: conf.dat stays
};

// One change to a file of the sample server: every 'from' in it becomes
// 'to'; with 'from' empty the file's text is 'to' (kDelete removes it,
// kFolder puts a folder in its place).
struct Edit {
    std::string file;
    std::string from;
    std::string to;
};

// The text with its first 'from' made 'to'.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The land campaign's conf.dat lists the mission VK(462)01 as played, and
// the mission file is the given one: a red wing "usa0100" of two planes.
std::vector<Edit> PlayedLandMission(const char* plane) {
    vuskdebrief::WingText red{"usa0100", 2, plane, 100};
    red.route = {"TAKEOFF 99000 50000 0 0", "LANDING 98000 50000 0 0"};
    return {{"land/conf.dat", "[$missions]\n", "[$missions]\nVK(462)01.mis\n"},
            {"land/VK(462)01.mis", "", vuskdebrief::MissionText({red}) + vuskdebrief::kFrontMarkers}};
}

struct StopCase {
    const char* why;
    const char* campaign;  // "land" or "carrier"
    bool debrief;
    std::vector<Edit> edits;
    std::string log;  // the campaign's Vusk.log, whole
    int code;
    long fileSizeLimit = 0;  // no file written beyond it (RunProgramWith)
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
        const auto before = FolderFiles(folder.Path());

        EXPECT_EQ(RunVusk(folder.Path(), c.args), WholeExitCode(c.code));
        EXPECT_EQ(Lf(folder.Read(c.logFile)), c.log);
        const std::string confPath = c.args.empty() ? "" : c.args.back();
        if (c.newMission.empty()) {
            EXPECT_EQ(folder.Read("camp/conf.dat"), confBefore) << "conf.dat is left as it was";
            EXPECT_FALSE(folder.Exists("NewConf.dat"));
            // A finished debriefing records what it consumed.
            if (c.code != exitcode::Debriefed) {
                EXPECT_EQ(FolderDifference(before, FolderFiles(folder.Path())), "");
            }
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

    // The case's run on a copy of the sample server with its changes.
    void CheckStop(const StopCase& c) {
        SCOPED_TRACE(c.why);
        testhost::TempDir folder;
        CopySampleServer(folder.Path());
        for (const Edit& edit : c.edits) {
            if (edit.from.empty() && edit.to == kDelete) {
                std::filesystem::remove(folder / edit.file);
                continue;
            }
            if (edit.from.empty() && edit.to == kFolder) {
                std::filesystem::create_directories(folder / edit.file);
                continue;
            }
            std::string text = edit.from.empty() ? edit.to : Lf(folder.Read(edit.file));
            if (!edit.from.empty()) {
                std::size_t at = text.find(edit.from);
                ASSERT_NE(at, std::string::npos) << edit.file << " holds no " << edit.from;
                for (; at != std::string::npos; at = text.find(edit.from, at + edit.to.size())) {
                    text.replace(at, edit.from.size(), edit.to);
                }
            }
            folder.Write(edit.file, text);
        }
        const std::string campaign = std::string(c.campaign) + "/";
        const std::string conf = folder.Read(campaign + "conf.dat");
        std::vector<std::string> args = {campaign + "conf.dat"};
        if (c.debrief) args.insert(args.begin(), "debrief");
        const auto before = FolderFiles(folder.Path());

        if (c.fileSizeLimit > 0) {
            // Linux only: the shell's low 8 bits.
            EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, folder.Path(), args, {}, c.fileSizeLimit), c.code & 0xFF);
        } else {
            EXPECT_EQ(RunVusk(folder.Path(), args), WholeExitCode(c.code));
        }
        EXPECT_EQ(Lf(folder.Read(campaign + "Vusk.log")), c.log);
        EXPECT_EQ(folder.Read(campaign + "conf.dat"), conf) << "the server is pointed at no new mission";
        EXPECT_FALSE(folder.Exists("NewConf.dat"));
        if (!c.debrief) {
            EXPECT_FALSE(std::filesystem::is_regular_file(folder / (campaign + MakeMissionName(campaign, 1) + ".mis")));
        }
        EXPECT_EQ(FolderDifference(before, FolderFiles(folder.Path())), "") << "nothing changed";
        EXPECT_FALSE(folder.Exists("Parsed.dat")) << "no debriefing";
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
        {"no campaign folder: nothing there to lock", {"none/conf.dat"}, {}, "Vusk.log",
         "Can't open none/conf.dat\n", 0},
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
        {"debrief: any first word; a played mission that is missing stops the debriefing unscored",
         {"x", "camp/conf.dat"},
         {{"camp/conf.dat", with99}},
         "camp/Vusk.log",
         "Can't open camp/VK(464)99.mis\n",
         exitcode::BadPlayedMission},
    };
    for (const Case& c : cases) Check(c);
}

// Each stop's code reaches the server whole (Windows) or as its low 8
// bits (a Linux shell): one run of the program a code, on a copy of the
// sample server with the one change that makes the stop.
TEST_F(VuskProgramTest, EveryStopEndsWithItsCode) {
    const char kMaps[] = "Vusk/Maps/SandsOfTime.dat";
    const std::string westOnly =
        "[Airfields]\n29000 30000 31000 30000 Dunefield\n49000 70000 51000 70000 Saltpan\n"
        "69000 30000 71000 30000 Wadi_Kel\n19000 70000 21000 70000 Ridgeway\n39000 30000 41000 30000 Oasis_Nor\n"
        "59000 70000 61000 70000 Palmgrove\n[Bridges]\n";
    const std::string eastOnly =
        "[Airfields]\n109000 30000 111000 30000 Dunefield\n129000 70000 131000 70000 Saltpan\n"
        "139000 30000 141000 30000 Wadi_Kel\n109000 70000 111000 70000 Ridgeway\n"
        "129000 30000 131000 30000 Oasis_Nor\n149000 70000 151000 70000 Palmgrove\n[Bridges]\n";
    std::vector<Edit> unknownVictim = PlayedLandMission("P_40E");
    unknownVictim.push_back({"events.log", "",
                             "20:00:00 Mission: VK(462)01.mis is Playing\n"
                             "20:10:00 stranger shot down by usa01000 at 1 1\n"});
    const StopCase cases[] = {
        {"the Blue army's points buy no town", "land", false, {{"desert.txt", "20615 1 40 0", "20615 1 5 0"}},
         "No Blue cites left\n", -1},
        {"the Blue army's points buy every town", "land", false, {{"desert.txt", "20615 1 40 0", "20615 1 80 0"}},
         "No Red cites left\n", -2},
        {"every airfield behind the Red front", "land", false, {{kMaps, "", eastOnly}}, "No Blue airfields left\n",
         -3},
        {"every airfield behind the Blue front", "land", false, {{kMaps, "", westOnly}}, "No Red airfields left\n",
         -4},
        {"the Red front town bears a Blue town's name", "land", false, {{"desert.txt", "Mersa_Tul", "Harrat"}},
         "Target Harrat - wrong faction", -5},
        {"no quick mission: no target town named", "land", false, {{"land/conf.dat", "  Quick:8x8\n", ""}},
         "Target  not found", -6},
        {"twenty-one carriers", "carrier", false,
         {{"coral.txt", "USSEssexCV9 1 30 0 0\n", Repeated("USSEssexCV9 1 30 0 0\n", 20)}},
         "Maximum 20 carriers allowed\n", -8},
        {"a kill of an aircraft the mission does not have", "land", true, unknownVictim,
         "Error - can't parse string:\n20:10:00 stranger shot down by usa01000 at 1 1\n", -100},
        {"a damaged Fleet.dat", "carrier", false, {{"carrier/Fleet.dat", "", "damaged\n"}},
         "Fleet.dat: can't parse damaged\n\n", -101},
        {"a played mission's plane the table does not know", "land", true, PlayedLandMission("NO_SUCH_PLANE"),
         "Can't find plane NO_SUCH_PLANE\n", -102},
        {"a template section of no known kind", "land", false,
         {{"desertRed.mis", "[RColumn1_Road]", "[RColumn1_Route]"}},
         "[XXX_Road] or [NStationary] expected, [RColumn1_Route]\n received\n", -103},
        {"a plane the catalogue does not know", "land", false, {{"desert.txt", "40 3 P_40E", "40 3 P_40X"}},
         "Cannot find plane P_40X\n", -105},
        {"no Blue fighter in the database", "land", false, {{"desert.txt", "40 3 BF_109F4\n", ""}},
         "Fighter not found\n", -1000},
        {"an island attack on a map without airfields", "carrier", false,
         {{"carrier/conf.dat", "AttackCarrier", "AttackIsland"}}, "Can't find Red airfield\n", -1001},
        {"no Red template", "land", false, {{"desertRed.mis", "", kDelete}}, "Error - can't open desertRed.mis\n",
         -1104},
    };
    for (const StopCase& c : cases) CheckStop(c);
}

// The program's own checks of conf.dat and conf.ini, which the server's
// files cannot pass, refuse a generate run with a failure's code (-101),
// never the 0 of a written mission, and change nothing; a debrief run ends
// with 0, as before any work. (The refusals that the file's form makes
// keep 0: EarlyExits.)
TEST_F(VuskProgramTest, TheProgramsOwnChecksOfItsSettingsNeverEndAsAWrittenMission) {
    const std::string tooLong = "pAttRedC:" + std::string(60, 'K');
    const std::string longPath = "camp/" + Repeated("./", 126) + "conf.dat";
    const int refused = exitcode::NotGenerated;
    const Case cases[] = {
        {"no missions per day", {"camp/conf.dat"}, {{"camp/conf.dat", Replaced(kConf, "4\n10622", "0\n10622")}},
         "camp/Vusk.log", "Wrong number of missions per day in conf.dat: 0\n", refused},
        {"no campaign days", {"camp/conf.dat"}, {{"camp/conf.dat", Replaced(kConf, "10622\n10623\n", "")}},
         "camp/Vusk.log", "No campaign days in conf.dat\n", refused},
        {"a day off the calendar", {"camp/conf.dat"},
         {{"camp/conf.dat", Replaced(kConf, "10622\n10623", "19420622\n19420623")}}, "camp/Vusk.log",
         "Wrong date in conf.dat: 19420622\n", refused},
        {"a value too long", {"camp/conf.dat"},
         {{"camp/conf.dat", Replaced(kConf, "[$missions]", tooLong + "\n[$missions]")}}, "camp/Vusk.log",
         "Value too long in conf.dat:" + tooLong + "\n", refused},
        {"a header missing", {"camp/conf.dat"}, {{"camp/conf.dat", "[$select]\n[$missions]\n[$locale]\n"}},
         "camp/Vusk.log", "conf.dat: [$data] header was expected\n", refused},
        {"a database that leaves the working folder", {"camp/conf.dat"},
         {{"camp/conf.dat", Replaced(kConf, "  coral.txt", "  ..\\coral.txt")}}, "camp/Vusk.log",
         "Refused file name ..\\coral.txt: name leaves its folder\n", refused},
        {"a path too short to name a folder", {"x.dat"}, {{"x.dat", kConf}}, "Vusk.log",
         "conf.dat path too short: x.dat\n", refused},
        {"a path too long", {longPath}, {}, "Vusk.log", "conf.dat path too long: " + longPath + "\n", refused},
        {"an event log path too long", {"camp/conf.dat"},
         {{"conf.ini", "[Console]\r\neventlog=" + std::string(300, 'e') + "\r\n"}}, "Vusk.log",
         "eventlog= path too long in conf.ini\n", refused},
        {"debrief: before any work", {"debrief", "camp/conf.dat"},
         {{"camp/conf.dat", Replaced(kConf, "4\n10622", "0\n10622")}}, "camp/Vusk.log",
         "Wrong number of missions per day in conf.dat: 0\n", 0},
    };
    for (const Case& c : cases) Check(c);
}

// conf.ini and conf.dat that are there but cannot be opened now (an I/O
// error; on Windows another program that holds them) are no missing files:
// at every open of a run (conf.ini before the locks, conf.dat once locked,
// again once the start has finished an earlier run, and for its rewrite) a
// generate run ends with a failure's code (-101), never the 0 of a written
// mission, and a debrief run with 0, not scored; nothing changed. (Missing,
// they keep 0 and "Can't open": EarlyExits.)
TEST_F(VuskProgramTest, SettingsThereButUnopenableStopTheRun) {
    const std::vector<std::string> generate = {"camp/conf.dat"};
    const std::vector<std::string> debrief = {"debrief", "camp/conf.dat"};
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL
        const std::vector<std::string>& args;
        const char* logFile;  // the working folder's until conf.dat is open
        const char* file;
    } cases[] = {
        {"conf.ini", generate, "Vusk.log", "conf.ini"},
        {"conf.ini", debrief, "Vusk.log", "conf.ini"},
        {"conf.dat:1", generate, "Vusk.log", "camp/conf.dat"},
        {"conf.dat:1", debrief, "Vusk.log", "camp/conf.dat"},
        {"conf.dat:2", generate, "camp/Vusk.log", "camp/conf.dat"},
        {"conf.dat:2", debrief, "camp/Vusk.log", "camp/conf.dat"},
        {"conf.dat:3", generate, "camp/Vusk.log", "camp/conf.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + (c.args.size() == 1 ? ", generate" : ", debrief"));
        testhost::TempDir folder;
        folder.Write("conf.ini", "[Console]\r\neventlog=events.log\r\n");
        folder.Write("Vusk/US_MessageEn.dat", "<June> <June>\n");
        folder.Write("camp/conf.dat", kConf);
        folder.Write("coral.txt", kCoral);
        folder.Write("coralRed.mis", kCoralTemplate);
        folder.Write("coralBlue.mis", kCoralTemplate);
        const auto before = FolderFiles(folder.Path());
        const int code = c.args.size() == 1 ? exitcode::NotGenerated : exitcode::NotDebriefed;
        EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, folder.Path(), c.args, {std::string("UX7_TEST_READ_FAIL=") + c.hook}),
                  code & 0xFF);
        EXPECT_EQ(Lf(folder.Read(c.logFile)), std::string("Can't read ") + c.file + ": nothing changed\n");
        EXPECT_EQ(FolderDifference(before, FolderFiles(folder.Path())), "") << "nothing changed";
    }
}

// A generate run that fails once its mission is built (a language's
// message file that cannot be opened now or is too long for a briefing,
// the mission file that cannot be written) writes nothing and ends with a
// failure's code (-101), as its commit's failure does (a folder in the
// mission file's place), never with the 0 of a written mission. The same
// message files read at the run's start end it with 0, before any work
// (EarlyExits).
TEST_F(VuskProgramTest, AGenerateRunThatFailsOnItsWayNeverEndsAsAWrittenMission) {
    std::string tooMany;
    for (int i = 0; i < 5000; ++i) tooMany += "<k" + std::to_string(i) + "> <t>\n";
    const StopCase cases[] = {
        {"the English briefing's message file gone (conf.dat reads Russian)", "land", false,
         {{"land/conf.dat", "lang English", "lang Russian"}, {"Vusk/US_MessageEn.dat", "", kDelete}},
         "Can't open Message file Vusk\\US_MessageEn.dat\n", exitcode::NotGenerated},
        {"a Russian message file of 5,000 lines", "land", false, {{"Vusk/US_MessageRu.dat", "", tooMany}},
         "Message file Vusk\\US_MessageRu.dat is too long", exitcode::NotGenerated},
        {"a folder in the mission file's place", "land", false, {{"land/VK(462)01.mis", "", kFolder}},
         std::string("Can't write ") + kLandMission + ": no mission generated, nothing changed\n",
         exitcode::NotGenerated},
#ifndef _WIN32  // no file size limit there
        {"a mission file that cannot be written (a full disk)", "land", false, {},
         std::string("Can't write ") + kLandMission + "\n", exitcode::NotGenerated, 4096},
#endif
    };
    for (const StopCase& c : cases) CheckStop(c);
}

}  // namespace
