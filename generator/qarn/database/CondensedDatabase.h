// Two services of the war database readers: the default skill mix of a
// campaign date, and the condensed copy of a database that shortens a
// campaign.
#pragma once

#include "common/campaign/CampaignDate.h"

struct CampaignContext;

// Sets both sides' Ace, Veteran and Novice percentages from the date's row:
//   below 20101   side 1  5  5 10   side 2 15 50 25
//   below 30101           5 10 10          20 50 20
//   below 40101          10 15 20          20 40 30
//   below 50101          15 20 30          20 30 30
//   from 50101 on        20 20 30          10 20 30
void DefaultSkillDistribution(CampaignContext& context, CampaignDate date);

// The path to read for the database. With the campaign length setting 0 the
// path itself. Otherwise the database is copied to "Condensed.DB" in its
// folder with its [Schedule] merged: the first line stays, every following
// group of factor + 1 lines becomes one line "date points" with the group's
// last date and the sum of its points, and a last incomplete group is written
// only when its points do not sum to 0 (sorties are dropped). Every original
// schedule line's points must lie in -2000 to 2000, as the reader asks of an
// uncondensed schedule. The returned path lives until the next call. Files
// that cannot be opened or written and lines that cannot be scanned stop the
// run.
const char* CondenseDB(const char* path);
