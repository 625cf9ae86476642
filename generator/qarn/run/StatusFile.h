// "status.dat": the generator's own memory of where a campaign stands,
// rewritten whole at the end of every run (through StateFile) and read at the
// start of the next.
//
// European form, one item per line:
//   1  next mission date (0: the campaign's schedule is over)
//   2  campaign name (the war database "Qarn\<name>.DB")
//   3  "<date>.mis <objective> <x> <y>": the mission just written
//   4  plane key            5  unit text (UnitName)
//   6  "<base> <squadron>": base airfield (-1 none), squadron 0..2
//   7  MissionBalance       8  mission number of the last base change
//   9  "last,first,birthplace,birth date"
//   10 and on: "<side> <aircraft> <plane> <last>,<first>", one per
//      MissionCrew entry
// Pacific form: line 1 "<date> <sortie>"; line 2 may add a second database
// name; line 3 "<date>-<sortie>.mis <objective> <x> <y> <s1> <s2> <s3>
// <crew mark>" (a new campaign's has no crew mark); line 6 base -2 for a
// carrier; line 7 "<MissionBalance> <WarPoints>". After the Pacific war the
// war-end form: "0 0", the campaign, "last.mis opLast 0 0 1 0 0", plane,
// unit, base and squadron, "0 <WarPoints>", "0", the player; no crew.
//
// Reading checks what later steps depend on: dates inside the campaign
// calendar (before anything computes with a date's year), the squadron
// number, the fields that go into fixed fields. A wrong date or a mission
// name without ".mis" is a rejected turn (RejectTurn); a damaged file stops
// the run: a number field the run reads that holds no digit after its
// blanks and sign (line 1's "0" is a date: the campaign's schedule is over;
// the mission's date in its name, but the war's end's "last.mis"):
// "Can't parse mission line in status.dat:", "Can't parse crew line in
// status.dat:" or "Can't parse line <n> in status.dat:" and the line; a
// file empty or cut short (CutShort.h): "<path> is empty: nothing changed"
// or "<path> ends without its line end: nothing changed".
#pragma once

#include "common/campaign/CampaignDate.h"
#include "common/geometry/Geometry.h"

#include <cstdint>
#include <string>

struct CampaignStatus {
    CampaignDate date = 0;   // line 1: the next mission's date
    int32_t sortie = 0;      // Pacific line 1: its sortie of the day, 0..8
    std::string campaign;    // line 2
    std::string secondDb;    // Pacific line 2: the second war database the mission was built in
    std::string missionName; // line 3 as read: "10622.mis", "10622-1.mis", "last.mis"
    CampaignDate missionDate = 0;  // the mission just written
    int32_t missionSortie = 0;     // Pacific: its sortie (written only)
    std::string objective;   // its objective's name
    Vec2 target;             // its target point
    int32_t flightSizes[3] = {};  // Pacific: the player's three flights
    int32_t crewMark = -1;   // Pacific: crew entries of the task force; -1 when the line has none
    std::string planeKey;    // line 4
    std::string unitName;    // line 5
    int32_t base = -1;       // line 6
    int32_t squadron = 0;
    int32_t balance = 0;     // line 7: MissionBalance
    int32_t warPoints = 0;   // Pacific line 7
    int32_t lastBaseChange = 0;  // line 8
    std::string lastName;    // line 9
    std::string firstName;
    std::string birthplace;
    std::string birthDate;
};

enum class StatusRun { Turn, Debrief };

// "<path>" (a status.dat) ends before its line n: "Qarn: status.dat ends
// before line <n>", the path, and the fatal stop.
[[noreturn]] void StopStatusEndsBefore(int n, const std::string& path);

// Reads "<campaignDir>status.dat" in the form of the run's theatre
// (PacificTheatre) into 'status' and its crew lines into MissionCrew (with
// CrewCount; their tallies cleared). 'missionWord' is the command line's
// third word, which the European date message names. A missing file: "Qarn:
// can't open status.dat" and the path, fatal; one there that cannot be
// opened stops the run as unreadable (OpenStateFileOrStop, StateFileRead.h).
void ReadStatus(const char* campaignDir, StatusRun run, const char* missionWord, CampaignStatus& status);

enum class StatusWrite { EuropeNew, EuropeTurn, PacificNew, PacificTurn, PacificWarEnd };

// Writes "<campaignDir>status.dat" whole in the form given, with MissionCrew
// after line 9 (not in the war-end form). An objective name that is empty
// is written as "o**None" so the line still reads back. A file that cannot
// be written: "Qarn: can't save status.dat", a line end (new campaign, war
// end) or a backspace (end of a turn), the path, fatal.
void WriteStatus(const char* campaignDir, const CampaignStatus& status, StatusWrite form);

// Line 1 of a Pacific status: while sorties of the day remain after the one
// just written, the same date and the next sortie; otherwise the next date
// and sortie 0.
void NextPacificSortie(CampaignDate date, CampaignDate nextDate, int32_t sortieWritten, int32_t sorties,
                       CampaignDate& lineDate, int32_t& lineSortie);

// A mission's file name: "<date>.mis", in the Pacific "<date>-<sortie>.mis".
std::string MissionFileName(CampaignDate date, int32_t sortie, bool pacific);

// The campaign calendars of the state files: European mission dates run to
// 8 May 1945, Pacific ones to the war's end.
constexpr CampaignDate kFirstCampaignDate = 10622;
constexpr CampaignDate kLastEuropeDate = 50508;
constexpr CampaignDate kLastPacificDate = 50814;
