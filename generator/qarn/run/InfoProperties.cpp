/*
 * Builds the campaign's title text in memory and then writes it in one piece through StateFile.
 * Each heading's key is put together from its kind, side and plane type, and the message found
 * under it serves as the format. Failure to open or to commit ends in the same fatal exit.
 */
#include "qarn/run/InfoProperties.h"

#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"

#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include <string>

namespace {

// "h<kind><nation><F|B>": hShortRuF, hLongDeB, hShortJaF ...
std::string HeadingKey(const char* kind, bool pacific, bool newCampaign, int32_t side, bool fighter) {
    // Japanese headings exist only for a new campaign, so a Pacific side 2 gets "De" after a turn.
    // For example, "Short", pacific, new, side 2 and a fighter give "hShortJaF".
    const char* nation = side == 1 ? "Ru" : (pacific && newCampaign ? "Ja" : "De");
    return std::string("h") + kind + nation + (fighter ? "F" : "B");
}

std::string Heading(const std::string& key, const std::string& map, CampaignDate date) {
    const std::string format = TheMessages.Get(key.c_str());
    return FormatText(format.c_str(), map, DateYearDigit(date));
}

}  // namespace

void WriteInfoProperties(const char* campaignDir, InfoForm form, bool pacific, int32_t side, bool fighter,
                         const char* mapName, const char* planeKey, CampaignDate date) {
    RequireContainedName(campaignDir);
    const bool newCampaign = form == InfoForm::NewCampaign;
    std::string text = "Name ";
    text += TheMessages.Get("Qarn:");
    text += " ";
    const std::string map = TheMessages.Get(mapName ? mapName : "");
    if (newCampaign) {
        text += Heading(HeadingKey("Short", pacific, true, side, fighter), map, date);
        text += "\n";
    } else {
        text += TheMessages.Get(planeKey ? planeKey : "");
        text += " " + map + ", ";
        // Date 0 leaves out the newline too, so the long heading then follows the ", " on the same
        // line.
        if (date != 0) {
            Calendar calendar;
            calendar.SetDate(date);
            text += calendar.DateText();
            text += "\n";
        }
    }
    text += Heading(HeadingKey("Long", pacific, newCampaign, side, fighter), map, date);

    const std::string path = std::string(campaignDir) + "info.properties";
    StateFile file;
    if (file.Open(path.c_str())) {
        file.Write(text.c_str());
        if (file.Commit()) return;
    }
    LogText("Can't write ");
    LogLine(path.c_str());
    FatalError();
}
