// Every mission the generator writes is debriefed: the built program on a
// copy of the sample server folder generates missions over the settings that
// conf.dat, the wing file and the two campaign databases allow (group sizes
// of every split and above, quick sizes, plane keys, attack types, squad
// names up to their longest and built-in regiments whose names nest, the
// theatre's plane catalogue and the built-in loadout table, the land war and
// every carrier mode, seeds); each mission is then played into the event log
// from its own wings (every aircraft seated, kills between the armies, a
// ground unit destroyed, the others landed, the last aircraft first) and
// debriefed. Every aircraft of every mission must come back as a sortie of
// its side in Parsed.dat, in the state its events gave it, every kill
// credited, and the state files the debriefing writes must serve the next
// mission.
#include "fixtures/InWorkFolder.h"
#include "fixtures/SampleServer.h"

#include "vusk/loadout/LoadoutTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- The settings ----

struct Setting {
    bool carrier = false;
    std::vector<std::string> options;  // the [$select] lines
    bool longSquads = false;           // a wing file of squads with names up to 31 characters
    bool nestedSquads = false;         // skins naming built-in regiments whose names nest
    bool builtinTable = false;         // no plane catalogue: the built-in loadout table (land)
    unsigned seed = 5;
    int cycles = 1;  // missions generated and debriefed in a row
};

std::string Describe(const Setting& s) {
    std::string text = std::string(s.carrier ? "carrier" : "land") + " seed " + std::to_string(s.seed) +
                       (s.longSquads ? " long squads" : "") + (s.nestedSquads ? " nested squads" : "") +
                       (s.builtinTable ? " built-in table" : "") + ":";
    for (const std::string& option : s.options) text += " " + option;
    return text;
}

// Squads of the wing file: the longest names a squad may have, of both
// sides and of the kinds the flights ask for, and a name that no wing could
// carry (passed over).
const char* const kRedFighters = "Red_Fighter_Regiment_Number_001";
const char* const kRedFighters2 = "Red.Fighter-Regiment#2";
const char* const kRedBombers = "Red_Bomber_Regiment_Number_0001";
const char* const kRedAll = "Red_General_Purpose_Regiment_01";
const char* const kBlueFighters = "Blue_Jagdgeschwader_Number_0001";
const char* const kBlueBombers = "Blue_Kampfgeschwader_Number_001";
const char* const kBlueAll = "Blue_General_Purpose_Staffel_01";

std::string WingFile() {
    std::string text;
    text += std::string("Red ") + kRedFighters + " wFighter\n";
    text += std::string("Red ") + kRedFighters2 + " wFighter\n";
    text += std::string("Red ") + kRedBombers + " wBomber\n";
    text += std::string("Allies ") + kRedAll + " wAll\n";
    text += std::string("Blue ") + kBlueFighters + " wFighter\n";
    text += std::string("Blue ") + kBlueBombers + " wBomber\n";
    text += std::string("Axis ") + kBlueAll + " wAll\n";
    text += "Blue Bad]Name wFighter\n";
    return text;
}

std::vector<std::string> SquadSkins() {
    std::vector<std::string> skins;
    for (const char* c : {"", "C"}) {
        const std::string suffix = std::string(c) + ":";
        skins.push_back("RedSquadEsc" + suffix + kRedFighters);
        skins.push_back("RedSquadPat" + suffix + kRedFighters2);
        skins.push_back("RedSquadAtt" + suffix + kRedBombers);
        skins.push_back("BlueSquadEsc" + suffix + kBlueFighters);
        skins.push_back("BlueSquadPat" + suffix + kBlueFighters);
        skins.push_back("BlueSquadAtt" + suffix + kBlueBombers);
    }
    skins.push_back(std::string("RedSquadGen:") + kRedAll);
    skins.push_back(std::string("BlueSquadGen:") + kBlueAll);
    return skins;
}

// Skins naming built-in regiments of which one's wings and aircraft are
// named within the other's: "6GvIAP00" in "16GvIAP00", "I_JG100" in
// "III_JG100". The patrols, whose wings the mission lists first, take the
// shorter names.
std::vector<std::string> NestedSkins(bool carrier) {
    const std::string c = carrier ? "C:" : ":";
    return {"RedSquadEsc" + c + "16GvIAP", "RedSquadPat" + c + "6GvIAP", "BlueSquadEsc" + c + "III_JG1",
            "BlueSquadPat" + c + "I_JG1"};
}

// The settings drawn for case n (a fixed generator: the same cases every run).
Setting Drawn(int n, bool carrier) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(1000 + n * 2 + (carrier ? 1 : 0)));
    auto pick = [&](const std::vector<std::string>& from) { return from[draw() % from.size()]; };
    const std::vector<std::string> counts = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "16", "-1"};
    Setting s;
    s.carrier = carrier;
    s.seed = 1 + draw() % 100000;
    s.longSquads = draw() % 2 == 0;
    s.cycles = draw() % 3 == 0 ? 2 : 1;
    const std::string c = carrier ? "C" : "";
    for (const char* group : {"nAttRed", "nAttBlue", "nEscRed", "nEscBlue", "nPatRed", "nPatBlue"}) {
        s.options.push_back(std::string(group) + c + ": " + pick(counts));
    }
    s.options.push_back("AIskill: " + pick({"-1", "0", "1", "3"}));
    if (carrier) {
        const std::string mode = pick({"CarrierBattle", "RedCarrierRaid", "BlueCarrierRaid"});
        s.options.push_back(mode);
        std::vector<std::string> kinds = {"AttackCarrier", "ReconCarrier", "Scramble"};
        // The convoy battles need the convoy of a raid.
        if (mode != "CarrierBattle") kinds.insert(kinds.end(), {"AttackConvoy", "ProtectConvoy"});
        s.options.push_back(pick(kinds));
        for (const std::string& key : {pick({"", "pAttRedC:SBD_3"}), pick({"", "pAttBlueC:D3A1"}),
                                       pick({"", "pEscRedC:F4F_3"}), pick({"", "pPatBlueC:A6M2_21"})}) {
            if (!key.empty()) s.options.push_back(key);
        }
    } else {
        s.options.push_back(pick({"HostChoice", "Quick:4x4", "Quick:6x6", "Quick:8x8", "Quick:12x12", "Quick:16x16"}));
        for (const std::string& option :
             {pick({"", "pAttRed:B_25C25"}), pick({"", "pAttBlue:JU_88A4", "pAttBlue:JU_87B2"}),
              pick({"", "pEscRed:P_40E", "pEscRed:HurricaneMkIIb"}), pick({"", "pPatRed:P_40E"}),
              pick({"", "pPatBlue:BF_109F4"}),
              pick({"", "", "UX7", "He111", "Ju87", "RedJABO", "BlueJABO", "RedRec", "BlueRec", "RandomRed",
                    "RandomBlue"}),
              pick({"", "", "AIvsRed", "AIvsBlue"})}) {
            if (!option.empty()) s.options.push_back(option);
        }
        s.builtinTable = draw() % 3 == 0;
    }
    s.nestedSquads = !s.longSquads && draw() % 2 == 0;
    return s;
}

std::vector<Setting> Settings() {
    std::vector<Setting> settings;
    // Groups of twelve with the attack planes named: 72 aircraft before the
    // groups were held at nine.
    Setting twelves;
    twelves.options = {"HostChoice", "nAttRed: 12", "nAttBlue: 12", "nEscRed: 12", "nEscBlue: 12",
                       "nPatRed: 12", "nPatBlue: 12", "pAttRed:B_25C25", "pAttBlue:JU_88A4"};
    twelves.seed = 1;
    settings.push_back(twelves);
    // The largest groups of the wing table with the longest squad names.
    Setting nines = twelves;
    nines.options = {"Quick:16x16", "nAttRed: 9", "nAttBlue: 9", "RedRec"};
    nines.longSquads = true;
    nines.cycles = 2;
    settings.push_back(nines);
    Setting carrier;
    carrier.carrier = true;
    carrier.options = {"CarrierBattle", "AttackCarrier", "nAttRedC: 20", "nAttBlueC: 9", "nEscRedC: 9",
                       "nEscBlueC: 12", "nPatRedC: 9", "nPatBlueC: 9"};
    carrier.longSquads = true;
    carrier.cycles = 2;
    settings.push_back(carrier);
    // The built-in loadout table with fighter groups of six (split by their
    // service dates) and built-in regiments whose names nest.
    Setting builtin;
    builtin.options = {"HostChoice",  "nAttRed: 6",  "nAttBlue: 6",           "nEscRed: 6",   "nEscBlue: 6",
                       "nPatRed: 6",  "nPatBlue: 6", "pEscRed:HurricaneMkIIb", "pPatRed:P_40E"};
    builtin.builtinTable = true;
    builtin.nestedSquads = true;
    builtin.cycles = 2;
    settings.push_back(builtin);
    Setting nestedCarrier = carrier;
    nestedCarrier.longSquads = false;
    nestedCarrier.nestedSquads = true;
    nestedCarrier.cycles = 1;
    settings.push_back(nestedCarrier);
    for (int n = 0; n < 10; ++n) settings.push_back(Drawn(n, false));
    for (int n = 0; n < 8; ++n) settings.push_back(Drawn(n, true));
    return settings;
}

// ---- The played mission, as the event log needs it ----

struct Wing {
    std::string name;
    int planes = 0;
    std::string plane;
    std::string landingX = "0", landingY = "0";  // the LANDING waypoint
};
struct Played {
    std::vector<Wing> wings;
    std::vector<std::pair<std::string, int>> groups;  // name and army
};

Played ReadPlayed(const std::string& text) {
    Played m;
    std::istringstream in(Lf(text));
    std::string line;
    enum { Before, Wings, Chiefs, After } part = Before;
    Wing* wing = nullptr;
    while (std::getline(in, line)) {
        if (line == "[Wing]") {
            part = Wings;
        } else if (line == "[Chiefs]") {
            part = Chiefs;
        } else if (line.rfind("[", 0) == 0) {
            if (part == Chiefs || line == "[NStationary]") part = After;
            if (part != Wings) continue;
            const std::string header = line.substr(1, line.size() - 2);
            if (header.size() < 4 || header.compare(header.size() - 4, 4, "_Way") != 0) {
                m.wings.emplace_back();
                wing = &m.wings.back();
                wing->name = header;
            }
        } else if (part == Wings && wing) {
            std::istringstream fields(line);
            std::string word;
            fields >> word;
            if (word == "Planes") fields >> wing->planes;
            if (word == "Class") wing->plane = line.substr(line.find("air.") + 4);
            if (word == "LANDING") fields >> wing->landingX >> wing->landingY;
        } else if (part == Chiefs && line.rfind(" ", 0) == 0) {
            std::istringstream fields(line);
            std::string name, className;
            int army = 0;
            fields >> name >> className >> army;
            m.groups.emplace_back(name, army);
        }
    }
    return m;
}

// The side of every plane key of the built-in loadout table.
std::map<std::string, int> SidesOfBuiltinKeys() {
    std::map<std::string, int> sides;
    for (std::size_t i = 0; i < mp::kBuiltinLoadoutRowCount; ++i) {
        sides[mp::kBuiltinLoadoutRows[i].planeKey] = mp::kBuiltinLoadoutRows[i].side;
    }
    return sides;
}

// The side of every plane key of a catalogue ("Allies ..." Red, "Axis ..." Blue).
std::map<std::string, int> SidesOfKeys(const std::string& catalogue) {
    std::map<std::string, int> sides;
    std::istringstream in(Lf(catalogue));
    std::string side, role, key;
    while (in >> side >> role >> key) {
        sides[key] = side == "Allies" ? 1 : 2;
        std::string rest;
        std::getline(in, rest);
    }
    return sides;
}

std::string Clock(int hour, int second) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hour, second / 60 % 60, second % 60);
    return text;
}

// One aircraft of the played mission and what the log makes of it.
struct Sortie {
    std::string name;
    int side = 0;
    std::string pilot;  // short enough for Parsed.dat's column of 30
    bool down = false;
};

// One section of the server's log for the mission: every aircraft seated,
// Red's and Blue's aircraft shooting one another down in turn, a ground unit
// destroyed by an aircraft of the other army, and the others landing at
// home, the last aircraft of the mission first.
struct Section {
    std::string log;
    std::vector<Sortie> sorties;  // in the order of the mission
    int kills = 0;
};

Section PlaySection(const std::string& name, const Played& m, const std::map<std::string, int>& sides, int hour) {
    Section section;
    std::vector<std::size_t> aircraft[3];  // sorties of each side
    std::vector<const Wing*> wingOf;
    int second = 0;
    std::string& log = section.log;
    log = Clock(hour, second++) + " Mission: " + name + ".mis is Playing\n";
    for (const Wing& w : m.wings) {
        const auto side = sides.find(w.plane);
        EXPECT_NE(side, sides.end()) << w.plane;
        for (int i = 0; i < w.planes && side != sides.end(); ++i) {
            Sortie sortie;
            sortie.name = w.name + std::to_string(i);
            sortie.side = side->second;
            sortie.pilot = "Pilot" + std::to_string(section.sorties.size());
            aircraft[sortie.side].push_back(section.sorties.size());
            wingOf.push_back(&w);
            log += Clock(hour, second++) + " " + sortie.name + "(0) seat occupied by " + sortie.pilot + " at 1 1\n";
            section.sorties.push_back(sortie);
        }
    }
    const std::size_t pairs = std::min(aircraft[1].size(), aircraft[2].size());
    for (std::size_t i = 0; i < pairs; i += 2) {
        Sortie& red = section.sorties[aircraft[1][i]];
        Sortie& blue = section.sorties[aircraft[2][aircraft[2].size() - 1 - i]];
        const bool redWins = i % 4 == 0;
        Sortie& victim = redWins ? blue : red;
        log += Clock(hour, second++) + " " + victim.name + " shot down by " + (redWins ? red : blue).name +
               " at 50000 50000\n";
        victim.down = true;
        ++section.kills;
    }
    if (!m.groups.empty()) {
        const auto& group = m.groups.front();
        const std::vector<std::size_t>& killers = aircraft[group.second == 1 ? 2 : 1];
        if (!killers.empty()) {
            log += Clock(hour, second++) + " " + group.first + "0 destroyed by " +
                   section.sorties[killers.front()].name + " at 1000 1000\n";
        }
    }
    for (std::size_t k = section.sorties.size(); k-- > 0;) {
        const Sortie& sortie = section.sorties[k];
        if (sortie.down) continue;
        log += Clock(hour, second++) + " " + sortie.name + " landed at " + wingOf[k]->landingX + " " +
               wingOf[k]->landingY + "\n";
    }
    return section;
}

// The pilot lines of Parsed.dat by pilot name: the state word and the air
// kills of players' aircraft ("Fgt:%2d+%2d Bmb:%2d+%2d", the first of each).
struct PilotLine {
    std::string state;
    int airKills = 0;
};
std::map<std::string, PilotLine> PilotLinesByName(const std::string& parsed) {
    std::map<std::string, PilotLine> lines;
    std::istringstream in(parsed.substr(0, parsed.find("SUMMARY\n")));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        const std::size_t fgt = line.find(" Fgt:");
        if (colon == std::string::npos || fgt == std::string::npos || line.size() < 45) continue;
        PilotLine& p = lines[line.substr(0, colon)];
        p.state = line.substr(30, 15);
        p.state.erase(p.state.find_last_not_of(' ') + 1);
        int fgt1 = 0, fgt2 = 0, bmb1 = 0, bmb2 = 0;
        std::sscanf(line.c_str() + fgt, " Fgt:%d+%d Bmb:%d+%d", &fgt1, &fgt2, &bmb1, &bmb2);
        p.airKills = fgt1 + bmb1;
    }
    return lines;
}

// The pilot lines Parsed.dat lists under a heading, up to the next heading.
int PilotLines(const std::string& parsed, const std::string& heading, const std::string& next) {
    const std::size_t from = parsed.find(heading + "\n");
    const std::size_t to = parsed.find(next + "\n");
    if (from == std::string::npos || to == std::string::npos || to < from) return -1;
    int lines = 0;
    for (std::size_t i = from + heading.size() + 1; i < to; ++i) lines += parsed[i] == '\n';
    return lines;
}

// A convoy for the carrier raids, in the carrier database after its ships.
std::string WithConvoy(const std::string& database) {
    std::string text = Lf(database);
    text.insert(text.find("[Schedule]"), "[Convoy]\nUSSFletcherDD445 1 30 0 0\nUSSKiddDD661 1 30 45 1500\n"
                                         "IJNKageroDD41 2 30 0 0\nIJNArashiDD41 2 30 -45 1500\n");
    return text;
}

void RunSetting(const Setting& s) {
    SCOPED_TRACE(Describe(s));
    ServerCopy server;
    const std::string folder = s.carrier ? "carrier/" : "land/";
    const std::string conf = folder + "conf.dat";
    const std::string database = s.carrier ? "coral" : "desert";
    std::string text = Lf(server.Read(conf));
    std::string select = "[$select]\n";
    std::vector<std::string> options = s.options;
    if (s.longSquads) {
        server.Write(database + "Wings.dat", WingFile());
        for (const std::string& skin : SquadSkins()) options.push_back(skin);
    }
    if (s.nestedSquads) {
        for (const std::string& skin : NestedSkins(s.carrier)) options.push_back(skin);
    }
    for (const std::string& option : options) select += "  " + option + "\n";
    text.replace(0, text.find("[$missions]"), select);
    server.Write(conf, text);
    const bool raid = s.carrier && text.find("CarrierRaid") != std::string::npos;
    if (raid) server.Write(database + ".txt", WithConvoy(server.Read(database + ".txt")));
    std::map<std::string, int> sides;
    if (s.builtinTable) {
        std::remove((server.dir / (database + "Planes.dat")).c_str());
        sides = SidesOfBuiltinKeys();
    } else {
        sides = SidesOfKeys(server.Read(database + "Planes.dat"));
    }

    std::string log;
    for (int cycle = 0; cycle < s.cycles; ++cycle) {
        SCOPED_TRACE("mission " + std::to_string(cycle + 1));
        server.Write(folder + "Vusk.log", "");
        ASSERT_EQ(server.Generate(conf, s.seed + cycle), 0) << Lf(server.Read(folder + "Vusk.log"));
        const std::string list = ConfMissionList(server.Read(conf));
        ASSERT_EQ(std::count(list.begin(), list.end(), '\n'), cycle + 1)
            << "no mission generated:\n" << Lf(server.Read(folder + "Vusk.log"));
        const std::string last = list.substr(list.rfind('\n', list.size() - 2) + 1);
        const std::string missionName = last.substr(0, last.find(".mis"));
        const std::string mission = server.Read(folder + missionName + ".mis");
        ASSERT_FALSE(mission.empty()) << missionName;
        const Played played = ReadPlayed(mission);
        int planes[3] = {0, 0, 0};
        for (const Wing& w : played.wings) {
            const auto side = sides.find(w.plane);
            ASSERT_NE(side, sides.end()) << w.name << " flies " << w.plane;
            planes[side->second] += w.planes;
        }
        EXPECT_LE(planes[1] + planes[2], 64) << "the debriefing reads 64 aircraft";

        const Section section = PlaySection(missionName, played, sides, 10 + cycle);
        log += section.log;
        server.Write("events.log", log);
        server.Write(folder + "Vusk.log", "");
        ASSERT_EQ(server.Debrief(conf, s.seed + cycle), 1);
        const std::string debriefLog = Lf(server.Read(folder + "Vusk.log"));
        for (const char* fault : {"Error", "Maximum", "too long", "Can't", "Event log line"}) {
            EXPECT_EQ(debriefLog.find(fault), std::string::npos) << fault << " in\n" << debriefLog;
        }
        const std::string parsed = Lf(server.Read("Parsed.dat"));
        EXPECT_EQ(PilotLines(parsed, "RED PILOTS", "BLUE PILOTS"), planes[1]) << parsed;
        EXPECT_EQ(PilotLines(parsed, "BLUE PILOTS", "SUMMARY"), planes[2]) << parsed;
        const std::size_t roles = parsed.find("ROLE POINTS:\n");
        ASSERT_NE(roles, std::string::npos) << parsed;
        EXPECT_EQ(std::count(parsed.begin() + static_cast<std::ptrdiff_t>(roles), parsed.end(), '\n') - 1,
                  planes[1] + planes[2])
            << parsed;
        const std::map<std::string, PilotLine> pilots = PilotLinesByName(parsed);
        const std::string warriors = Lf(server.Read(folder + "Warriors.dat"));
        int credited = 0;
        for (const Sortie& sortie : section.sorties) {
            SCOPED_TRACE(sortie.name + " flown by " + sortie.pilot);
            EXPECT_NE(warriors.find(" " + sortie.pilot + "\n"), std::string::npos) << "in the statistics";
            const auto pilot = pilots.find(sortie.pilot);
            if (pilot == pilots.end()) {
                ADD_FAILURE() << "no pilot line in\n" << parsed;
                continue;
            }
            credited += pilot->second.airKills;
            if (sortie.down) {
                EXPECT_EQ(pilot->second.state, "Disconnected") << "shot down, nothing more said";
            } else {
                EXPECT_TRUE(pilot->second.state == "Landed" || (!s.carrier && pilot->second.state == "Emergency landing"))
                    << "landed, reads " << pilot->second.state;
            }
        }
        EXPECT_EQ(credited, section.kills) << "every kill credited to its killer";
    }
}

TEST(VuskRoundTrip, EveryGeneratedMissionIsDebriefed) {
    for (const Setting& s : Settings()) {
        RunSetting(s);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
