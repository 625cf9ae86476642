// The war database of a European or Eastern campaign ("Qarn\<name>.DB") and
// its reader.
//
// The file, section by section, in this order only:
//   line 1        the map name ("Kursk"), optionally ":" and the name of a
//                 parent database of the same folder whose map missions are
//                 used instead ("Kursk:Prokhorovka")
//   [Towns]       "value key": the towns along the front, value 1 to 100
//   [Schedule]    "date points [sorties]": the front's daily progress
//   [OOB]         one list line of "=unit=" names (qarn/wings/OrderOfBattle.h)
//   [Squadrons]   optional (DatabaseSections.h)
//   [Planes]
//   [Skill]       optional
//   [Aces]        optional
//   [Links]       optional
//   [Operations]  to the end of the file (Operations.h)
// Sections end at the first line that begins with "["; [OOB] and [Skill]
// have a fixed number of lines.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>

struct CampaignContext;

// Run flags, cleared at the start of every read.
// The US fights in the west without towns or airfields of its own (OffMapUS):
// a US player on Balaton or Berlin, or Normandy up to 40607.
extern bool UsWestCampaign;
// The same for the Western Allies of another player (OffMapAllied): Balaton or
// Berlin before 50301, or Normandy up to 40607.
extern bool WestCampaign;
// The task-force builder placed a bomber element (By, Bz or hB); also known as
// SpecialGroupPlaced.
extern bool BomberElementSet;

// Reads the database at 'path' into a newly constructed context for the date
// (0: the date of the first [Schedule] line), with 'adjustment' added to the
// schedule's points before the towns go to their sides. Enters the order of
// battle into the run's wing registry, creates the world model from the map's
// missions ("<folder><name>Red.mis", "...Blue.mis", "...Front.mis") and the
// target statistics record. 1 while the war goes on; 0 when one side has no
// towns or no airfields left (nextDate is then 0). Every format error stops
// the run.
int32_t ReadDB(CampaignContext& context, const char* path, CampaignDate date, int32_t adjustment);
