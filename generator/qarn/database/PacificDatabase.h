// The war database of a Pacific campaign ("Qarn\<name>.DB") and its reader.
//
// The file, section by section, in this order only:
//   line 1        the map name ("Guadal", one of the thirteen Pacific maps),
//                 optionally ":" and the name of a parent database of the
//                 same folder whose map missions are used instead
//                 ("Guadal:GuadalBase"), or "->" and the campaign that
//                 follows ("Midway1 -> Midway2")
//   [Towns]       "value site": the sites, value 1 to 100, each a row of the
//                 map's built-in site table
//   [Schedule]    "date points [sorties]": the front's daily movement
//   [OOB]         free text naming the units (qarn/wings/PacificOrderOfBattle.h)
//   [Squadrons]   optional (DatabaseSections.h, as in Europe)
//   [Planes]
//   [Skill]       optional
//   [Aces]        optional
//   [Links]       optional; Pacific objectives, a follower may be unknown
//   [Operations]  to the end of the file (PacificOperations.h)
// Sections end at the first line that begins with "[".
//
// The context fields the reader fills are those of ReadDB, by the names the
// Pacific knows them: towns are the sites (Sites), townTable the map's site
// table (SiteTable), date CurrentDate, nextDate NextScheduleDate,
// lastScheduleDate LastScheduleDate, sorties SortiesToday, blueTownCount and
// redTownCount Side2SiteCount and Side1SiteCount, mapName MapName,
// secondDbName the successor (SuccessorCampaign), redMisPath, blueMisPath,
// frontMisPath and topoMisPath RedMisPath, BlueMisPath, FrontMisPath and
// TopoMisPath, world World, targetStats the site statistics (Stats, a
// SiteStats), enemyNation EnemyNation, redSkill and blueSkill each side's
// SkillDistribution, dbMacros the macros (DbMacro, MacroCount),
// operationCount OperationCount, an OpGroup's naval flag its HasN. It reads
// campaignDir (CampaignDir). UnitName is the player's squadron (PlayerSquad).
// The sections are read by ReadOobSection (PacificOrderOfBattle.h),
// ReadSquadronsSection, ReadPlanesSection, ReadSkillSection, ReadAcesSection,
// ReadLinksSection (DatabaseSections.h) and ReadOperationsSection with
// ReadMacrosSection and ReadOperationLine (PacificOperations.h).
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>

struct CampaignContext;

// Reads the database at 'path' into the context for the date (0: a new
// campaign, on the date of the first [Schedule] line), with 'adjustment' (the
// mission balance) added to the schedule's points before the sites go to
// their sides. The context's side (the player's) and campaign folder, the
// run's Nation, UnitName and the Pacific loadout table are set before.
// Enters the order of battle into the run's wing registry on the run's first
// read, creates the world model from the map's missions ("<folder><name>
// Red.mis", "...Blue.mis", "...Front.mis", "...Topo.mis") and the site
// statistics. 1 when read; 0 when a Japanese player has no site left, or a
// US player (nextDate is then 0), unless 'ignoreLoss'. Every format error
// stops the run.
int32_t ReadPacificDB(CampaignContext& context, const char* path, CampaignDate date, int32_t adjustment,
                      bool ignoreLoss, bool carrierPlayer, bool fighterPlayer);
