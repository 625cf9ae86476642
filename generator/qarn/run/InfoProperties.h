// "info.properties": the campaign's title for the simulator, one text
// without a final line break, assembled from message texts:
//   "Name <Qarn:> <short heading>" newline "<long heading>"      (new campaign)
//   "Name <Qarn:> <plane> <map>, <date>" newline "<long heading>"  (after a turn;
//                                     the date and newline only with a date)
// The headings are message texts chosen by side and plane type, used as
// formats with the map's display name and the year digit. Written through
// StateFile; a file that cannot be written stops the run.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>

enum class InfoForm { NewCampaign, AfterTurn };

// 'mapName' is the map's message key; 'pacific' picks the new campaign's
// Japanese headings for side 2.
void WriteInfoProperties(const char* campaignDir, InfoForm form, bool pacific, int32_t side, bool fighter,
                         const char* mapName, const char* planeKey, CampaignDate date);
