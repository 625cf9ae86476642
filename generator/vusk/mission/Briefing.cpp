/*
 * Finishes a mission: writes the server's mission file, then one briefing per language, and
 * releases the mission's data. WriteBriefings loads a language's messages, makes the situation
 * text and calls WriteBriefing, which hands carrier battles to WriteCarrierBriefing; both build
 * the file through a Writer, with a general part followed by one part per army. The passes share
 * the message table, the configuration and the campaign state, and the first pass leaves changes
 * there that later ones rely on. Message lookups draw random numbers, so their order is part of
 * the result.
 */
#include "vusk/mission/Briefing.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/MissionFile.h"
#include "vusk/mission/MissionOutput.h"
#include "vusk/mission/SituationText.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/RunExit.h"
#include "vusk/run/RunFolders.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunClock.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace mp {

// The passes run in this order. Since lookups draw from the run's random sequence, moving a row
// changes which alternatives the later languages get, and the last row's table is the one still
// loaded afterwards.
const LanguagePass kLanguagePasses[kLanguagePassCount] = {
    {language::English, ".properties", "Situation.txt", "Report.dat"},
    {language::Russian, "_ru.properties", "Situation_ru.txt", "Report_ru.dat"},
    {language::French, "_fr.properties", "Situation_fr.txt", "Report_fr.dat"},
    {language::German, "_de.properties", "Situation_de.txt", "Report_de.dat"},
    {language::Czech, "_cs.properties", "Situation_cs.txt", "Report_cs.dat"},
    {language::Polish, "_pl.properties", "Situation_pl.txt", "Report_pl.dat"},
    {language::Hungarian, "_hu.properties", "Situation_hu.txt", "Report_hu.dat"},
};

namespace {

// The Description's line break.
const char kBreak[] = "\\n";

// Returns a copy, so a text outlives the five escape slots and callers may hold several at once. A
// key missing from the table comes back as its own text.
std::string Msg(const std::string& key) { return Messages.GetVariant(key.c_str()); }
// A plane key of conf.dat or of a builder; none is written as nothing and
// looks nothing up.
std::string KeyText(const std::optional<std::string>& key) { return key ? Msg(*key) : std::string(); }

using BriefingFile = MissionOutput;

// ---- What both writers share ----

const char* WeatherWord(int32_t cloudType, int32_t winter) {
    static const char* const kWords[7] = {"Clear", "Good", "Hazy", "Poor", "Blind", "Rain", "Thunderstorm"};
    static const char* const kWinterWords[7] = {"Clear", "Good", "Hazy", "Poor", "Blind", "Snow", "Snowstorm"};
    // Types outside 0 to 6 take the nearest end: 9 becomes 6, "Thunderstorm" or in winter
    // "Snowstorm". The words are message keys, not yet the players' text.
    const int32_t i = cloudType < 0 ? 0 : cloudType > 6 ? 6 : cloudType;
    return winter ? kWinterWords[i] : kWords[i];
}

// Counts of 0 and keys not set take their carrier variant's.
void DefaultFromCarrierValues() {
    ServerConf& c = TheConf;
    // The pairs hold pointers, so the values are written into TheConf itself and stay there for
    // later passes. With nAttRed 0 and nAttRedC 6, nAttRed becomes 6; a second run then finds it
    // set and changes nothing.
    for (auto pair : {std::make_pair(&c.nAttRed, &c.nAttRedC), std::make_pair(&c.nAttBlue, &c.nAttBlueC),
                      std::make_pair(&c.nEscRed, &c.nEscRedC), std::make_pair(&c.nEscBlue, &c.nEscBlueC),
                      std::make_pair(&c.nPatRed, &c.nPatRedC), std::make_pair(&c.nPatBlue, &c.nPatBlueC)}) {
        if (*pair.first == 0) *pair.first = *pair.second;
    }
    for (auto pair : {std::make_pair(&c.pAttRed, &c.pAttRedC), std::make_pair(&c.pAttBlue, &c.pAttBlueC),
                      std::make_pair(&c.pEscRed, &c.pEscRedC), std::make_pair(&c.pEscBlue, &c.pEscBlueC),
                      std::make_pair(&c.pPatRed, &c.pPatRedC), std::make_pair(&c.pPatBlue, &c.pPatBlueC)}) {
        if (!*pair.first) *pair.first = *pair.second;
    }
}

int32_t WholeHour(double time) { return static_cast<int32_t>(time); }
// Cuts off rather than rounds, so the result stays below 60: 14.75 gives hour 14 and minute 45.
int32_t Minutes(double time) { return static_cast<int32_t>((time - WholeHour(time)) * 60.0); }

// Feet in steps of 500 and at least 1,000.
int32_t Feet(double metres) {
    // 0.00656 is 3.28 feet to the metre divided by 500. 1500 m gives 9.84, cut to 9, so 4,500
    // feet; 100 m gives 0 and is raised to 1,000. The 64-bit product leaves room for the largest
    // altitudes before the cap.
    int64_t feet = static_cast<int64_t>(metres * 0.00656) * 500;
    if (feet < 1000) feet = 1000;
    return static_cast<int32_t>(feet > INT32_MAX ? INT32_MAX : feet);
}

int32_t Miles(int32_t kilometres) { return static_cast<int32_t>(kilometres * 0.6214); }

// Kilometres from the start of the side's first flight to its route mark,
// and the highest altitude of the route.
struct RouteFigures {
    int32_t kilometres = 0;
    int32_t altitude = 0;
};

int32_t WholeMetres(double metres) {
    // Written as a negated "less than" so that a NaN also ends here; casting it, or a value too
    // large for the type, would be undefined.
    if (!(metres < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(metres);
}

RouteFigures FiguresOf(const MissionRecord& mission, int32_t side) {
    const Route& route = mission.Flights(side)[0].route;
    RouteFigures f;
    // A mark outside the array falls back to point 0, which makes the distance zero. The distance
    // runs directly from the first point to the mark, not along the legs, and drops the part
    // kilometre: 48,700 m gives 48.
    const int32_t mark = route.targetMark < 0 || route.targetMark >= Route::kCapacity ? 0 : route.targetMark;
    f.kilometres = WholeMetres(Distance(route.points[0], route.points[mark])) / 1000;
    for (int32_t i = 0; i < route.count && i < Route::kCapacity; ++i) {
        if (route.points[i].altitude > f.altitude) f.altitude = WholeMetres(route.points[i].altitude);
    }
    return f;
}

bool WesternMap(const MissionRecord& mission) {
    for (const char* name : {"Ardennes", "Normandy", "Net8Islands"}) {
        // Finds the name anywhere in the map's path, with case counting. The answer decides
        // whether the red army of a land mission reads imperial or metric figures.
        if (std::strstr(mission.map, name)) return true;
    }
    return false;
}

// Copies a text file line by line, each piece of at most size - 1
// characters followed by the Description's break; a missing file adds
// nothing. The campaign's report page is read as a state file: one that is
// there but cannot be read stops the run (StateFileRead.h, TextIo.h), not a
// briefing without it.
void CopyLines(BriefingFile& out, const std::string& path, int size) {
    std::FILE* in = OpenStateFileOrStop(path.c_str());
    if (!in) return;
    std::string piece(static_cast<std::size_t>(size), '\0');
    while (ReadText(&piece[0], size, in)) {
        std::string line = piece.c_str();
        if (!line.empty() && line.back() == '\n') line.pop_back();
        out.Text(line + kBreak);
    }
    std::fclose(in);
}

// The same for a text: each piece of at most size - 1 characters up to its
// line's end, as CopyLines gives the file that holds it.
void QuoteLines(BriefingFile& out, const std::string& text, int size) {
    // At least 1, so that the loop moves on. With size 20000, a line of 25,000 characters comes
    // out as 19,999 and 5,001, each followed by a break. A line of exactly 19,999 leaves its
    // newline as a piece of its own, which adds an empty line.
    const std::size_t most = size > 1 ? static_cast<std::size_t>(size - 1) : 1;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lineEnd = text.find('\n', at);
        std::size_t length = lineEnd == std::string::npos ? text.size() - at : lineEnd - at + 1;
        if (length > most) length = most;
        std::string piece = text.substr(at, length);
        at += length;
        if (piece.back() == '\n') piece.pop_back();
        out.Text(piece + kBreak);
    }
}

class Writer {
public:
    // The preparation of both writers, then the file.
    Writer(CampaignState& state, const char* path, Calendar calendar)
        : mission_(Prepared(state)), calendar_(calendar), out_(path) {}

    BriefingFile& Out() { return out_; }
    MissionRecord& Mission() { return mission_; }

    void Head(const std::string& situation, const char* reportPage, const char* missionName) {
        static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const UtcTime now = RunUtcTime();
        char line[64];
        // Gives for example " GMT  9:05, Mon, 3 Jun". The double remainders keep the indexes
        // inside the name arrays even for zero or negative values: month 0 would read "Dec".
        std::snprintf(line, sizeof line, " GMT %2d:%02d, %s, %d %s\n", static_cast<int>(now.hour),
                      static_cast<int>(now.minute), kDays[(now.weekday % 7 + 7) % 7], static_cast<int>(now.day),
                      kMonths[((now.month - 1) % 12 + 12) % 12]);
        out_.Text(std::string("Name ") + missionName + line);
        out_.Text("Short " + Msg("nSHR") + "\n");
        // The break is a backslash and the letter n, not a newline, so the Description runs on as
        // one line of the file until the real newlines after the last "</ARMY>".
        out_.Text(std::string("Description <ARMY NONE>") + kBreak);
        MetricWeather();
        out_.Text(kBreak);
        // Deliberately the text this pass made, not its scratch file read
        // back: a file that could not be written would give the previous
        // mission's text, or none.
        QuoteLines(out_, situation, 20000);
        CopyLines(out_, TheConf.campaignDir + reportPage, 1024);
        out_.Text(kBreak);
    }

    // The weather with the cloud base in metres.
    void MetricWeather() {
        // The lookups are put into locals one by one because C++ leaves the order of evaluating a
        // call's arguments open, and that order would decide which draw each text gets. The task,
        // escort, patrol and supply lines do the same; keep their sequence when editing.
        const std::string weather = Msg(mission_.weatherWord);
        const std::string date = calendar_.DateText();
        const std::string format = Msg("hMETEO");
        out_.Text(FormatText(format.c_str(), date, WholeHour(mission_.TIME), Minutes(mission_.TIME), weather,
                             WholeMetres(mission_.CloudHeight)));
    }
    // The same in feet: thousands and the rest.
    void ImperialWeather() {
        const std::string weather = Msg(mission_.weatherWord);
        const std::string date = calendar_.DateText();
        const std::string format = Msg("hMETEOi");
        // Splits the feet for the format: a cloud base of 1,200 m becomes 3,500 feet and is passed
        // as 3 and 500.
        const int32_t feet = Feet(mission_.CloudHeight);
        out_.Text(FormatText(format.c_str(), date, WholeHour(mission_.TIME), Minutes(mission_.TIME), weather,
                             feet / 1000, feet % 1000));
    }
    void MetricRoute(int32_t side) {
        const RouteFigures f = FiguresOf(mission_, side);
        out_.Text(FormatText(Msg("hROUTE").c_str(), f.kilometres, f.altitude));
    }
    void ImperialRoute(int32_t side) {
        const RouteFigures f = FiguresOf(mission_, side);
        const int32_t feet = Feet(f.altitude);
        out_.Text(FormatText(Msg("hROUTEi").c_str(), Miles(f.kilometres), feet / 1000, feet % 1000));
    }
    void ChooseArmy() {
        out_.Text(FormatText(Msg("hCHOOSE").c_str()));
        // Closes the "<ARMY NONE>" part that Head opened, so it must come after Head and before
        // the red army's text.
        out_.Text("</ARMY><ARMY RED>");
    }

private:
    static MissionRecord& Prepared(CampaignState& state) {
        // Runs while mission_, the first member, is initialised, so the counts and the weather
        // word are settled before the output is constructed. state.mission must be set.
        DefaultFromCarrierValues();
        MissionRecord& mission = *state.mission;
        mission.weatherWord = WeatherWord(mission.CloudType, mission.winter);
        return mission;
    }

    MissionRecord& mission_;
    Calendar calendar_;
    // Members are initialised in the order they are declared; moving this above mission_ would
    // construct the output before the preparation.
    BriefingFile out_;
};

// One army's values as the briefing reads them.
struct Army {
    int32_t side;
    int32_t recon;
    int32_t nAtt, nEsc, nPat;
    // References into TheConf and the campaign state, while the counts above are copies. An Army
    // must not outlive the mission, and its counts do not follow later changes to the
    // configuration.
    const std::optional<std::string>& pAtt;
    const std::optional<std::string>& pEsc;
    const std::optional<std::string>& pPat;
    const std::string& homeAirfield;
    const std::string& secondAirfield;
    int32_t transportCount;
    const std::string& transportPlane;
    // Not const: the writers append to the campaign state's own key through it.
    std::string& missionKey;
    const std::string& coverKey;
    const std::string& areaName;       // where the army attacks
    const std::string& enemyAreaName;  // where the other army attacks
    const char* strikeKey;             // "RedStrike" or "BlueStrike"
};

Army ArmyOf(CampaignState& state, int32_t side) {
    const ServerConf& c = TheConf;
    if (side == 1) {
        return Army{1, c.redRecon, c.nAttRed, c.nEscRed, c.nPatRed, c.pAttRed, c.pEscRed, c.pPatRed,
                    c.redHomeAirfield, c.redSecondAirfield, c.redTransportCount, c.redTransportPlane,
                    state.redMissionKey, state.redCoverKey, state.redAreaName, state.blueAreaName, "RedStrike"};
    }
    // Blue's own area and the enemy's are red's the other way round.
    return Army{2, c.blueRecon, c.nAttBlue, c.nEscBlue, c.nPatBlue, c.pAttBlue, c.pEscBlue, c.pPatBlue,
                c.blueHomeAirfield, c.blueSecondAirfield, c.blueTransportCount, c.blueTransportPlane,
                state.blueMissionKey, state.blueCoverKey, state.blueAreaName, state.redAreaName, "BlueStrike"};
}

// ---- Land ----

void TaskLine(BriefingFile& out, const Army& a) {
    // Reconnaissance goes before the strike texts, whatever the count. Strikes of 2, 4, 6 or 8
    // have keys of their own whose format takes just the plane: 4 gives "RedStrike4". Another
    // count, say 5, uses "RedStrike" with number and plane; 0 writes the break alone.
    if (a.recon) {
        const std::string plane = KeyText(a.pAtt);
        out.Text(FormatText(Msg("Recon").c_str(), a.nAtt, plane));
    } else if (a.nAtt == 2 || a.nAtt == 4 || a.nAtt == 6 || a.nAtt == 8) {
        const std::string plane = KeyText(a.pAtt);
        const std::string key = a.strikeKey + std::to_string(a.nAtt);
        out.Text(FormatText(Msg(key).c_str(), plane));
    } else if (a.nAtt != 0) {
        const std::string plane = KeyText(a.pAtt);
        out.Text(FormatText(Msg(a.strikeKey).c_str(), a.nAtt, plane));
    }
    out.Text(kBreak);
}

void EscortLine(BriefingFile& out, const Army& a) {
    if (a.nEsc != 0) {
        const std::string airfield = Msg(a.homeAirfield);
        const std::string plane = KeyText(a.pEsc);
        out.Text(FormatText(Msg("Escort").c_str(), a.nEsc, plane, airfield));
    } else if (a.nAtt != 0) {
        out.Text(FormatText(Msg("NoEscort").c_str()));
    }
    out.Text(std::string(kBreak) + kBreak);
}

void MissionLine(BriefingFile& out, const Army& a) {
    const std::string format = Msg(a.missionKey);
    const std::string area = Msg(a.areaName);
    out.Text(FormatText(format.c_str(), area));
    out.Text(kBreak);
}

void PatrolLine(BriefingFile& out, const Army& a) {
    if (a.nPat != 0) {
        const std::string airfield = Msg(a.secondAirfield);
        const std::string plane = KeyText(a.pPat);
        out.Text(FormatText(Msg("Patrol").c_str(), a.nPat, plane, airfield));
    } else {
        out.Text(FormatText(Msg("NoPatrol").c_str()));
    }
    out.Text(std::string(kBreak) + kBreak);
}

void EnemyLine(BriefingFile& out, const Army& a) {
    const std::string format = Msg("Enemy");
    const std::string area = Msg(a.enemyAreaName);
    // No break here: WriteBriefing adds two after red's line and one after blue's.
    out.Text(FormatText(format.c_str(), area));
}

void SupplyLine(BriefingFile& out, const Army& a) {
    if (a.transportCount != 0) {
        const std::string airfield = Msg(a.homeAirfield);
        const std::string plane = Msg(a.transportPlane);
        out.Text(FormatText(Msg("Supply").c_str(), plane, airfield));
    }
    out.Text(kBreak);
}

// ---- Carrier battle ----

void CarrierTaskLine(BriefingFile& out, const Army& a) {
    // The texts follow one another without breaks, and a count of 0 leaves its part out.
    out.Text(FormatText(Msg(a.missionKey).c_str()));
    if (a.nAtt != 0) {
        const std::string plane = KeyText(a.pAtt);
        out.Text(FormatText(Msg("Strike").c_str(), a.nAtt, plane));
    }
    if (a.nEsc != 0) {
        const std::string plane = KeyText(a.pEsc);
        out.Text(FormatText(Msg("Escort").c_str(), a.nEsc, plane));
    }
    if (a.nPat != 0) {
        const std::string plane = KeyText(a.pPat);
        out.Text(FormatText(Msg(a.coverKey).c_str(), a.nPat, plane));
    }
    out.Text(std::string(kBreak) + kBreak);
}

}  // namespace

void WriteBriefing(CampaignState& state, const char* path, const std::string& situation, const char* reportPage,
                   Calendar calendar, const char* missionName) {
    if (TheConf.carrierBattle) {
        WriteCarrierBriefing(state, path, situation, reportPage, calendar, missionName);
        return;
    }
    Writer w(state, path, calendar);
    MissionRecord& mission = w.Mission();
    BriefingFile& out = w.Out();
    w.Head(situation, reportPage, missionName);

    // Taken after the Writer is built: ArmyOf copies the counts, and the Writer's constructor is
    // what fills in those that were 0.
    const Army red = ArmyOf(state, 1);
    const Army blue = ArmyOf(state, 2);
    w.ChooseArmy();
    if (WesternMap(mission)) {
        w.ImperialWeather();
    } else {
        w.MetricWeather();
    }
    out.Text(kBreak);
    TaskLine(out, red);
    EscortLine(out, red);
    // Must come before MissionLine, which looks the key up. This changes the campaign state: a key
    // "X" becomes "XEsc" in the first pass and is already "XEsc" for the languages after it.
    if (red.nEsc != 0 && state.escortSuffixPending) red.missionKey += "Esc";
    MissionLine(out, red);
    if (WesternMap(mission)) {
        w.ImperialRoute(1);
    } else {
        w.MetricRoute(1);
    }
    out.Text(std::string(kBreak) + kBreak);
    PatrolLine(out, red);
    EnemyLine(out, red);
    out.Text(std::string(kBreak) + kBreak);
    SupplyLine(out, red);

    out.Text("</ARMY><ARMY BLUE>");
    w.MetricWeather();
    out.Text(kBreak);
    TaskLine(out, blue);
    EscortLine(out, blue);
    if (blue.nEsc != 0 && state.escortSuffixPending) blue.missionKey += "Esc";
    MissionLine(out, blue);
    w.MetricRoute(2);
    out.Text(std::string(kBreak) + kBreak);
    PatrolLine(out, blue);
    EnemyLine(out, blue);
    out.Text(kBreak);
    SupplyLine(out, blue);
    out.Text("</ARMY>\n\n");
    out.Close();
    // Cleared once both armies have had their turn. Earlier, blue would miss its suffix; left set,
    // the next language would look up "XEscEsc".
    state.escortSuffixPending = false;
}

void WriteCarrierBriefing(CampaignState& state, const char* path, const std::string& situation,
                          const char* reportPage, Calendar calendar, const char* missionName) {
    Writer w(state, path, calendar);
    BriefingFile& out = w.Out();
    w.Head(situation, reportPage, missionName);
    // A battle that is over tells no army what to do.
    if (TheConf.carrierBattleOver) {
        out.Close();
        return;
    }
    const Army red = ArmyOf(state, 1);
    const Army blue = ArmyOf(state, 2);
    w.ChooseArmy();
    // Here red reads imperial figures on any map and blue metric ones.
    w.ImperialWeather();
    out.Text(kBreak);
    CarrierTaskLine(out, red);
    w.ImperialRoute(1);
    out.Text(std::string(kBreak) + kBreak);
    out.Text("</ARMY><ARMY BLUE>");
    w.MetricWeather();
    out.Text(kBreak);
    CarrierTaskLine(out, blue);
    w.MetricRoute(2);
    out.Text(std::string(kBreak) + kBreak + kBreak);
    out.Text("</ARMY>\n\n");
    out.Close();
}

void WriteBriefings(CampaignState& state, Calendar calendar, const char* missionName) {
    // The situation texts lie in the working folder.
    HoldWorkingFolder();
    for (const LanguagePass& pass : kLanguagePasses) {
        // Has to come first in the pass, since the date and the message texts are taken from the
        // one loaded table. The names are joined without a separator, so campaignDir must bring
        // its own.
        Messages.Load(pass.language);
        const std::string path = TheConf.campaignDir + missionName + pass.briefingSuffix;
        const std::string situation = WriteSituation(state, pass.situationFile);
        WriteBriefing(state, path.c_str(), situation, pass.reportPage, calendar, missionName);
    }
}

void FinishMission(CampaignState& state, CampaignDate date, const char* missionName) {
    MissionRecord& mission = *state.mission;
    // Map and winter are copied before the writers run, because the choice of units and the
    // weather words read them from the mission.
    CopyText(mission.map, state.world->mapPath);
    mission.winter = state.world->winter;
    Calendar calendar;
    calendar.SetDate(date);
    const std::string missionPath = TheConf.campaignDir + missionName + ".mis";
    WriteServerMission(mission, missionPath.c_str(), state.redPath.c_str(), calendar, state.towns);
    WriteBriefings(state, calendar, missionName);

    // Nothing is released until the briefings are written, as they still read the mission. After
    // the resets below, the reference 'mission' is no longer valid and the state needs a new world
    // and mission before another call.
    Wings.ResetUsage();
    Wings.Clear();
    FreeLoadoutTable();
    state.world.reset();
    state.mission.reset();
    state.blueTarget.reset();
    state.redTarget.reset();
}

}  // namespace mp
