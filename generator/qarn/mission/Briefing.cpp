/*
 * Writes the player's briefing in a European and a Pacific form, each by a writer that opens the
 * file, adds its sections in order and commits at the end; failing to open or commit stops the
 * run. Both start with BeginBriefing, which also changes the mission record, so whatever shows
 * weather or time has to come after it. The European form puts numbers into format texts from the
 * message table, while the Pacific one sets placeholders first and fetches texts that contain
 * them. The pilots come from the shared crew list in both.
 */
#include "qarn/mission/Briefing.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/mission/BriefingPlaceholders.h"
#include "qarn/mission/MissionWriter.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/mission/Weather.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"

#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunClock.h"
#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The objectives whose briefing has no route line.
bool HasRouteLine(int32_t opCode) {
    // Codes from 4 to 92 have the line unless listed below: 62 has it, while 60 and 93 do not.
    if (opCode < 4 || opCode > 92) return false;
    for (int32_t without : {60, 61, 67, 69, 70, 71, 72, 81, 82}) {
        if (opCode == without) return false;
    }
    return true;
}

std::string Text(const char* key) { return TheMessages.Get(key); }

[[noreturn]] void BriefingFail(const std::string& path) {
    LogText("Can't write briefing file ");
    LogLine(path.c_str());
    FatalError();
}

// The start of both briefings: the weather word of the record's clouds, the
// date line, and the D-Day eve's time.
void BeginBriefing(MissionRecord& mission, StateFile& file, const std::string& path) {
    if (!file.Open(path.c_str())) BriefingFail(path);
    // A cloud type outside the table falls back to class 0, so the index into the weather words
    // stays in range.
    const int32_t cloudClass = mission.cloudType >= 0 && mission.cloudType < kCloudClasses ? mission.cloudType : 0;
    mission.weatherKey = (mission.winter == 1 ? kWinterWeatherWords : kSummerWeatherWords)[cloudClass];
    file.Write(BriefingDateLine().c_str());
    // 23.75 is shown as 23:45. The change stays in the record and has to come before the writers
    // split the time into hour and minutes.
    if (mission.opCode == EuropeOp::oUsDDayPara) mission.time = 23.75;
}

class BriefingWriter {
public:
    BriefingWriter(MissionRecord& mission, const char* path) : mission_(mission), path_(path ? path : "") {}

    void Write(const char* killListPath, Calendar calendar) {
        BeginBriefing(mission_, file_, path_);
        WeatherReport(calendar);
        file_.Write(mission_.briefText.c_str());
        if (HasRouteLine(mission_.opCode)) RouteLine();
        Group();
        Kills(killListPath, calendar);
        if (!file_.Commit()) BriefingFail(path_);
    }

private:

    void WeatherReport(const Calendar& calendar) {
        // The time is a decimal hour, and both parts are cut, not rounded: 13.5 gives hour 13 and
        // (13.5 - 13) * 60 = 30 minutes.
        const int32_t hour = static_cast<int32_t>(mission_.time);
        const int32_t minutes = static_cast<int32_t>((mission_.time - hour) * 60.0);
        const std::string date = calendar.DateText();
        const std::string word = Text(mission_.weatherKey);
        if (Nation == NationNo::UnitedStates) {
            const int32_t feet = FeetValue(mission_.cloudHeight);
            const std::string format = Text("hWthRepi");
            // This text takes seven values and "hWthRep" six, because feet are passed as thousands
            // and remainder: 6,561 arrives as 6 and 561. A changed message text must keep the
            // number and order of its values.
            file_.Write(FormatText(format.c_str(), BriefingNews, date, hour, minutes, word, feet / 1000, feet % 1000)
                            .c_str());
        } else {
            const std::string format = Text("hWthRep");
            file_.Write(FormatText(format.c_str(), BriefingNews, date, hour, minutes, word,
                                   WholeMetres(mission_.cloudHeight))
                            .c_str());
        }
    }

    void RouteLine() {
        int32_t kilometres = 0;
        int32_t height = 0;
        const int32_t group = mission_.playerGroup;
        // A player's group outside the flight array leaves distance and height at 0, and the line
        // is still written.
        if (group >= 0 && group < MissionRecord::kMaxFlights) {
            const Route& route = mission_.flights[group].Route;
            const int32_t m = route.mark >= 0 && route.mark < kRouteCapacity ? route.mark : 0;
            // This is the straight line from the first point to the marked one, not the length of
            // the legs between. A mark out of range counts as point 0 and gives a distance of 0.
            const double distance = Distance(route.points[0].x, route.points[0].y, route.points[m].x, route.points[m].y);
            kilometres = WholeMetres(distance) / 1000;
            double highest = 0.0;
            for (int32_t i = 0; i < route.count && i < kRouteCapacity; ++i) {
                if (route.points[i].altitude > highest) highest = route.points[i].altitude;
            }
            height = WholeMetres(highest);
        }
        if (Nation == NationNo::UnitedStates) {
            const int32_t feet = FeetValue(height);
            const std::string format = Text("hROUTEi");
            // WholeMetres only makes a whole number here; the value is in miles. 100 km times
            // 0.6214 is 62.14 and is shown as 62.
            file_.Write(
                FormatText(format.c_str(), WholeMetres(kilometres * 0.6214), feet / 1000, feet % 1000).c_str());
        } else {
            const std::string format = Text("hROUTE");
            file_.Write(FormatText(format.c_str(), kilometres, height).c_str());
        }
    }

    void Group() {
        file_.Write(Text("YOURGROUP").c_str());
        const PilotRecord* player = TheRoster ? &TheRoster->rows[0] : nullptr;
        const char* suffix = PlaneNameSuffix(Nation);
        for (int32_t i = 0; i < CrewCount && i < kMaxCrew; ++i) {
            const CrewEntry& entry = MissionCrew[i];
            // Entries with the last name "None" or the first name "Ace" are not listed.
            if (std::strcmp(entry.lastName, "None") == 0 || std::strcmp(entry.firstName, "Ace") == 0) continue;
            // The name is copied at once because the plane lookup below may escape into the same
            // buffer and overwrite it.
            const std::string lastName = TheMessages.Escape(entry.lastName);
            const std::string plane = TheMessages.GetWithSuffix(entry.planeKey, suffix);
            // The player is recognised by first and last name together against the roster's first
            // row, and his line gets the star. Without a roster nobody is marked.
            const bool isPlayer = player && std::strcmp(entry.firstName, player->firstName) == 0 &&
                                  std::strcmp(entry.lastName, player->lastName) == 0;
            // The doubled backslash writes the two characters "\n" into the file and not a real
            // line end.
            file_.Write((std::string(entry.rankText) + " " + lastName + " (" + plane + ")" +
                         (isPlayer ? " *\\n" : "\\n"))
                            .c_str());
        }
        file_.Write("\\n");
    }

    void Kills(const char* killListPath, Calendar calendar) {
        if (!killListPath) return;
        // None: no list; one there but unreadable now stops the run. The
        // list is only appended to: empty, it has no victory yet, and a
        // line cut short is read as any other.
        std::FILE* list = OpenStateFileOrStop(killListPath);
        if (!list) return;
        file_.Write(Text("YOURKILLS").c_str());
        char line[1025];
        while (ReadText(line, sizeof line, list)) {
            int date = 0;
            char plane[1025];
            // Only lines with a number followed by a word count; others are skipped. The word ends
            // at the first blank and is then looked up as a message key, and the width 1024 leaves
            // room for the terminating zero.
            if (std::sscanf(line, "%d %1024s", &date, plane) != 2) continue;
            // SetDate changes the by-value parameter, so the caller's calendar object is not the
            // one being moved from victory to victory.
            calendar.SetDate(date);
            file_.Write(calendar.DateText());
            file_.Write((" " + Text(plane) + "\\n").c_str());
        }
        std::fclose(list);
    }

    MissionRecord& mission_;
    std::string path_;
    StateFile file_;
};

constexpr int32_t kLongRouteKm = 30;
constexpr int32_t kLowRouteMetres = 100;

// The format must take exactly two long values, since nothing checks it against the arguments.
// Output beyond 63 characters is cut.
std::string Formatted(const char* format, long a, long b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

class PacificBriefingWriter {
public:
    PacificBriefingWriter(MissionRecord& mission, const char* path) : mission_(mission), path_(path ? path : "") {}

    void Write(const Calendar& calendar) {
        BeginBriefing(mission_, file_, path_);
        // Placeholders are filled in at the moment a text is fetched, so all of them must be set
        // before the first TryKeys. This call in turn needs the weather word and time that
        // BeginBriefing has settled.
        Macros(calendar);
        MessageTable& m = TheMessages;
        file_.Write("Description ");
        file_.Write((BriefingNews + "\\n").c_str());
        file_.Write((std::string(m.TryKeys("Time&Weather")) + "\\n").c_str());
        file_.Write(("\\n" + std::string(m.TryKeys(mission_.briefText.c_str(), mission_.briefKey2.c_str(),
                                                     mission_.briefKey3.c_str())))
                        .c_str());
        file_.Write(("\\n\\n" + std::string(m.TryKeys(mission_.roleKey.c_str()))).c_str());
        // Both limits are exclusive: 31 km at 90 m gets the extra text, while exactly 30 km or
        // exactly 100 m does not.
        if (RouteDistanceKm > kLongRouteKm && RouteMaxAltitude < kLowRouteMetres) {
            file_.Write((" " + std::string(m.TryKeys("Route", "")) + "\\n").c_str());
        }
        Group();
        if (!file_.Commit()) BriefingFail(path_);
    }

private:

    void Macros(const Calendar& calendar) {
        MessageTable& m = TheMessages;
        // The weather word is a message key, and SetMacro looks it up, so the placeholder holds
        // the text in the player's language.
        m.SetMacro("{WEATHER}", mission_.weatherKey);
        calendar.SetDateMacros();
        const int32_t hour = static_cast<int32_t>(mission_.time);
        const int32_t minutes = static_cast<int32_t>((mission_.time - hour) * 60.0);
        // A time of 9.25 gives "0915" here and "09:15" for "{TIME}".
        m.SetMacro("{MTIME}", Formatted("%02.2ld%02.2ld", hour, minutes).c_str());
        m.SetMacro("{TIME}", Formatted("%2.2ld:%02ld", hour, minutes).c_str());
        const int32_t feet = FeetValue(mission_.cloudHeight);
        // The remainder is padded to three digits, so 5,020 feet reads "5,020" and not "5,20". The
        // next placeholder differs only in its separator.
        m.SetMacro("{CLOUDS_FT}", Formatted("%ld,%03ld", feet / 1000, feet % 1000).c_str());
        m.SetMacro("{CLOUDS_FT.}", Formatted("%ld.%03ld", feet / 1000, feet % 1000).c_str());
        m.SetMacro("{CLOUDS_M}", std::to_string(WholeMetres(mission_.cloudHeight)).c_str());
    }

    // The squadron's pilots, an empty line after each of its flights.
    void Group() {
        file_.Write(Text("YOURGROUP").c_str());
        // Running totals of the flight sizes: 4, 4 and 0 give 4, 8 and 8, so an empty line follows
        // the fourth and the eighth pilot. The repeated total adds no second line, because one
        // condition tests all three.
        const int32_t ends[3] = {PlayerFlightSizes[0], PlayerFlightSizes[0] + PlayerFlightSizes[1],
                                 PlayerFlightSizes[0] + PlayerFlightSizes[1] + PlayerFlightSizes[2]};
        int32_t listed = 0;
        for (int32_t i = 0; i < CrewCount && i < kMaxCrew; ++i) {
            const CrewEntry& entry = MissionCrew[i];
            if (std::strcmp(entry.lastName, "None") == 0 || std::strcmp(entry.firstName, "Ace") == 0) continue;
            // Only pilots actually written are counted, so skipped entries do not shift the breaks
            // between flights.
            ++listed;
            file_.Write(("    " + std::string(TheMessages.Escape(entry.lastName)) + " \\n").c_str());
            if (listed == ends[0] || listed == ends[1] || listed == ends[2]) file_.Write("\\n");
        }
        file_.Write("\\n");
    }

    MissionRecord& mission_;
    std::string path_;
    StateFile file_;
};

}  // namespace

void WritePacificBriefing(MissionRecord& mission, const char* path, Calendar calendar) {
    PacificBriefingWriter(mission, path).Write(calendar);
}

std::string BriefingDateLine() {
    const UtcTime now = RunUtcTime();
    char line[64];
    // The time is the run's UTC clock, not the mission's date. Month 1 becomes index 0 and month
    // 12 index 11, and the remainders keep both name lookups inside their tables. This line ends
    // with a real line break.
    std::snprintf(line, sizeof line, "Name GMT %2d:%02d, %s, %d %s\n", static_cast<int>(now.hour),
                  static_cast<int>(now.minute), kWeekdayNames[now.weekday % 7], static_cast<int>(now.day),
                  kShortMonthNames[(now.month + 11) % 12]);
    return line;
}

void WriteEuropeBriefing(MissionRecord& mission, const char* path, const char* killListPath, Calendar calendar) {
    BriefingWriter(mission, path).Write(killListPath, calendar);
}
