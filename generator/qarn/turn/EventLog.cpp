/*
 * Turns the text of an event log into crew fates, victories, logbook events, damage candidates and
 * kill counts, all kept through one EventLogPass. Read cuts the log into pieces for Line, which
 * waits for our mission's name and from then on hands the lines to Apply, where the first matching
 * text picks a handler. The handlers share the last time, point, victim and destroyer read, and a
 * line that lacks one of these leaves the older value in place. The kind of pass decides which
 * results are kept. The crew table must be filled before the reader is constructed, because the
 * constructor looks up the player in it.
 */
#include "qarn/turn/EventLog.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/messages/CountWords.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/mission/MissionWriter.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/records/Logbook.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/AfterAction.h"
#include "qarn/world/NameClassTables.h"
#include "qarn/world/WarDB.h"

#include "common/campaign/NameTests.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextScanner.h"
#include "common/text/TextSearch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// fgets into a buffer of this size gives a line of at most one less.
constexpr std::size_t kLineBuffer = 2048;
// Lines the reading may add to the run's log (a session's start, our
// mission, the lines it copies, its notes); then one line says it stops.
constexpr int32_t kLogBudget = 4000;

// A session starts on a line that holds both of the first two texts. Either of the last two leaves
// our mission, "Mission END" in the turn passes only.
const char kSession[] = "Mission: ";
const char kPlaying[] = "is Playing";
const char kEndSession[] = "END log session";
const char kMissionEnd[] = "Mission END";

// The underscore belongs to a name, while a bracket, a space or the text's end bounds it, so "(0)"
// straight after a name does not hide it.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsNone(const char* name) { return std::strcmp(name, "None") == 0; }

// The mission's name before ".mis": its date, in the Pacific with "-" and
// the sortie.
std::string MissionStem(const std::string& mission) {
    // Cuts at the first ".mis": "X.mis" gives "X", and a text without it comes back whole.
    const std::size_t dot = mission.find(".mis");
    return dot == std::string::npos ? mission : mission.substr(0, dot);
}

}  // namespace

// Returns the lowest index in the table whose name occurs, not the name that comes first in the
// text. A caller that needs one of two planes in a line must therefore pass only that part of the
// line. Null input or no match gives -1.
int32_t FindCrewEntry(const CrewEntry* crew, int32_t count, const char* text) {
    if (!crew || !text) return -1;
    for (int32_t i = 0; i < count && i < kMaxCrew; ++i) {
        const char* name = crew[i].aircraftName;
        const std::size_t length = std::strlen(name);
        // strstr finds an empty name everywhere, even at the text's end, where at + 1 would step
        // past the terminator.
        if (length == 0) continue;
        // Deliberately a whole name, not any occurrence: "I_JG5_2000" lies inside "III_JG5_2000".
        for (const char* at = std::strstr(text, name); at; at = std::strstr(at + 1, name)) {
            // For "I_JG5_2000" in "III_JG5_2000" the hit is at offset 2 and the character before
            // it is "I", so it is refused and the search goes on one character later. The test at
            // > text keeps at[-1] inside the text, and at[length] is at worst the terminator.
            const bool before = at > text && IsNameChar(at[-1]);
            const bool after = IsNameChar(at[length]);
            if (!before && !after) return i;
        }
    }
    return -1;
}

// The world model's moving groups and stationary units by name, each name
// with its indices in list order: a destroyed object is the first whose name
// begins the victim's name, and the names are short, so the victim's first
// characters are looked up one length after another.
struct EventLogReader::WorldIndex {
    std::unordered_map<std::string, std::vector<int32_t>> groups;
    std::unordered_map<std::string, std::vector<int32_t>> statics;
    // The longest name in each map limits how many beginnings of a victim's name First has to look
    // up.
    std::size_t longestGroup = 0;
    std::size_t longestStatic = 0;

    // Entries are added in ascending order, so each name's indices are sorted, which First relies
    // on to stop early.
    explicit WorldIndex(const WarDB& world) {
        for (int32_t i = 0; i < world.MovingGroupCount && i < WarDB::kMaxMovingGroups; ++i) {
            Add(groups, longestGroup, world.MovingGroups[i].Name, i);
        }
        for (int32_t i = 0; i < world.StaticCount && i < WarDB::kMaxStatics; ++i) {
            Add(statics, longestStatic, world.Statics[i].Name, i);
        }
    }

    static void Add(std::unordered_map<std::string, std::vector<int32_t>>& names, std::size_t& longest,
                    const char* name, int32_t index) {
        // An empty name would begin every victim's name: it names nothing.
        if (!name[0]) return;
        names[name].push_back(index);
        longest = std::max(longest, std::strlen(name));
    }

    // The first index (in list order) of an entry whose name begins the
    // victim's and whose side passes; -1 for none.
    template <class SideOf>
    static int32_t First(const std::unordered_map<std::string, std::vector<int32_t>>& names, std::size_t longest,
                         const std::string& victim, SideOf sideOf, int32_t exceptSide) {
        // List order decides, not the longest match: with "A" at index 7 and "AB" at index 3, the
        // victim "AB1" gives 7 at length 1 and then 3 at length 2, and 3 is returned.
        int32_t best = -1;
        const std::size_t most = std::min(longest, victim.size());
        for (std::size_t length = 1; length <= most; ++length) {
            const auto found = names.find(victim.substr(0, length));
            if (found == names.end()) continue;
            for (int32_t index : found->second) {
                // The indices ascend, so once one is not below the best found, the rest of this
                // name's cannot be either.
                if (best >= 0 && index >= best) break;
                // A side of 0 lets every entry pass; otherwise entries of that side are skipped
                // and the next index of the same name is tried.
                if (exceptSide != 0 && sideOf(index) == exceptSide) continue;
                best = index;
                break;
            }
        }
        return best;
    }
};

EventLogReader::EventLogReader(EventLogPass& pass) : pass_(pass), logBudget_(kLogBudget) {
    // The pointers are cleared in the caller's own pass, not in a copy. The handlers' null tests
    // then skip these records, and the crew's fates are still filled in.
    if (pass_.fatesOnly) {
        pass_.damage = nullptr;
        pass_.kills = nullptr;
        pass_.logbook = nullptr;
        pass_.report = nullptr;
    }
    // Stays -1 when no entry has both of the player's names. Find also gives -1 for an unknown
    // plane, so a comparison with this index needs a valid entry first.
    pass_.player = -1;
    pass_.lastSession.clear();
    pass_.enteredOurs = false;
    for (int32_t i = 0; i < pass_.crewCount && i < kMaxCrew; ++i) {
        if (PlayerFirstName == pass_.crew[i].firstName && PlayerLastName == pass_.crew[i].lastName) {
            pass_.player = i;
            break;
        }
    }
}

// Defined here because destroying the index that world_ owns needs the complete WorldIndex, which
// only this file defines.
EventLogReader::~EventLogReader() = default;

// Each true answer uses up one unit of the budget, so ask only when about to write. With 4000
// units, the 4001st request writes the closing note once and gets false, as do all later ones.
bool EventLogReader::LogAllowed() {
    if (!Records()) return false;
    if (logBudget_ > 0) {
        --logBudget_;
        return true;
    }
    if (!budgetNoted_) {
        budgetNoted_ = true;
        LogText("Event log: the rest of its lines are read without being copied here\n");
    }
    return false;
}

void EventLogReader::Echo(const char* text) {
    if (!LogAllowed()) return;
    LogText(text);
    // A last line without its line end still ends the log's line.
    const std::size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n') LogText("\n");
}

void EventLogReader::Read(std::FILE* log, EventLogReader* alongside) {
    if (!log) return;
    // Both readers get each piece in turn, so one reading of the file serves two passes.
    auto line = [&](const std::string& piece) {
        Line(piece.data(), piece.size());
        if (alongside) alongside->Line(piece.data(), piece.size());
    };
    // As fgets reads it into its buffer: a piece ends after a line end or
    // when it holds kLineBuffer - 1 characters, so a longer line arrives in
    // pieces, each examined as a line. CR LF reads as LF.
    std::string piece;
    // The full piece is handed on before the next character is added: a line of 3000 characters
    // with its line end arrives as 2047 and then 953. A name or text cut at that point is found in
    // neither piece.
    auto put = [&](char c) {
        if (piece.size() == kLineBuffer - 1) {
            line(piece);
            piece.clear();
        }
        piece.push_back(c);
        if (c == '\n') {
            line(piece);
            piece.clear();
        }
    };
    char chunk[4096];
    std::size_t got;
    // Kept outside the chunk loop, so a CR that ends one chunk still joins an LF that begins the
    // next. A CR without an LF after it is passed on: CR CR LF gives CR LF.
    bool cr = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, log)) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (cr) {
                cr = false;
                if (c != '\n') put('\r');
            }
            if (c == '\r') {
                cr = true;
                continue;
            }
            put(c);
        }
    }
    // A log cut by a failed read would leave the mission's end unread.
    StopIfReadFailed(log);
    // A CR still held back at the end of the file belongs to the last piece, so it goes in before
    // that piece is handed on.
    if (cr) put('\r');
    if (!piece.empty()) line(piece);
}

void EventLogReader::Line(const char* text, std::size_t length) {
    // Searched as a C string: a zero byte ends the line for every test.
    const std::string owned(text, length);
    const char* line = owned.c_str();
    if (!inMission_) {
        // A session start clears the tallies whichever mission it names, so results do not add up
        // over several sessions in one log. The same line then goes to Enter, as it may itself
        // name our mission.
        if (Has(line, kSession) && Has(line, kPlaying)) {
            Echo(line);
            if (LogAllowed()) LogText("Mission found, reset\n");
            Reset();
            NewSession(line);
        }
        Enter(line);
        return;
    }
    Apply(line);
}

void EventLogReader::Enter(const char* line) {
    // An empty mission name would be found in every line, so it never enters. The line that enters
    // is not itself passed to Apply.
    if (pass_.lastMission.empty() || !Has(line, pass_.lastMission.c_str())) return;
    if (LogAllowed()) LogText("it is our Mission\n");
    inMission_ = true;
    pass_.enteredOurs = true;
}

void EventLogReader::NewSession(const char* line) {
    pass_.lastSession = line;
    // Set back with each session, so after the reading the pair tells which session came last and
    // whether our mission was entered since it began.
    pass_.enteredOurs = false;
}

void EventLogReader::Reset() {
    for (int32_t i = 0; i < pass_.crewCount && i < kMaxCrew; ++i) pass_.crew[i].ClearTallies();
    if (pass_.kills) pass_.kills->ResetMission();
    pass_.killText.clear();
    if (pass_.Turn()) {
        if (pass_.logbook) pass_.logbook->Clear();
        if (pass_.damage) pass_.damage->ClearCandidates();
        // MissionSuccess lives outside the pass, so only a recording pass may change it.
        if (Records()) MissionSuccess = false;
        pass_.playerKills = 0;
    }
    // The European debriefing adds no candidates, so it leaves the damage table's list alone.
    if (pass_.pass == EventPass::PacificDebrief) {
        pass_.ships = ShipTally();
        if (pass_.damage) pass_.damage->ClearCandidates();
    }
}

// Takes one branch for each line, so the order of the tests decides where a line with two of the
// texts goes. The four fate tests ask for "(0)": a line with "(1) was killed" matches none of
// them.
void EventLogReader::Apply(const char* line) {
    const EventPass pass = pass_.pass;
    const bool turn = pass_.Turn();
    const char* at;
    if (turn && Has(line, "Target 0 Complete")) {
        if (Records()) MissionSuccess = true;
    } else if (pass == EventPass::PacificDebrief && Has(line, "Mission BEGIN")) {
        ReadTime(line);
    } else if ((at = std::strstr(line, "(0) was killed "))) {
        Killed(line, at);
    } else if ((at = std::strstr(line, "(0) was captured at"))) {
        Captured(line, at);
    } else if ((at = std::strstr(line, "(0) was wounded at"))) {
        Wounded(line, at, 1, "(0) was wounded at");
    } else if ((at = std::strstr(line, "(0) was heavily wounded at"))) {
        Wounded(line, at, 2, "(0) was heavily wounded at");
    } else if ((at = std::strstr(line, "crashed at"))) {
        Crashed(line, at);
    } else if ((at = std::strstr(line, "bailed out at")) && !Has(line, "(255)")) {
        BailedOut(line, at);
    } else if (pass == EventPass::PacificDebrief && (at = std::strstr(line, "landed at"))) {
        // The Pacific report takes the landings before the victories.
        Landed(line, at);
    } else if ((at = std::strstr(line, "shot down by"))) {
        ShotDown(line, at);
    } else if (turn && (at = std::strstr(line, "landed at"))) {
        Landed(line, at);
    } else if ((at = std::strstr(line, " destroyed by "))) {
        // A line with "chute" is still taken by this branch, but it counts as no ground victory.
        if (!Has(line, "chute")) Destroyed(line, at);
    } else if (turn && Has(line, kMissionEnd)) {
        MissionEnd(line);
    } else if (Has(line, kEndSession)) {
        Echo(line);
        inMission_ = false;
    } else if (Has(line, kSession) && Has(line, kPlaying)) {
        // Reached when a new session starts before our mission was seen to end. The mission is
        // left first, and Enter takes it up again only if the new line names it, now with cleared
        // tallies.
        Reset();
        NewSession(line);
        inMission_ = false;
        Enter(line);
    }
}

// Reads from the start of the given text: "12:34 x" sets the hours and minutes and keeps the
// earlier seconds.
void EventLogReader::ReadTime(const char* at) {
    // "%d:%d:%d": what is read is kept, the rest stays as it was.
    TextScanner s(at);
    int32_t value;
    if (!s.Int(value)) return;
    hours_ = value;
    if (!s.Literal(":") || !s.Int(value)) return;
    minutes_ = value;
    if (!s.Literal(":") || !s.Int(value)) return;
    seconds_ = value;
}

// The text must begin at the pattern itself: "crashed at 1200.5 800" gives x 1200.5 and y 800.
// Without a readable number the point of an earlier line remains.
void EventLogReader::ReadPoint(const char* at, const char* pattern) {
    TextScanner s(at);
    double value;
    if (!s.Literal(pattern) || !s.Real(value)) return;
    point_.x = value;
    if (!s.Real(value)) return;
    point_.y = value;
}

int32_t EventLogReader::Find(const char* text) const { return FindCrewEntry(pass_.crew, pass_.crewCount, text); }

void EventLogReader::Killed(const char* line, const char* at) {
    // Only the text before the match is searched, so a killer named after it cannot be taken for
    // the victim.
    CrewEntry* e = Entry(Find(std::string(line, at)));
    if (!e) return;
    e->down = 1;
    // Takes back an earlier bail-out: the tallies count a crew as lost when it is down and not
    // baled out.
    e->bailedOut = 0;
    if (!pass_.Turn()) return;
    if (const char* where = std::strstr(line, " at ")) {
        ReadPoint(where, " at ");
        e->downPoint = point_;
    }
}

void EventLogReader::Captured(const char* line, const char* at) {
    CrewEntry* e = Entry(Find(line));
    if (!e) return;
    e->captured = 1;
    // A captured man is alive, so he is marked as baled out to keep him from counting as killed.
    e->bailedOut = 1;
    e->down = 1;
    if (!pass_.Turn()) return;
    ReadPoint(at, "(0) was captured at");
    e->downPoint = point_;
}

void EventLogReader::Wounded(const char* line, const char* at, int32_t how, const char* pattern) {
    CrewEntry* e = Entry(Find(line));
    if (!e) return;
    // The last wound line read wins, 1 or 2. The plane is not marked down, since a wound alone
    // does not end the flight.
    e->wounded = how;
    if (!pass_.Turn()) return;
    ReadPoint(at, pattern);
    e->downPoint = point_;
}

void EventLogReader::Crashed(const char* line, const char* at) {
    // The point and time are read before anything else because Phrase, LogbookEvent and FlightTime
    // below take them from the members.
    ReadPoint(at, "crashed at");
    ReadTime(line);
    const int32_t index = Find(line);
    CrewEntry* e = Entry(index);
    if (!e) return;
    e->down = 1;
    e->downPoint = point_;
    if (!pass_.Turn() || index != pass_.player || !Records()) return;
    LogbookEvent(FormatText(TheMessages.GetRaw("logCrashed"), Phrase()));
    FlightTime();
}

void EventLogReader::BailedOut(const char* line, const char* at) {
    ReadPoint(at, "bailed out at");
    ReadTime(line);
    const int32_t index = Find(line);
    CrewEntry* e = Entry(index);
    if (!e) return;
    e->downPoint = point_;
    // Tested before the flag is set below, so a repeated bail-out line, or one after a capture,
    // adds no second logbook event.
    if (pass_.Turn() && index == pass_.player && e->bailedOut == 0 && Records()) {
        LogbookEvent(FormatText(TheMessages.GetRaw("logBailed"), Phrase()));
        FlightTime();
    }
    e->bailedOut = 1;
    e->down = 1;
}

void EventLogReader::Landed(const char* line, const char* at) {
    ReadPoint(at, "landed at");
    ReadTime(line);
    const int32_t index = Find(line);
    CrewEntry* e = Entry(index);
    if (!e) return;
    // The Pacific report needs only the time of return, and only for crews whose first name is not
    // "None"; their down point stays untouched.
    if (pass_.pass == EventPass::PacificDebrief) {
        if (!IsNone(e->firstName) && pass_.report) {
            pass_.report->Record(AfterActionRecord::Return, hours_, minutes_, seconds_);
        }
        return;
    }
    e->downPoint = point_;
    if (index != pass_.player || !Records()) return;
    // Without a context or an airfield name for the point, the logbook gets the plain landing
    // text.
    const char* airfield = pass_.context ? AirfieldNameAt(*pass_.context, point_) : nullptr;
    if (airfield) {
        const std::string name = airfield;
        LogbookEvent(FormatText(TheMessages.GetRaw("logLandedAF"), name));
    } else {
        LogbookEvent(TheMessages.GetRaw("logLanded"));
    }
    FlightTime();
}

void EventLogReader::ShotDown(const char* line, const char* at) {
    ReadTime(line);
    // The line is split at "shot down by": the shooter is looked up from there on and the victim
    // before it, so the two cannot be exchanged.
    const int32_t shooter = Find(at);
    const int32_t victim = Find(std::string(line, at));
    CrewEntry* s = Entry(shooter);
    CrewEntry* v = Entry(victim);
    const int32_t victimSide = v ? GetPlaneSide(v->planeKey) : 0;
    // Both planes must be in the crew table and on different sides; a plane shot down by its own
    // side is marked down but gives the shooter no victory.
    const bool enemies = s && v && GetPlaneSide(s->planeKey) != victimSide;
    switch (pass_.pass) {
    case EventPass::EuropeDebrief:
        // An unknown shooter and a missing player are both -1, so the first test keeps them from
        // passing as equal.
        if (shooter >= 0 && shooter == pass_.player && pass_.kills) pass_.kills->CountKill("Plane");
        if (!v) return;
        v->down = 1;
        if (enemies) ++s->airKills;
        return;
    case EventPass::PacificDebrief:
        if (!v) return;
        AddCandidate(v->planeKey, "Plane", pass_.planeDate, victimSide);
        v->down = 1;
        if (!enemies) return;
        ++s->airKills;
        if (pass_.report) pass_.report->Record(AfterActionRecord::Contact, hours_, minutes_, seconds_);
        return;
    // The turn passes go on below.
    default: break;
    }
    if (v) {
        AddCandidate(v->planeKey, "Plane", pass_.planeDate, victimSide);
        v->down = 1;
        if (enemies) ++s->airKills;
    }
    // The index is tested first because s is null for an unknown shooter. A victim outside the
    // crew table has side 0, so for a player of side 1 or 2 the victory is still recorded, with an
    // empty plane name, though airKills above did not rise.
    if (shooter < 0 || shooter != pass_.player || GetPlaneSide(s->planeKey) == victimSide || !Records()) return;
    if (pass_.kills) pass_.kills->CountKill("Plane");
    ++pass_.playerKills;
    const char* victimPlane = v ? v->planeKey : "";
    if (pass_.pass == EventPass::EuropeTurn) {
        AddKillRecord(MissionStem(pass_.lastMission) + " " + victimPlane + "\n");
    } else {
        // The macro must be set before the message is expanded, or the text would use the plane of
        // an earlier call.
        SetPlaneMacro(victimPlane);
        AddKillRecord(TheMessages.GetExpanded("recAirKill"));
    }
    const std::string plane = TheMessages.GetRawWithSuffix(victimPlane, PlaneNameSuffix(Nation));
    const std::string phrase = Phrase();
    LogbookEvent(FormatText(TheMessages.GetRaw("logKill"), plane, phrase));
}

void EventLogReader::Destroyed(const char* line, const char* at) {
    // "%d:%d:%d %s destroyed by %s at %lf %lf".
    {
        TextScanner s(line);
        int32_t value;
        double real;
        std::string word;
        // Each value is stored as soon as it is read, and the first failure stops the rest, so
        // later members keep what an earlier line gave them.
        bool ok = s.Int(value);
        if (ok) hours_ = value;
        ok = ok && s.Literal(":") && s.Int(value);
        if (ok) minutes_ = value;
        ok = ok && s.Literal(":") && s.Int(value);
        if (ok) seconds_ = value;
        ok = ok && s.Word(word, kLineBuffer);
        if (ok) victim_ = word;
        ok = ok && s.Literal(" destroyed by") && s.Word(word, kLineBuffer);
        if (ok) destroyer_ = word;
        ok = ok && s.Literal(" at") && s.Real(real);
        if (ok) point_.x = real;
        ok = ok && s.Real(real);
        if (ok) point_.y = real;
    }
    // Searched from " destroyed by " on, so a victim that is itself in the crew table is not taken
    // for the destroyer.
    const int32_t destroyer = Find(at);
    CrewEntry* d = Entry(destroyer);
    const int32_t destroyerSide = d ? GetPlaneSide(d->planeKey) : 0;
    if (pass_.pass == EventPass::PacificDebrief) {
        // Counted before the destroyer is checked, so a ship sunk by something outside the crew
        // table still enters the losses.
        CountDestroyedPacific(victim_);
        if (!d) return;
        if (!IsNone(d->firstName) && pass_.report) {
            pass_.report->Record(AfterActionRecord::Target, hours_, minutes_, seconds_);
        }
        ++d->groundKills;
        if (destroyer == pass_.player) CountGroundKill(destroyer, victim_, destroyerSide);
        return;
    }
    if (!d) return;
    if (pass_.pass == EventPass::EuropeDebrief) {
        ++d->groundKills;
        if (destroyer == pass_.player) CountGroundKill(destroyer, victim_, destroyerSide);
        return;
    }
    CountDestroyedTurn(destroyer, victim_, destroyerSide);
}

// The debriefing passes' kill summary of the player's ground victory: the
// first enemy group and the first enemy unit the victim's name begins with,
// then a bridge, or a vehicle when neither was found.
void EventLogReader::CountGroundKill(int32_t /*destroyer*/, const std::string& victim, int32_t destroyerSide) {
    if (!pass_.kills) return;
    bool counted = false;
    const WarDB* world = pass_.context ? pass_.context->world : nullptr;
    const int32_t group = MatchGroup(victim, destroyerSide);
    if (group >= 0) {
        // An index of 0 or more implies a world, as MatchGroup gives -1 without one.
        pass_.kills->CountKill(world->MovingGroups[group].Class);
        counted = true;
    }
    const int32_t unit = MatchStatic(victim, destroyerSide);
    if (unit >= 0) {
        pass_.kills->CountKill(world->Statics[unit].Class);
        counted = true;
    }
    if (victim.find("Bridge") != std::string::npos) {
        pass_.kills->CountKill("Bridge");
    } else if (!counted) {
        pass_.kills->CountKill("vehicle");
    }
}

// The destroyer must be a valid crew index, which Destroyed ensures by returning when there is no
// entry.
void EventLogReader::CountDestroyedTurn(int32_t destroyer, const std::string& victim, int32_t destroyerSide) {
    CrewEntry& d = pass_.crew[destroyer];
    const bool player = destroyer == pass_.player;
    const WarDB* world = pass_.context ? pass_.context->world : nullptr;
    bool matched = false;
    // Runs once for a matching group and once for a matching unit, so a victim that matches both
    // gives two candidates and two ground victories.
    auto hit = [&](const char* name, const char* className, int32_t side) {
        matched = true;
        AddCandidate(name, className, pass_.missionDate, side);
        ++d.groundKills;
        if (!player) return;
        if (pass_.logbook && pass_.context && pass_.logbook->eventCount < Logbook::kMaxEvents) {
            pass_.logbook->LogAttack(hours_, minutes_, seconds_, className, point_, *pass_.context);
        }
        if (pass_.kills) pass_.kills->CountKill(className);
    };
    const int32_t group = MatchGroup(victim, destroyerSide);
    if (group >= 0) {
        const MovingGroup& g = world->MovingGroups[group];
        hit(g.Name, g.Class, g.Side);
    }
    const int32_t unit = MatchStatic(victim, destroyerSide);
    if (unit >= 0) {
        const StaticObject& u = world->Statics[unit];
        hit(u.Name, u.Class, u.Side);
    }
    if (victim.find("Bridge") != std::string::npos) {
        // The bridge's side is not looked up but taken as the one opposite the destroyer's, and
        // its own name serves as its class.
        AddCandidate(victim.c_str(), victim.c_str(), pass_.missionDate, OppositeSide(destroyerSide));
        if (!player) {
            ++d.groundKills;
            return;
        }
        // Only the mission's first bridge counts as a ground victory.
        const bool firstBridge = !pass_.logbook || pass_.logbook->bridgeAttacks == 0;
        if (pass_.logbook && pass_.context && pass_.logbook->eventCount < Logbook::kMaxEvents) {
            pass_.logbook->LogAttack(hours_, minutes_, seconds_, victim.c_str(), point_, *pass_.context);
        }
        if (pass_.kills) pass_.kills->CountKill("Bridge");
        if (firstBridge) ++d.groundKills;
        return;
    }
    // A victim found nowhere still earns the destroyer a ground victory, but adds no candidate,
    // logbook event or kill count.
    if (!matched) ++d.groundKills;
}

void EventLogReader::CountDestroyedPacific(const std::string& victim) {
    const WarDB* world = pass_.context ? pass_.context->world : nullptr;
    if (!world) return;
    const int32_t playerSide = pass_.context->side;
    auto enter = [&](const char* name, const char* className, int32_t side) {
        AddCandidate(name, className, pass_.missionDate, side);
        const bool own = side == playerSide;
        // The two class tests are independent, so a class that passes both is counted in both
        // tallies.
        if (IsCarrier(className)) ++(own ? pass_.ships.ownCarriersLost : pass_.ships.enemyCarriersSunk);
        if (IsWarship(className)) ++(own ? pass_.ships.ownWarshipsLost : pass_.ships.enemyWarshipsSunk);
    };
    // Side 0 excludes nobody: the report needs the losses of both sides.
    const int32_t group = MatchGroup(victim, 0);
    if (group >= 0) {
        const MovingGroup& g = world->MovingGroups[group];
        enter(g.Name, g.Class, g.Side);
    }
    const int32_t unit = MatchStatic(victim, 0);
    if (unit >= 0) {
        const StaticObject& u = world->Statics[unit];
        enter(u.Name, u.Class, u.Side);
    }
}

int32_t EventLogReader::MatchGroup(const std::string& victim, int32_t exceptSide) const {
    const WarDB* world = pass_.context ? pass_.context->world : nullptr;
    if (!world) return -1;
    // Built at the first lookup and then kept for both kinds of match. The names are copied into
    // it, so a later change to the world's names would go unseen, while the sides are read fresh
    // each time.
    if (!world_) world_ = std::make_unique<WorldIndex>(*world);
    return WorldIndex::First(
        world_->groups, world_->longestGroup, victim, [world](int32_t i) { return world->MovingGroups[i].Side; },
        exceptSide);
}

int32_t EventLogReader::MatchStatic(const std::string& victim, int32_t exceptSide) const {
    const WarDB* world = pass_.context ? pass_.context->world : nullptr;
    if (!world) return -1;
    if (!world_) world_ = std::make_unique<WorldIndex>(*world);
    return WorldIndex::First(
        world_->statics, world_->longestStatic, victim, [world](int32_t i) { return world->Statics[i].Side; },
        exceptSide);
}

void EventLogReader::MissionEnd(const char* line) {
    // "%d:%d:%d Mission END".
    ReadTime(line);
    FlightTime();
    Echo(line);
    // Later lines are passed over until one names our mission or starts a session.
    inMission_ = false;
}

// Describes the point last read, so a handler must call ReadPoint first. Without a context the
// phrase is empty.
std::string EventLogReader::Phrase() const {
    return pass_.context ? DirectionPhrase(*pass_.context, point_) : "";
}

void EventLogReader::LogbookEvent(const std::string& text) {
    Logbook* logbook = pass_.logbook;
    if (!logbook) return;
    if (logbook->eventCount >= Logbook::kMaxEvents) {
        if (!logbookNoted_) {
            logbookNoted_ = true;
            LogFormat("Logbook: Maximum %d events allowed\n", Logbook::kMaxEvents);
        }
        return;
    }
    logbook->AddEvent(hours_, minutes_, seconds_, point_, text.c_str());
}

void EventLogReader::FlightTime() {
    Logbook* logbook = pass_.logbook;
    if (!logbook) return;
    // Only the first call counts; the others say so while the log has room.
    if (logbook->flightTimed && !LogAllowed()) return;
    logbook->FlightTime(hours_, minutes_, seconds_, pass_.missionStart);
}

void EventLogReader::AddCandidate(const char* name, const char* className, CampaignDate date, int32_t side) {
    DamageDB* damage = pass_.damage;
    if (!damage) return;
    if (damage->candidateCount >= DamageDB::kMaxCandidates) {
        if (!candidatesNoted_) {
            candidatesNoted_ = true;
            LogFormat("DamageDB: Maximum %d candidates allowed: the event log's further losses are not recorded\n",
                      DamageDB::kMaxCandidates);
        }
        return;
    }
    // Names reach "Damage.dat" as words of their lines: one too long for
    // them would stop the run, one beginning with "[" would read back as a
    // section header and damage the file for every later turn.
    std::string id = name ? name : "";
    std::string kind = className ? className : "";
    // Too long a name is cut, not refused, so the loss is still recorded under its beginning.
    if (id.size() > static_cast<std::size_t>(DamageDB::kMaxName)) id.resize(DamageDB::kMaxName);
    if (kind.size() > static_cast<std::size_t>(DamageDB::kMaxName)) kind.resize(DamageDB::kMaxName);
    // An empty name is refused, but an empty class passes: its kind[0] is the terminator, not "[".
    if (id.empty() || id[0] == '[' || kind[0] == '[') {
        if (LogAllowed()) LogFormat("Event log: object %s not recorded\n", id.c_str());
        return;
    }
    damage->AddCandidate(id.c_str(), kind.c_str(), date, side);
}

void EventLogReader::AddKillRecord(const std::string& record) {
    // A record goes in whole or not at all: with 10 characters left, one of 12 is dropped and a
    // later one of 8 still fits.
    if (pass_.killText.size() + record.size() > EventLogPass::kMaxKillText) {
        if (!killTextNoted_) {
            killTextNoted_ = true;
            LogFormat("Kill text: Maximum %d characters allowed: further victories are not recorded\n",
                      static_cast<int>(EventLogPass::kMaxKillText));
        }
        return;
    }
    pass_.killText += record;
}
