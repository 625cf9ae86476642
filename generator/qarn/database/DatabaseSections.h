// The [Squadrons], [Planes], [Skill], [Aces] and [Links] sections of a war
// database: steps of ReadDB, each entered with the current line of the file
// and leaving the line that ended it (the next header) as the current line.
//
// Plane keys are bound to the first record of the active loadout table with
// that key in any letter case; squads are checked against the order of
// battle with TestWing for the side of the plane's record. Every malformed
// line, unknown plane, squad or objective and every list beyond its capacity
// stops the run with its message.
#pragma once

class DatabaseFile;
struct CampaignContext;

// Each optional section is read only when the current line is its header.
void ReadSquadrons(DatabaseFile& file, CampaignContext& context);
// Required: a current line that does not begin with "[Plane" stops the run
// ("Error - [Planes] header was expected\n").
void ReadPlanes(DatabaseFile& file, CampaignContext& context);
void ReadSkill(DatabaseFile& file, CampaignContext& context);
void ReadAces(DatabaseFile& file, CampaignContext& context);
void ReadLinks(DatabaseFile& file, CampaignContext& context);
