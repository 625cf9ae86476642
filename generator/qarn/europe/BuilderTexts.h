// The texts that the European mission builders (target, transfer and linked
// missions) leave for the briefing and the logbook: one of each for the run,
// overwritten by every mission built, empty at the start.
#pragma once

#include <string>

// The target town's name in the briefing's language, escaped and raw (the
// message text of its display name, or the display name itself).
extern std::string targetTownText;
extern std::string targetTownTextRaw;
// The same for the town nearest to the target point.
extern std::string nearestTownText;
extern std::string nearestTownTextRaw;
// The objective's situation paragraph (escaped) and its logbook line (raw).
extern std::string situationText;
extern std::string logbookText;
// The briefing's narrative: the situation key's text and the situation
// paragraph.
extern std::string briefingText;

// Empties them all.
void ClearBuilderTexts();
