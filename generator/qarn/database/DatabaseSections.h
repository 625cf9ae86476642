// The [Squadrons], [Planes], [Skill], [Aces] and [Links] sections of a war
// database: steps of both readers (ReadDB, ReadPacificDB), each entered with
// the current line of the file and leaving the line that ended it (the next
// header) as the current line. They fill the context's squads (SquadEntry,
// SquadCount), planeStock (PlaneStockEntry, PlaneStockCount), both sides'
// SkillDistribution, aces (AceEntry, AceCount) and links (LinkCount).
//
// Plane keys are bound to the first record of the active loadout table with
// that key in any letter case; squads are checked against the order of
// battle with TestWing for the side of the plane's record. Every malformed
// line, unknown plane, squad or objective and every list beyond its capacity
// stops the run with its message.
#pragma once

#include <cstdint>

class DatabaseFile;
struct CampaignContext;

// Each optional section is read only when the current line is its header.
void ReadSquadronsSection(DatabaseFile& file, CampaignContext& context);
// Required: a current line that does not begin with "[Plane" stops the run
// ("Error - [Planes] header was expected\n").
void ReadPlanesSection(DatabaseFile& file, CampaignContext& context);
// The two lines after [Skill] set a side's skill triple when they read
// "Blue:A%d,V%d,N%d" (side 2) or "Red:..." (side 1). Europe keeps the numbers
// read before a line stops matching; with 'wholeLinesOnly' (the Pacific) a
// line sets its side only when all three numbers are read.
void ReadSkillSection(DatabaseFile& file, CampaignContext& context, bool wholeLinesOnly);
void ReadAcesSection(DatabaseFile& file, CampaignContext& context);
// Links ("%s %s %d %s %d") name objectives of the theatre's vocabulary
// ('opCode': GetOpCode or GetPacificOpCode). The first objective must be
// known, the two that follow only when 'followersKnown' (Europe); the Pacific
// keeps an unknown follower as -1. 99 links are kept; later lines are checked
// all the same.
void ReadLinksSection(DatabaseFile& file, CampaignContext& context, int32_t (*opCode)(const char* name),
               bool followersKnown);
