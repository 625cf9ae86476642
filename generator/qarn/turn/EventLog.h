// Reading the simulator's event log of the mission just flown: who was shot
// down by whom, who crashed, baled out, was captured, wounded or killed, what
// was destroyed, who landed where, and whether the mission's first target
// was completed.
//
// Four passes read one framing and one line grammar and differ in what a
// line changes: the European and the Pacific debriefing pass (the debrief
// run's text) and the European and the Pacific turn pass (the campaign's
// records). Every test is a plain, case-sensitive substring search. A
// debriefing reads a European turn pass alongside its own for the crew's
// fates only, as its mission's turn read them (fatesOnly).
//
// Framing: a line holding "Mission: " and "is Playing" starts a log session
// and clears what was gathered; a line naming the last mission's file
// ("30705.mis") enters our mission; "END log session" (and in the turn
// passes "Mission END") leaves it. So what counts is the last session of the
// file, and only when it is ours.
//
// Lines are read as fgets reads them into a 2,048-byte buffer: a longer
// line arrives in pieces of 2,047 characters, and each piece is examined as
// a line of its own.
//
// What the log cannot damage: an aircraft name counts only where it stands
// as a name of its own (not inside a longer name); values a line lacks keep
// those of the line before, as the simulator's reader has them; the damage
// candidates (200), the kill text (1,000 characters) and the logbook (100
// events) stop filling when full, with one log line each; and the lines the
// pass copies into the run's log stop after a few thousand.
#pragma once

#include "qarn/campaign/MissionRecord.h"

#include "common/campaign/CampaignDate.h"
#include "common/geometry/Geometry.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct AfterActionRecord;
struct CampaignContext;
struct DamageDB;
struct KillSummary;
struct Logbook;

enum class EventPass { EuropeDebrief, EuropeTurn, PacificDebrief, PacificTurn };

// Ships of the Pacific debriefing pass, by the player's side.
struct ShipTally {
    int32_t ownCarriersLost = 0;
    int32_t enemyCarriersSunk = 0;
    int32_t ownWarshipsLost = 0;
    int32_t enemyWarshipsSunk = 0;

    bool Any() const { return ownCarriersLost || enemyCarriersSunk || ownWarshipsLost || enemyWarshipsSunk; }
};

// What a pass reads with and writes into. The crew table and the records
// are the caller's; 'logbook' is needed by the turn passes, 'report' by the
// Pacific debriefing pass.
struct EventLogPass {
    static constexpr std::size_t kMaxKillText = 1000;

    EventPass pass = EventPass::EuropeTurn;
    std::string lastMission;  // first word of status.dat line 3
    CrewEntry* crew = nullptr;
    int32_t crewCount = 0;
    CampaignContext* context = nullptr;  // its world model names the ground targets
    DamageDB* damage = nullptr;
    KillSummary* kills = nullptr;
    Logbook* logbook = nullptr;
    AfterActionRecord* report = nullptr;
    CampaignDate planeDate = 0;    // of the aircraft shot down: status line 1, else the mission's
    CampaignDate missionDate = 0;  // of the objects destroyed: the mission's
    int32_t missionStart = 0;      // the flown mission's start, minutes of the day
    // A turn pass that only tells each crew entry's fate as the turn reads
    // it (a debriefing after its mission's turn): it keeps no records (the
    // reader drops its damage, kills, logbook and report), leaves
    // MissionSuccess, draws no number and writes nothing in the run's log.
    bool fatesOnly = false;
    // The player's row in the crew table: the first entry with the player's
    // names (-1 for none); set by the reader when it starts.
    int32_t player = -1;

    // Results.
    std::string killText;   // one record per air victory of the player (turn passes)
    int32_t playerKills = 0;  // the player's air victories (turn passes)
    ShipTally ships;        // Pacific debriefing pass
    // The line that started the last log session ("" for none), and whether
    // our mission was entered after it (or, without one, at all).
    std::string lastSession;
    bool enteredOurs = false;

    bool Turn() const { return pass == EventPass::EuropeTurn || pass == EventPass::PacificTurn; }
    bool Pacific() const { return pass == EventPass::PacificDebrief || pass == EventPass::PacificTurn; }
};

// The first entry of the table whose aircraft name stands in the text as a
// name of its own (no letter, digit or "_" touching it on either side); -1
// for none.
int32_t FindCrewEntry(const CrewEntry* crew, int32_t count, const char* text);

class EventLogReader {
public:
    explicit EventLogReader(EventLogPass& pass);
    ~EventLogReader();
    EventLogReader(const EventLogReader&) = delete;
    EventLogReader& operator=(const EventLogReader&) = delete;

    // Reads the open log from where it stands to its end; 'alongside', when
    // given, reads each line too, so two passes read the same bytes.
    void Read(std::FILE* log, EventLogReader* alongside = nullptr);
    // One line as read (its "\n" may be there): Read hands it a line of the
    // log, or a piece of at most 2,047 characters of a longer one.
    void Line(const char* line, std::size_t length);

    bool InMission() const { return inMission_; }

private:
    struct WorldIndex;

    void Reset();
    void NewSession(const char* line);
    void Enter(const char* line);
    void Apply(const char* line);
    void Echo(const char* text);
    bool LogAllowed();
    // Whether the pass keeps the turn's records (not a fates-only pass).
    bool Records() const { return !pass_.fatesOnly; }

    void ReadTime(const char* at);
    void ReadPoint(const char* at, const char* pattern);
    CrewEntry* Entry(int32_t index) { return index >= 0 ? &pass_.crew[index] : nullptr; }
    int32_t Find(const char* text) const;
    int32_t Find(const std::string& text) const { return Find(text.c_str()); }

    void Killed(const char* line, const char* at);
    void Captured(const char* line, const char* at);
    void Wounded(const char* line, const char* at, int32_t how, const char* pattern);
    void Crashed(const char* line, const char* at);
    void BailedOut(const char* line, const char* at);
    void Landed(const char* line, const char* at);
    void ShotDown(const char* line, const char* at);
    void Destroyed(const char* line, const char* at);
    void MissionEnd(const char* line);

    // The place phrase of the line's point.
    std::string Phrase() const;
    void LogbookEvent(const std::string& text);
    void FlightTime();
    void AddCandidate(const char* name, const char* className, CampaignDate date, int32_t side);
    void AddKillRecord(const std::string& record);
    void CountGroundKill(int32_t destroyer, const std::string& victim, int32_t destroyerSide);
    void CountDestroyedTurn(int32_t destroyer, const std::string& victim, int32_t destroyerSide);
    void CountDestroyedPacific(const std::string& victim);
    int32_t MatchGroup(const std::string& victim, int32_t exceptSide) const;
    int32_t MatchStatic(const std::string& victim, int32_t exceptSide) const;

    EventLogPass& pass_;
    bool inMission_ = false;
    int32_t logBudget_;
    bool budgetNoted_ = false;
    bool candidatesNoted_ = false;
    bool killTextNoted_ = false;
    bool logbookNoted_ = false;
    // The values of the current line; a line that lacks some keeps those
    // of the lines before.
    int32_t hours_ = 0;
    int32_t minutes_ = 0;
    int32_t seconds_ = 0;
    Vec2 point_;
    std::string victim_;
    std::string destroyer_;
    mutable std::unique_ptr<WorldIndex> world_;  // built at the first object destroyed
};
