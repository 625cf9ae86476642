// The server's mission-cycle file "conf.dat" and the run-wide record it is
// read into.
//
// conf.dat is a text file of four sections, each opened by a header at the
// very start of a line (case does not count over the header's length):
//   [$select]    option lines: every line is searched for the option keys
//   [$missions]  one line per mission generated so far ("<name>.mis")
//   [$locale]    the server's own lines
//   [$data]      database name, "lang ..." line, missions per day, then one
//                campaign day per line up to a line beginning with "["
// A generate run appends its new mission to [$missions] by rewriting the file
// (RewriteServerConf).
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// Carrier-battle mission kinds.
namespace MissionKind {
enum : int32_t {
    None = 0, AttackIsland = 1, Scramble = 2, Patrol = 3, ReconIntercept = 4, ReconCarrier = 5,
    ReconConvoy = 6, ReconBase = 7, AttackCarrier = 8, ProtectConvoy = 9, AttackConvoy = 10,
};
}

struct ServerConf {
    static constexpr std::size_t kMaxPath = 255;
    static constexpr std::size_t kMaxPlaneKey = 59;
    static constexpr std::size_t kMaxSquad = 39;
    static constexpr int kMaxDays = 60;

    std::string confPath;      // as given on the command line
    std::string campaignDir;   // confPath less its last 8 characters
    std::string eventLogPath;  // from "conf.ini"

    int32_t MPD = 0;         // missions per day
    float SlowFire = 5.0f;   // ends every ship line of the mission file
    double RedDir = -1.0;    // fixed course of the ship groups; -1 leaves it free
    double BlueDir = -1.0;
    int32_t AIskill = 1;     // 0 to 3; -1: drawn per flight

    // Aircraft per group; -1 in conf.dat is drawn while the file is read.
    int32_t nAttRed = 0, nAttBlue = 0, nEscRed = 0, nEscBlue = 0, nPatRed = 0, nPatBlue = 0;
    int32_t nAttRedC = 0, nAttBlueC = 0, nEscRedC = 0, nEscBlueC = 0, nPatRedC = 0, nPatBlueC = 0;

    // Aircraft key per group; none lets the plane picks choose.
    std::optional<std::string> pAttRed, pAttBlue, pEscRed, pEscBlue, pPatRed, pPatBlue;
    std::optional<std::string> pAttRedC, pAttBlueC, pEscRedC, pEscBlueC, pPatRedC, pPatBlueC;

    // Squad skins: the regiment of each side's flights.
    std::string RedSquadEsc = "usa01", RedSquadPat = "usa01", RedSquadAtt = "usa01", RedSquadGen = "usa01";
    std::string BlueSquadEsc = "g01", BlueSquadPat = "g01", BlueSquadAtt = "g01", BlueSquadGen = "g01";
    std::string RedSquadEscC = "usa01", RedSquadPatC = "usa01", RedSquadAttC = "usa01";
    std::string BlueSquadEscC = "ja01", BlueSquadPatC = "ja01", BlueSquadAttC = "ja01";

    bool DiDmode = false;
    bool AIvsRed = false;   // every Blue flight AI-only
    bool AIvsBlue = false;  // every Red flight AI-only
    int32_t missionKind = MissionKind::None;
    int32_t redAttackType = 0;   // AttackType: 0, 2 UX7, 4 RedJABO, 5
    int32_t blueAttackType = 0;  // AttackType: 0, 1 He111, 3 Ju87, 4 BlueJABO
    int32_t quickSize = 0;       // 16, 12, 8, 6, 4; 1 HostChoice; 0 none
    bool carrierBattle = false;
    int32_t carrierMode = 0;  // 0 CarrierBattle, 1 RedCarrierRaid, 2 BlueCarrierRaid
    int32_t redRecon = 0;
    int32_t blueRecon = 0;

    int32_t missionCount = 0;     // missions listed (+1 in generate mode for the new one)
    std::string lastMissionLine;  // the last of them
    std::string databaseName;     // first word of [$data]
    CampaignDate dates[kMaxDays] = {};
    int32_t dayCount = 0;

    CampaignDate currentDate = 0;
    CampaignDate endDate = 0;
    int32_t slot = 0;  // place of the mission within its day, 0 to MPD - 1
    int32_t dayWeather = 0;  // weather code of the current date, from the campaign database

    std::string missionName;        // generate mode

    // The quick mission's target towns (SetupQuickMission): the Red-held
    // town that Blue attacks and the Blue-held town that Red attacks; empty
    // without a quick size.
    std::string redTownName;
    std::string blueTownName;

    // Set by the flight builders for the briefings: each side's general
    // (supply) flight.
    int32_t redTransportCount = 0;
    int32_t blueTransportCount = 0;
    std::string redTransportPlane;
    std::string blueTransportPlane;
    // Set by the mission builders for the briefings: the airfield each side's
    // attack and escort start from, and its patrol's; empty in a carrier
    // battle.
    std::string redHomeAirfield;
    std::string blueHomeAirfield;
    std::string redSecondAirfield;
    std::string blueSecondAirfield;
    // A side of the carrier battle can fight no more (SituationText.h); once
    // set it stays set for the run.
    bool carrierBattleOver = false;
    std::string playedMissionPath;  // debrief mode: campaignDir + lastMissionLine
};

// The run's record.
extern ServerConf TheConf;

enum class ConfForm { Generate, Debrief };

// Reads conf.dat from its first line into TheConf, loads the message table in
// the file's language, derives the dates for the mission count as read, and
// closes the file. Every failure is logged and ends the run: with code 0 a
// first line that is not "[$select]" and a missing language line, as any
// failure before the work; the program's own checks of the file (a header
// or line missing, a value too long, a name that leaves its folder, no
// missions per day, no days) with the run's own failure code (OwnFailureCode
// of RunExit.h). A read of the file that fails stops it as an unreadable
// state file does (StateFileRead.h), with TheConf.confPath as its name.
void ReadServerConf(std::FILE* file, ConfForm form);

// currentDate, endDate and slot for mission number n.
void DeriveDates(int32_t n);
// The mission of the current date and slot is the campaign's last.
bool CompletesCampaign();

// Writes "NewConf.dat" in the working folder from conf.dat with the new
// mission appended, then puts it in place of conf.dat in one step (conf.dat
// is either the old or the whole new file); while the run's commit is open
// both wait for it. A conf.dat or NewConf.dat that does not open, or a
// conf.dat that ends before a header, ends the run with its own failure code
// (OwnFailureCode of RunExit.h: nothing of the run is put in place); a file
// that cannot be written is logged and the run goes on
// (its commit then refuses). A conf.dat that is there but cannot be read
// now, or a NewConf.dat the run wrote that it cannot read back, stops the run
// as an unreadable state file does (StateFileRead.h).
void RewriteServerConf(const char* confPath, const char* missionName);

// The random choosers of conf.dat's "random" settings, one draw each.
int32_t RandomEscortCount();     // 0, 2, 4, 6, 8
int32_t RandomAttackCount();     // 0, 3, 4, 6, 9
int32_t RandomRedAttackType();   // 0, 2, 4, 5
int32_t RandomBlueAttackType();  // 0, 3, 4, 1
