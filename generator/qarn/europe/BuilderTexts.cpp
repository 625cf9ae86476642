/*
 * Holds the texts the mission builders share and empties them through one list of pointers, which
 * a newly added text must join too.
 */
#include "qarn/europe/BuilderTexts.h"

std::string targetTownText;
std::string targetTownTextRaw;
std::string nearestTownText;
std::string nearestTownTextRaw;
std::string situationText;
std::string logbookText;
std::string briefingText;

void ClearBuilderTexts() {
    for (std::string* text : {&targetTownText, &targetTownTextRaw, &nearestTownText, &nearestTownTextRaw,
                               &situationText, &logbookText, &briefingText}) {
        text->clear();
    }
}
