// The personnel events of a pilot record, its medal and promotion rules, and
// the report lines the events leave for the debriefing.
#include "qarn/roster/PilotRecord.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "common/text/SafeFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const kSide1Ranks[7] = {"ml.l-t.", "l-t.", "st.l-t.", "k-n.", "m-r.", "p/p-k.", "p-k."};
const char* const kSide2Ranks[7] = {"Stabsfw.", "Lt.", "Oblt.", "Hptm.", "Maj.", "Obstlt.", "Obst."};

// Scores that a rank must reach for the next one, ranks 0 to 5.
const int32_t kPromotionThresholds[6] = {16, 51, 101, 201, 301, 401};

// Medals of a German pilot scoring victories, by the year 1941 to 1945: up to
// the first value 3, up to the second 4, up to the third 5, then 6, or 7
// above the fourth.
const int32_t kGermanMedalSteps[5][4] = {
    {30, 60, 100, 150}, {60, 90, 150, 200}, {90, 120, 180, 250}, {120, 150, 200, 300}, {120, 150, 200, 360},
};

std::string Numbered(const char* pattern, int32_t n) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, n);
    return key;
}

std::string Raw(const std::string& key) { return TheMessages.GetRaw(key.c_str()); }
std::string Expanded(const char* key) { return TheMessages.GetExpanded(key); }

// Outside the Pacific: "<rank> <last name> <event>\n", escaped.
void AddReportLine(const PilotRecord& pilot, int32_t rankOfText, const std::string& event) {
    const std::string line = Raw(RankKey(pilot.side, rankOfText)) + " " + pilot.lastName + " " + event + "\\n";
    PersonnelReport += TheMessages.Escape(line.c_str());
}

// In the Pacific: the placeholders of the pilot (and the event's own one,
// when given, after them), then the expanded report text; appended only when
// asked.
void AddPacificReport(const PilotRecord& pilot, const char* key, bool append, const char* extraName = nullptr,
                      const std::string& extraValue = std::string()) {
    TheMessages.SetMacro("{lastname}", pilot.lastName);
    TheMessages.SetMacro("{rank}", RankKey(pilot.side, pilot.rank).c_str());
    if (extraName) TheMessages.SetMacro(extraName, extraValue.c_str());
    const std::string line = Expanded(key);
    if (append) PersonnelReport += std::string(TheMessages.Escape(line.c_str())) + "\\n";
}

// The report line of an event that builds one.
void Report(const PilotRecord& pilot, const char* pacificKey, const std::string& event) {
    if (PacificTheatre) {
        AddPacificReport(pilot, pacificKey, false);
    } else {
        AddReportLine(pilot, pilot.rank, event);
    }
}

const char* Keep(std::string& buffer, std::string text) {
    buffer.swap(text);
    return buffer.c_str();
}

// A pilot killed or missing: the event of the key with the place as its
// "%s"; he leaves the squadron unhurt.
const char* Lose(PilotRecord& pilot, std::string& text, const char* key, CampaignDate date, const char* place) {
    Keep(text, FormatText(TheMessages.GetRaw(key), place ? place : ""));
    pilot.AddEvent(date, text.c_str());
    pilot.absent = 1;
    pilot.wounded = 0;
    return text.c_str();
}

const char* BySide(int32_t side, const char* side1Key, const char* side2Key) { return side == 2 ? side2Key : side1Key; }

}  // namespace

std::string RankKey(int32_t side, int32_t rank) {
    if (PacificTheatre) return Numbered("RANK%d", rank);
    // A rank from outside 0..6 (a command word, say) reads the nearest row.
    const int32_t row = rank < 0 ? 0 : rank > 6 ? 6 : rank;
    return side == 2 ? kSide2Ranks[row] : kSide1Ranks[row];
}

std::string FullRankKey(int32_t side, int32_t rank) {
    if (PacificTheatre) return Numbered("FULLRANK%d", rank);
    return RankKey(side, rank);
}

std::string MedalKey(int32_t side, int32_t n) {
    if (PacificTheatre) return Numbered("AWARD%d", n);
    return Numbered(side == 2 ? "awdD%d" : "awdR%d", n + 1);
}

const char* PilotRecord::MarkKilled(CampaignDate date, const char* place) {
    static std::string text;
    return Lose(*this, text, "rstKilled", date, place);
}

const char* PilotRecord::MarkMissing(CampaignDate date, const char* place) {
    static std::string text;
    return Lose(*this, text, "rstMissed", date, place);
}

const char* PilotRecord::Hospitalize(CampaignDate date) {
    static std::string text;
    Keep(text, Expanded("rstHospitalize"));
    AddEvent(date, text.c_str());
    wounded = 0;
    absent = 1;
    Report(*this, "recHospitalize", text);
    return text.c_str();
}

const char* PilotRecord::Join(CampaignDate date, bool report) {
    static std::string text;
    Keep(text, Expanded("rstJoined"));
    AddEvent(date, text.c_str());
    if (report) Report(*this, "recJoined", text);
    absent = 0;
    return text.c_str();
}

const char* PilotRecord::Reunite(CampaignDate date) {
    static std::string text;
    Keep(text, PacificTheatre ? Expanded("rstReunited") : Raw(BySide(side, "rstReunitedRu", "rstReunitedDe")));
    AddEvent(date, text.c_str());
    Report(*this, "recReunited", text);
    absent = 0;
    return text.c_str();
}

const char* PilotRecord::Transfer(CampaignDate date) {
    static std::string text;
    Keep(text, PacificTheatre ? Expanded("rstTransfered") : Raw(BySide(side, "rstTransferedRu", "rstTransferedDe")));
    AddEvent(date, text.c_str());
    absent = 1;
    Report(*this, "recTransfered", text);
    return text.c_str();
}

const char* PilotRecord::Promote(CampaignDate date, int row) {
    static std::string text;
    const int32_t oldRank = rank;
    ++rank;
    const std::string rankText = Raw(FullRankKey(side, rank));
    Keep(text, FormatText(TheMessages.GetRaw("rstPromoted"), rankText));
    AddEvent(date, text.c_str());
    if (PacificTheatre) {
        AddPacificReport(*this, "recPromoted", row == 0, "{oldrank}", RankKey(side, oldRank));
    } else {
        AddReportLine(*this, oldRank, text);
    }
    return text.c_str();
}

const char* PilotRecord::Award(CampaignDate date, int row) {
    static std::string text;
    const std::string medalKey = MedalKey(side, medals);
    ++medals;
    const std::string medalText = Raw(medalKey);
    Keep(text, FormatText(TheMessages.GetRaw("rstAwarded"), medalText));
    AddEvent(date, text.c_str());
    if (PacificTheatre) {
        AddPacificReport(*this, "recAwarded", row == 0, "{medal}", medalText);
    } else {
        AddReportLine(*this, rank, text);
    }
    return text.c_str();
}

int32_t PilotRecord::MedalsDue(CampaignDate date) const {
    const int32_t top = PacificTheatre ? 7 : 8;
    // Scores in 64 bits: the numbers come from the roster file.
    const int64_t victories = static_cast<int64_t>(ground / 10) + kills;
    const int64_t service = static_cast<int64_t>(ground / 2) + kills + sorties;
    if (Nation == NationNo::Poland) return (victoryScoring ? victories : service) >= 5 ? 1 : 0;
    if (victoryScoring) {
        const int64_t d = victories;
        if (d < 2) return 0;
        if (d < 5) return 1;
        if (d < 15) return 2;
        if (Nation == NationNo::Germany) {
            int32_t year = DateYearDigit(date);
            year = year < 1 ? 1 : (year > 5 ? 5 : year);
            const int32_t* steps = kGermanMedalSteps[year - 1];
            if (d <= steps[0]) return 3;
            if (d <= steps[1]) return 4;
            if (d <= steps[2]) return 5;
            return d > steps[3] ? 7 : 6;
        }
        static const int32_t kLimits[] = {30, 40, 50, 60, 75};
        for (int i = 0; i < 5; ++i) {
            if (d < kLimits[i]) return 3 + i;
        }
        return top;
    }
    static const int32_t kLimits[] = {5, 10, 15, 45, 90, 120, 150, 200};
    for (int i = 0; i < 8; ++i) {
        if (service < kLimits[i]) return i;
    }
    return top;
}

bool PilotRecord::PromotionDue() const {
    if (rank < 0 || rank > 5) return false;
    const int64_t points = static_cast<int64_t>(ground / 3) + static_cast<int64_t>(kills) * 3 + sorties;
    const double score = std::trunc(static_cast<double>(points) * Settings.PromotionRate);
    return score >= kPromotionThresholds[rank];
}

void PilotRecord::SetMedalsDue(CampaignDate date) { medals = MedalsDue(date); }
