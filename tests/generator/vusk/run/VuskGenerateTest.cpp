// The built program generating missions on a copy of the sample server
// folder, as the dedicated server runs it between two missions.
#include "fixtures/RunProgram.h"
#include "fixtures/SampleServer.h"
#include "fixtures/ServerSession.h"
#include "fixtures/TextEnds.h"
#include "fixtures/VuskFixture.h"

#include "vusk/run/RunExit.h"

#include "common/files/CommitJournal.h"
#include "common/files/FileCommit.h"
#include "common/files/Fnv1a.h"

#include "TempDir.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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
// a day would stop every later run of the campaign. Both modes refuse it,
// each with its own failure's code.
TEST(VuskGenerate, DayOutsideTheCalendarIsRefused) {
    ServerCopy server;
    std::string conf = Lf(server.Read("land/conf.dat"));
    conf.replace(conf.find("20615\n20616\n20617\n"), 18, "19420615\n19420616\n");
    server.Write("land/conf.dat", conf);
    EXPECT_EQ(server.Generate("land/conf.dat"), exitcode::NotGenerated & 0xFF);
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

// A situation text's scratch file that cannot be created (a folder in its
// place, or in its temporary's while the previous mission's text stands) is
// passed over, said in the log, and the run goes on: each briefing quotes
// the text its pass made, never the previous mission's, and the later
// passes draw as they would have (the same texts, the same "Choose your
// army."). Every file of the campaign is the undisturbed run's.
TEST(VuskGenerate, ASituationTextThatCannotBeWrittenChangesNoBriefing) {
    const std::string landText =
        "Description <ARMY NONE>\\nJune 15,1942, 10:45 hours. Weather: clear, cloud base at 1400 m.\\n"
        "The Axis attacks at El Qaf. Its reserves: 6. The Allies hold at Mersa Tul. Their reserves: 4. \\n\\n"
        "Allied towns at risk: Ras Amin, Wadi Sur, Bir Zaid. Axis towns at risk: Bir Kalla, Harrat, El Qaf. \\n\\n"
        "Situation on June 15,1942:\\nThe front stands where it stood.\\n\\n\\n\\nChoose your army.</ARMY>";
    std::map<std::string, std::map<std::string, std::string>> undisturbed;
    for (const char* campaign : {"land/", "carrier/"}) {
        ServerCopy server;
        ASSERT_EQ(server.Generate(std::string(campaign) + "conf.dat"), 0);
        undisturbed[campaign] = FolderFiles((fs::path(server.dir.Path()) / campaign).string());
    }
    ASSERT_NE(undisturbed["land/"]["VK(462)01.properties"].find(landText), std::string::npos);
    const struct {
        const char* why;
        const char* campaign;
        const char* folder;     // made where a file goes
        const char* previous;   // the situation file it stands beside, with the previous mission's text
    } cases[] = {
        {"a folder in the English text's place", "land/", "Situation.txt", nullptr},
        {"the English text's temporary", "land/", "Situation.txt.staged/x", "Situation.txt"},
        {"the Russian text's temporary", "land/", "Situation_ru.txt.staged/x", "Situation_ru.txt"},
        {"a carrier battle's English text's temporary", "carrier/", "Situation.txt.staged/x", "Situation.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ServerCopy server;
        fs::create_directories(fs::path(server.dir.Path()) / c.folder);
        if (c.previous) {
            server.Write(c.previous, "Allied towns at risk: Bir Zaid, Mersa Tul, Ras Amin.\r\n");
        }
        ASSERT_EQ(server.Generate(std::string(c.campaign) + "conf.dat"), 0);
        EXPECT_EQ(Lf(server.Read(std::string(c.campaign) + "Vusk.log")), "Can't open Situation file");
        if (std::string(c.campaign) == "land/") {
            EXPECT_NE(server.Read("land/VK(462)01.properties").find(landText), std::string::npos);
        }
        EXPECT_EQ(FolderDifference(undisturbed[c.campaign],
                                   FolderFiles((fs::path(server.dir.Path()) / c.campaign).string())),
                  "");
    }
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

// The last mission line of a conf.dat ("VK(462)02.mis"), or "".
std::string LastMissionOf(const std::string& conf) {
    std::string last;
    std::istringstream lines(conf);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::size_t from = line.find_first_not_of(' ');
        if (from != std::string::npos && line.size() > 4 && line.compare(line.size() - 4, 4, ".mis") == 0) {
            last = line.substr(from);
        }
    }
    return last;
}

// The generate runs of the sweeps below: a land war's second mission (which
// replaces the campaign's files its first created), a carrier battle's
// first, and a land war's second mission on the next day, after the first
// was played and debriefed: the run that closes the day (History.dat takes
// the day's points, the losses the debriefing counted go back to none).
struct GenerateCase {
    const char* name;
    const char* conf;
    int before;              // missions generated first
    bool debriefed = false;  // the last of them played and debriefed
    int missionsPerDay = 0;  // conf.dat's (0: the sample's)
};
const GenerateCase kGenerateCases[] = {
    {"land, second mission", "land/conf.dat", 1},
    {"carrier, first mission", "carrier/conf.dat", 0},
    {"land, second mission after a debriefing, on the next day", "land/conf.dat", 1, true, 1},
};

// The sample server with the case's earlier missions generated (and the
// last debriefed).
void PrepareGenerate(const ServerCopy& server, const GenerateCase& c) {
    if (c.missionsPerDay > 0) {
        // The line after the language's.
        std::string conf = server.Read(c.conf);
        const std::size_t at = conf.find('\n', conf.find("\nlang ") + 1) + 1;
        ASSERT_TRUE(conf.compare(at, 2, "4\n") == 0 || conf.compare(at, 2, "4\r") == 0) << conf;
        conf.replace(at, 1, std::to_string(c.missionsPerDay));
        server.Write(c.conf, conf);
    }
    for (int n = 0; n < c.before; ++n) ASSERT_EQ(server.Generate(c.conf), 0);
    if (!c.debriefed) return;
    const std::string folder = std::string(c.conf).substr(0, std::strlen(c.conf) - 8);
    const std::string name = LastMissionOf(server.Read(c.conf));
    ASSERT_FALSE(name.empty());
    const std::string mission = name.substr(0, name.size() - 4);
    server.Write("events.log", serversession::PlaySection(
                                   serversession::ReadPlayed(mission, server.Read(folder + name)), 10));
    ASSERT_EQ(server.Debrief(c.conf), 1);
}

// A file's bytes.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every number of a file's lines added up.
long Total(const std::string& text) {
    std::istringstream in(text);
    long total = 0;
    for (std::string word; in >> word;) {
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        if (end && *end == '\0') total += n;
    }
    return total;
}

// The campaign's log in a server folder, LF line ends.
std::string LogOf(const std::string& folder, const std::string& conf) {
    std::ifstream file(folder + "/" + conf.substr(0, conf.size() - 8) + "Vusk.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return Lf(text.str());
}

// A NUL in any line of conf.dat (read as the C string functions read it,
// the line would end there, and a generate run would write it back cut) is
// refused before anything is read or written, as the program's own checks
// of conf.dat are: a generate run with -101, a debriefing with 0, the log
// naming the line; conf.dat stays byte for byte, and nothing changes. Here
// the land war's first mission generated and played: without the NUL the
// generate run writes the second and the debriefing scores the first.
TEST(VuskGenerate, ANulInALineOfConfDatIsRefusedInEitherMode) {
    ServerCopy start;
    ASSERT_EQ(start.Generate("land/conf.dat"), 0);
    start.Write("events.log", serversession::PlaySection(
                                  serversession::ReadPlayed("VK(462)01", start.Read("land/VK(462)01.mis")), 10));
    const std::string conf = start.Read("land/conf.dat") + "  a line after the days\r\n";
    start.Write("land/conf.dat", conf);
    const std::vector<std::string> generate = {"land/conf.dat"};
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    testhost::TempDir work;
    const std::string run = work / "run";
    CopyFolder(start.dir.Path(), run);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, generate), 0);
    CopyFolder(start.dir.Path(), run);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, debrief), 1);

    const struct {
        const char* why;
        const char* line;  // the text it begins with
        std::size_t at;    // where the NUL goes in it
        bool lastUnended = false;  // a last line without its end, after the others
    } cases[] = {
        {"the [$select] header", "[$select]", 2},
        {"an option", "  Quick:8x8", 4},
        {"the [$missions] header", "[$missions]", 5},
        {"the mission", "VK(462)01.mis", 2},
        {"the [$locale] header", "[$locale]", 3},
        {"the server's text", "  Sands of Time", 7},
        {"the server's text, its first byte", "  Sands of Time", 0},
        {"the [$data] header", "[$data]", 1},
        {"the database", "  desert.txt", 8},
        {"the language", "lang English", 2},
        {"the missions per day", "  4", 3},
        {"a day", "20616", 2},
        {"[end], which ends the days", "[end]", 2},
        {"a line after [end]", "  a line after the days", 9},
        {"a last line without its end, its first byte", "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string nul = conf;
        std::size_t at = nul.size();
        if (c.lastUnended) {
            nul += "tail";
        } else {
            at = ("\n" + nul).find(std::string("\n") + c.line);  // where the line begins
            ASSERT_NE(at, std::string::npos);
        }
        nul.insert(at + c.at, 1, '\0');
        const int number = static_cast<int>(std::count(nul.begin(), nul.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
        for (const auto* args : {&generate, &debrief}) {
            SCOPED_TRACE(args->front());
            CopyFolder(start.dir.Path(), run);
            std::ofstream(run + "/land/conf.dat", std::ios::binary) << nul;
            const auto before = FolderFiles(run);
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, *args),
                      (args == &generate ? exitcode::NotGenerated : exitcode::NotDebriefed) & 0xFF);
            EXPECT_TRUE(EndsWith(LogOf(run, "land/conf.dat"),
                                 "NUL character in conf.dat: line " + std::to_string(number) + "\n"))
                << LogOf(run, "land/conf.dat");
            EXPECT_EQ(ReadFileBytes(run + "/land/conf.dat"), nul) << "byte for byte";
            EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "") << "nothing changed";
            EXPECT_TRUE(CommitJournals(run).empty());
        }
    }
}

// A generate run stopped at any step of its commit (the test hook ends it
// there as a kill would) and run again writes what an undisturbed run
// writes, byte for byte (the briefings, the situation texts, the campaign's
// state files, conf.dat): stopped before its commit point it changed
// nothing, and the run again generates the mission; stopped past it its
// mission stands, and the run again finishes it and appends no other
// mission. So it is when the run again is itself stopped at any step of its
// start (here where it has the most to finish), and run once more.
TEST(VuskGenerate, AGenerateRunStoppedAtEveryStepEndsAsAnUndisturbedOne) {
    for (const GenerateCase& c : kGenerateCases) {
        SCOPED_TRACE(c.name);
        ServerCopy start;
        PrepareGenerate(start, c);
        testhost::TempDir work;
        const std::string reference = work / "reference";
        CopyFolder(start.dir.Path(), reference);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {c.conf}), 0);
        const auto undisturbed = FolderFiles(reference);
        if (c.debriefed) {
            // The case is the one it is named for: the day closed, and the
            // losses counted back to none.
            auto started = FolderFiles(start.dir.Path());
            auto ended = undisturbed;
            const auto closedDays = [](const std::string& history) {
                const std::string text = Lf(history);
                const std::size_t from = text.find("[History]\n");
                return from == std::string::npos ? -1 : std::count(text.begin() + from, text.end(), '\n') - 1;
            };
            EXPECT_EQ(closedDays(started["land/History.dat"]), 0);
            EXPECT_EQ(closedDays(ended["land/History.dat"]), 1);
            EXPECT_NE(Total(started["land/Losses.dat"]), 0);
            EXPECT_EQ(Total(ended["land/Losses.dat"]), 0);
            EXPECT_FALSE(ended["land/Losses.dat"].empty());
        }

        const std::string committed = work / "committed";
        int before = 0, finished = 0;
        const int steps = ForEachCommitStep(
            "UX7_TEST_COMMIT_STOP", VUSK_PROGRAM, start.dir.Path(), work / "run", {c.conf}, undisturbed,
            [&](const std::string& folder, int code) {
                ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
                // Whenever it stops, the mission conf.dat names is there
                // with its briefing: conf.dat goes in place last.
                const std::string campaign = folder + "/" + std::string(c.conf).substr(0, std::strlen(c.conf) - 8);
                const std::string named = LastMissionOf(ReadFileBytes(folder + "/" + c.conf));
                if (!named.empty()) {
                    EXPECT_TRUE(fs::exists(campaign + named)) << named << " at step " << code;
                    EXPECT_TRUE(fs::exists(campaign + named.substr(0, named.size() - 4) + ".properties")) << named;
                }
                // The first stopped past the commit point: every file to put in place.
                if (code == filecommit::kStoppedAfterCommitExit && finished == 0) CopyFolder(folder, committed);
                ++(code == filecommit::kStoppedExit ? before : finished);
                ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {c.conf}), 0) << LogOf(folder, c.conf);
                EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "") << "exit code " << code;
                if (code == filecommit::kStoppedAfterCommitExit) {
                    EXPECT_NE(LogOf(folder, c.conf).find("Interrupted run finished\nThe mission is generated "
                                                         "already: nothing changed\n"),
                              std::string::npos);
                }
            });
        EXPECT_GT(steps, 40) << "a new version of each file, the journal, each temporary and rename";
        EXPECT_GE(before, 4);
        EXPECT_GE(finished, 10);
        if (&c != &kGenerateCases[0]) continue;

        const auto check = [&](const std::string& folder) {
            ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {c.conf}), 0);
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
        };
        EXPECT_GT(ForEachRecoveryStep(VUSK_PROGRAM, committed, work / "run", {c.conf}, check), 5);
    }
}

// A generate run that cannot write one of its files (one I/O error at a
// step of its commit: a new version, the journal; a full disk) changes
// nothing and says why; it never ends with 0, which would tell the server
// that the next mission is written. Past its commit point (a temporary, a
// rename) it ends so too, "committed, finished at the next start": run
// again, it finishes and ends as generated already. A situation text is the
// exception: left out, said so, the rest in place. Run again with room, it
// is the undisturbed one.
TEST(VuskGenerate, AGenerateRunThatCannotWriteChangesNothing) {
    const GenerateCase& c = kGenerateCases[0];
    ServerCopy start;
    PrepareGenerate(start, c);
    const auto before = FolderFiles(start.dir.Path());
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(start.dir.Path(), reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {c.conf}), 0);
    const auto undisturbed = FolderFiles(reference);

    const auto expectNothingChanged = [&](const std::string& folder, int code) {
        const std::string log = LogOf(folder, c.conf);
        EXPECT_NE(log.find("Can't write "), std::string::npos);
        if (code == 0) {
            // A situation text, which the run can do without, left out: the
            // mission is generated, that text keeps its earlier version.
            EXPECT_NE(log.find(": left out\n"), std::string::npos) << log;
            const std::string difference = FolderDifference(undisturbed, FolderFiles(folder));
            EXPECT_NE(difference.find("Situation"), std::string::npos) << difference;
            EXPECT_EQ(difference.find('\n'), difference.size() - 1) << "one file: " << difference;
            return;
        }
        // The commit's own failure, or a mission file that cannot be written.
        EXPECT_EQ(code, exitcode::NotGenerated & 0xFF);
        if (CommitJournals(folder).empty()) {
            EXPECT_EQ(FolderDifference(before, FolderFiles(folder)), "");
            return;
        }
        EXPECT_NE(log.find(": committed, finished at the next start\n"), std::string::npos) << log;
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, folder, {c.conf}), 0);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
        EXPECT_NE(LogOf(folder, c.conf).find("The mission is generated already: nothing changed\n"), std::string::npos);
    };
    const std::string run = work / "run";
    // The commit point: the first step at which a stop is past it.
    const int point = FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), run, {c.conf});
    // A new version, the journal's temporary and rename, the first
    // temporary and rename past the commit point, then every other step (a
    // file has two) until a situation text was left out.
    bool situation = false;
    for (int step = 1; step < point + 80 && !situation;
         step = step < point - 3 ? point - 3 : step + (step > point ? 2 : 1)) {
        SCOPED_TRACE("UX7_TEST_COMMIT_FAIL=" + std::to_string(step));
        CopyFolder(start.dir.Path(), run);
        const int code =
            RunProgramWith(VUSK_PROGRAM, run, {c.conf}, {"UX7_TEST_COMMIT_FAIL=" + std::to_string(step)});
        expectNothingChanged(run, code);
        situation = code == 0;
    }
    EXPECT_TRUE(situation);
#ifndef _WIN32  // no file size limit on Windows
    CopyFolder(start.dir.Path(), run);
    expectNothingChanged(run, RunProgramWith(VUSK_PROGRAM, run, {c.conf}, {}, 512));
#endif
    // A folder where NewConf.dat belongs: the rewrite of conf.dat, the run's
    // last step, cannot begin, and nothing of the run is put in place.
    CopyFolder(start.dir.Path(), run);
    const fs::path newConf = fs::path(run) / "NewConf.dat";
    fs::remove(newConf);
    fs::create_directory(newConf);
    const auto withFolder = FolderFiles(run);
    EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, {c.conf}), exitcode::NotGenerated & 0xFF);
    const std::string log = LogOf(run, c.conf);
    EXPECT_EQ(log.substr(log.rfind('\n') + 1), "Can't open NewConf.dat") << log;
    EXPECT_EQ(FolderDifference(withFolder, FolderFiles(run)), "");
    fs::remove(newConf);

    CopyFolder(start.dir.Path(), run);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {c.conf}), 0);
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
}

// A land generate run stopped past its commit point (its journal in its
// folder, nothing in place yet); then the carrier campaign's generate run,
// whose start leaves the land run's files alone, and which writes its own;
// then the land run again: it finishes its journal (the situation texts and
// NewConf.dat of the working folder among its files: it puts them in place
// last), says the mission is generated already, and changes nothing more. So
// it does with its conf.dat named otherwise on the retry (whole, in
// capitals). The files are those of the two runs undisturbed, the carrier's
// first.
TEST(VuskGenerate, AGenerateRunRetriedAfterAnotherCampaignsRunIsGeneratedAlready) {
    ServerCopy start;
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(start.dir.Path(), reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"land/conf.dat"}), 0);
    const auto landAlone = FolderFiles(reference);
    CopyFolder(start.dir.Path(), reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"carrier/conf.dat"}), 0);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"land/conf.dat"}), 0);
    const auto undisturbed = FolderFiles(reference);

    const std::string stopped = work / "stopped";
    ASSERT_GT(FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), stopped, {"land/conf.dat"}), 0);
    ASSERT_EQ(CommitJournals(stopped).size(), 1u);
    const std::string run = work / "run";
    const std::string whole = std::filesystem::absolute(run + "/land/conf.dat").generic_string();
    for (const std::string& conf : {std::string("land/conf.dat"), whole, std::string("LAND\\conf.dat")}) {
        SCOPED_TRACE(conf);
        CopyFolder(stopped, run);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {"carrier/conf.dat"}), 0);
        ASSERT_EQ(CommitJournals(run).size(), 1u) << "the land campaign's, for its own start";
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {conf}), 0);
        EXPECT_NE(LogOf(run, "land/conf.dat").find("The mission is generated already: nothing changed\n"),
                  std::string::npos);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
        EXPECT_TRUE(CommitJournals(run).empty());
    }

    // Alone, retried with its conf.dat named whole.
    CopyFolder(stopped, run);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {whole}), 0);
    EXPECT_EQ(FolderDifference(landAlone, FolderFiles(run)), "");
}

// A generate run stopped past its commit point; its retry, whose start
// finishes the journal and keeps it as the run's record, then stopped at
// every step of its start, before it removes the record, failing to remove
// it, failing a read of its own (conf.dat, read again after the start), or
// ending at an input of its own that is gone (the English message file,
// exit 0 as the Part's): the third run says the mission is generated
// already, and the files are those of the run undisturbed.
TEST(VuskGenerate, ARetryStoppedOrFailingAfterItsStartLeavesTheRecordForTheNext) {
    ServerCopy start;
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(start.dir.Path(), reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"land/conf.dat"}), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string stopped = work / "stopped";
    ASSERT_GT(FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), stopped, {"land/conf.dat"}), 0);

    const auto third = [&](const std::string& folder) {
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"land/conf.dat"}), 0);
        EXPECT_NE(LogOf(folder, "land/conf.dat").find("The mission is generated already: nothing changed\n"),
                  std::string::npos);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
    };
    EXPECT_GE(ForEachRecoveryStep(VUSK_PROGRAM, stopped, work / "run", {"land/conf.dat"}, third), 3);
    const std::string message = "Vusk/US_MessageEn.dat";
    const struct {
        const char* what;
        std::vector<std::string> environment;
        int code;
        bool messageGone;
    } cases[] = {
        {"stopped before it removes the record", {"UX7_TEST_COMMIT_STOP=1"}, filecommit::kStoppedExit, false},
        {"the record's removal failing", {"UX7_TEST_COMMIT_FAIL=1"}, exitcode::NotGenerated & 0xFF, false},
#ifndef _WIN32  // a read that fails part way: a stream of the program's own, Linux only
        {"conf.dat unreadable after the start", {"UX7_TEST_READ_FAIL=conf.dat@10:2"}, exitcode::NotGenerated & 0xFF,
         false},
#endif
        {"its message file gone", {}, exitcode::Generated, true},
    };
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CopyFolder(stopped, run);
        if (c.messageGone) fs::rename(fs::path(run) / message, fs::path(run) / "message");
        EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, run, {"land/conf.dat"}, c.environment), c.code)
            << LogOf(run, "land/conf.dat");
        EXPECT_EQ(CommitJournals(run), std::vector<std::string>{"land/commit.journal"}) << "the record";
        if (c.messageGone) fs::rename(fs::path(run) / "message", fs::path(run) / message);
        third(run);
    }
}

// A generate run stopped at its last step (conf.dat written, its journal not
// yet removed), then a start that finishes it (a debriefing's: the mission
// was not played) leaves the run's record with the version of conf.dat the
// run wrote. The generate run next matches it while conf.dat holds those
// bytes; an operator's edit since (AIskill 1 to 3) is a new step: the next
// mission, with the edit, and no journal left.
TEST(VuskGenerate, ARecordMatchesOnlyWhileConfDatHoldsTheBytesItsRunWrote) {
    ServerCopy start;
    testhost::TempDir work;
    const std::string recorded = work / "recorded";
    const auto stop = [&](int k) {
        CopyFolder(start.dir.Path(), recorded);
        return RunProgramWith(VUSK_PROGRAM, recorded, {"land/conf.dat"}, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
    };
    // The last step at which the run is stopped, found by halving.
    int last = 1, through = 512;
    while (through - last > 1) {
        const int k = (last + through) / 2;
        (stop(k) == 0 ? through : last) = k;
    }
    ASSERT_EQ(stop(last), filecommit::kStoppedAfterCommitExit);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, recorded, {"debrief", "land/conf.dat"}), 1);
    const std::string conf = ReadFileBytes(recorded + "/land/conf.dat");
    ASSERT_EQ(ConfMissionList(conf), "VK(462)01.mis\n");
    Journal record;
    ASSERT_EQ(DecodeJournal(ReadFileBytes(recorded + "/land/commit.journal"), record), JournalBytes::kWhole);
    EXPECT_TRUE(record.entries.empty());
    EXPECT_EQ(record.guardWritten, BytesText(conf.size(), Fnv1a64(conf.data(), conf.size())));

    const std::string run = work / "run";
    CopyFolder(recorded, run);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {"land/conf.dat"}), 0);
    EXPECT_TRUE(EndsWith(LogOf(run, "land/conf.dat"), "The mission is generated already: nothing changed\n"));
    EXPECT_TRUE(CommitJournals(run).empty());

    CopyFolder(recorded, run);
    std::string edited = conf;
    ASSERT_NE(edited.find("AIskill: 1"), std::string::npos);
    std::ofstream(run + "/land/conf.dat", std::ios::binary) << edited.replace(edited.find("AIskill: 1"), 10, "AIskill: 3");
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {"land/conf.dat"}), 0);
    EXPECT_EQ(LogOf(run, "land/conf.dat").find("generated already"), std::string::npos);
    EXPECT_EQ(ConfMissionList(ReadFileBytes(run + "/land/conf.dat")), "VK(462)01.mis\nVK(462)02.mis\n");
    const std::string mission = Lf(ReadFileBytes(run + "/land/VK(462)02.mis"));
    EXPECT_NE(mission.find(" Skill 3\n"), std::string::npos);
    EXPECT_EQ(mission.find(" Skill 1\n"), std::string::npos);
    EXPECT_TRUE(CommitJournals(run).empty()) << "the record replaced by the run's commit, which ended";
}

// A campaign folder deleted and made again (a fresh copy, its conf.dat
// edited) after a generate run of the old one stopped past its commit point
// holds no journal: the run on it generates as on a fresh installation,
// nothing of the old run in it.
TEST(VuskGenerate, ACampaignFolderDeletedAndMadeAgainTakesNothingOfItsOldRun) {
    ServerCopy start;
    testhost::TempDir work;
    const std::string stopped = work / "stopped";
    ASSERT_GT(FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), stopped, {"land/conf.dat"}), 0);
    const std::string fresh = work / "fresh";
    CopyFolder(start.dir.Path(), fresh);
    std::string conf = start.Read("land/conf.dat");
    ASSERT_NE(conf.find("AIskill: 1"), std::string::npos);
    conf.replace(conf.find("AIskill: 1"), 10, "AIskill: 2");
    for (const std::string& folder : {fresh, stopped}) {
        fs::remove_all(fs::path(folder) / "land");
        fs::copy(start.dir / "land", fs::path(folder) / "land", fs::copy_options::recursive);
        std::ofstream(folder + "/land/conf.dat", std::ios::binary) << conf;
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"land/conf.dat"}), 0) << LogOf(folder, "land/conf.dat");
    }
    EXPECT_EQ(FolderDifference(FolderFiles(fresh), FolderFiles(stopped)), "");
    EXPECT_NE(FolderFiles(stopped).at("land/conf.dat").find("AIskill: 2"), std::string::npos);
}

// A campaign that is no folder of its own (its conf.dat in the working
// folder) reset in place after a generate run of it stopped past its commit
// point (conf.dat a fresh copy, its state files gone): the journal is of
// another conf.dat, and the run stops, nothing changed, naming it, with the
// run's failure code. Its conf.dat as the run read it or as it wrote it, the
// retry finishes it.
TEST(VuskGenerate, ACampaignResetInPlaceStopsAtTheJournalOfItsOldRun) {
    ServerCopy start;
    start.Write("conf.dat", start.Read("land/conf.dat"));
    testhost::TempDir work;
    const std::string stopped = work / "stopped";
    ASSERT_GT(FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), stopped, {"conf.dat"}), 0);
    ASSERT_EQ(CommitJournals(stopped), std::vector<std::string>{"commit.journal"});
    const std::string run = work / "run";
    CopyFolder(stopped, run);
    std::string conf = start.Read("conf.dat");
    conf.replace(conf.find("AIskill: 1"), 10, "AIskill: 2");
    std::ofstream(run + "/conf.dat", std::ios::binary) << conf;
    for (const char* file : {"History.dat", "Losses.dat", "Casualties.dat", "LastRun.dat"}) fs::remove(fs::path(run) / file);
    const auto reset = FolderFiles(run);
    EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, {"conf.dat"}), exitcode::NotGenerated & 0xFF);
    EXPECT_EQ(FolderDifference(reset, FolderFiles(run)), "");
    const std::string log = Lf(ReadFileBytes(run + "/Vusk.log"));
    EXPECT_TRUE(EndsWith(log, "Commit journal of a campaign reset since its run, nothing changed: commit.journal\n"))
        << log;

    // Not reset: finished, generated already.
    for (int put = 0; put < 2; ++put) {
        SCOPED_TRACE(put ? "conf.dat as the run wrote it" : "conf.dat as the run read it");
        CopyFolder(stopped, run);
        if (put) {
            ServerCopy reference;
            CopyFolder(start.dir.Path(), reference.dir.Path());
            ASSERT_EQ(reference.Generate("conf.dat"), 0);
            std::ofstream(run + "/conf.dat", std::ios::binary) << reference.Read("conf.dat");
        }
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, {"conf.dat"}), 0);
        EXPECT_NE(Lf(ReadFileBytes(run + "/Vusk.log")).find("The mission is generated already"), std::string::npos);
    }
}

// Two campaigns in one folder, one named by a longer conf.dat
// ("land/myconf.dat": its files "land/my..."): its journal and the journal's
// temporary are its own ("land/mycommit.journal"), and a run of the other
// finishes nothing of it; its own retry does.
TEST(VuskGenerate, ACampaignNamedByAPrefixKeepsAJournalOfItsOwn) {
    ServerCopy start;
    start.Write("land/myconf.dat", start.Read("land/conf.dat"));
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(start.dir.Path(), reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"land/conf.dat"}), 0);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"land/myconf.dat"}), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string run = work / "run";
    const int point = FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), run, {"land/myconf.dat"});
    ASSERT_GT(point, 1);
    EXPECT_EQ(CommitJournals(run), std::vector<std::string>{"land/mycommit.journal"});
    const std::string before = run + "-before";
    CopyFolder(start.dir.Path(), before);
    ASSERT_EQ(RunProgramWith(VUSK_PROGRAM, before, {"land/myconf.dat"}, {"UX7_TEST_COMMIT_STOP=" + std::to_string(point - 1)}),
              filecommit::kStoppedExit);
    EXPECT_TRUE(fs::exists(fs::path(before) / "land/mycommit.journal.staged"));

    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {"land/conf.dat"}), 0);
    EXPECT_EQ(CommitJournals(run), std::vector<std::string>{"land/mycommit.journal"}) << "the other's, untouched";
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {"land/myconf.dat"}), 0);
    EXPECT_NE(LogOf(run, "land/myconf.dat").find("The mission is generated already: nothing changed\n"),
              std::string::npos);
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
}

// Two campaigns in one folder at once, one's prefix beginning the other's
// ("land/" and "land/my", "land/m" and "land/my"; in the working folder,
// "" and "my"). A run of one stopped just before its commit point leaves
// its new versions waiting, as a run still writing them would, and a run of
// the other removes none of them: a start removes its own campaign's
// leftovers alone, by their exact names. (The working folder's files a run
// writes are safe another way: it holds that folder's lock from its first
// one to its end.) The stopped run's retry removes its own and ends as
// undisturbed.
TEST(VuskGenerate, TwoCampaignsInOneFolderLeaveEachOthersWaitingFiles) {
    ServerCopy start;
    for (const char* conf : {"land/myconf.dat", "land/mconf.dat", "conf.dat", "myconf.dat"}) {
        start.Write(conf, start.Read("land/conf.dat"));
    }
    const struct {
        std::string stopped;
        std::string other;
    } cases[] = {
        {"land/myconf.dat", "land/conf.dat"},
        {"land/conf.dat", "land/myconf.dat"},
        {"land/myconf.dat", "land/mconf.dat"},
        {"myconf.dat", "conf.dat"},
    };
    testhost::TempDir work;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopped + " stopped, then " + c.other);
        const std::string reference = work / "reference";
        CopyFolder(start.dir.Path(), reference);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {c.other}), 0);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {c.stopped}), 0);
        const int point = FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), work / "probe", {c.stopped});
        ASSERT_GT(point, 1);
        const std::string run = work / "run";
        CopyFolder(start.dir.Path(), run);
        ASSERT_EQ(RunProgramWith(VUSK_PROGRAM, run, {c.stopped}, {"UX7_TEST_COMMIT_STOP=" + std::to_string(point - 1)}),
                  filecommit::kStoppedExit);
        // Its campaign's files waiting (its prefix: the conf.dat path less
        // "conf.dat").
        const std::string prefix = c.stopped.substr(0, c.stopped.size() - 8);
        std::map<std::string, std::string> waiting;
        for (const auto& file : FolderFiles(run)) {
            const std::string& name = file.first;
            const bool staged = EndsWith(name, ".staged") || EndsWith(name, ".staged2");
            if (staged && name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos) {
                waiting.insert(file);
            }
        }
        ASSERT_GT(waiting.size(), 5u);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {c.other}), 0) << LogOf(run, c.other);
        const auto after = FolderFiles(run);
        for (const auto& file : waiting) {
            const auto there = after.find(file.first);
            EXPECT_TRUE(there != after.end() && there->second == file.second) << file.first << " taken away";
        }
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, {c.stopped}), 0) << LogOf(run, c.stopped);
        EXPECT_EQ(FolderDifference(FolderFiles(reference), FolderFiles(run)), "");
    }
}

// A campaign whose conf.dat lies in the working folder, named by its
// absolute path: its folder is the working folder, and one lock holds both;
// its run does not wait for itself (here: a wait would stop it at once).
TEST(VuskGenerate, ACampaignInTheWorkingFolderNamedByItsAbsolutePathRuns) {
    ServerCopy server;
    server.Write("conf.dat", server.Read("land/conf.dat"));
    const std::string conf = std::filesystem::absolute(server.dir / "conf.dat").generic_string();
    for (int n = 1; n <= 2; ++n) {
        ASSERT_EQ(RunProgramWith(VUSK_PROGRAM, server.dir.Path(), {conf}, {"UX7_TEST_LOCK_WAIT=0"}), 0)
            << server.Read("Vusk.log");
    }
    const std::string list = ConfMissionList(server.Read("conf.dat"));
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
}

}  // namespace
