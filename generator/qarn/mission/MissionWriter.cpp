/*
 * Writes a mission record out as the game's mission file, one bracketed section after another, and
 * then has the briefing written. WriteMission and WritePacificMission each build a
 * MissionFileWriter, whose theatre flag switches line formats and objective codes. Writing is not
 * a plain dump: it settles the winter flag, weather, time and start times in the record, draws the
 * skills and fills the shared crew table. The sections therefore have to run in the order given in
 * Write, and the briefing after them. A file that cannot be written, or a mission without a player
 * flight, ends the run.
 */
#include "qarn/mission/MissionWriter.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/mission/Briefing.h"
#include "qarn/mission/CrewSkills.h"
#include "qarn/mission/Weather.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WorldRecords.h"

#include "common/campaign/NameTests.h"
#include "common/files/StateFile.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

// Indexed by a waypoint's kind, so the order has to match the kind constants such as NORMFLY and
// GATTACK.
const char* const kWaypointKindNames[4] = {"TAKEOFF", "NORMFLY", "LANDING", "GATTACK"};
const char* const kSummerWeatherWords[7] = {"Clear", "Good", "Hazy", "Poor", "Blind", "Rain", "Thunderstorm"};
const char* const kWinterWeatherWords[7] = {"Clear", "Good", "Hazy", "Poor", "Blind", "Snow", "Snowstorm"};
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// WriteFlights treats the first flights up to this number as the task force when it sets CrewMark;
// with 0 the mark stays 0.
int32_t TaskForceFlightCount = 0;

namespace {

const char* const kPlaneNameSuffixes[12] = {"ru", "de", "fi", "hu", "us", "fr", "it", "ro", "po", "gb", "sk", "au"};

}  // namespace

const char* PlaneNameSuffix(int32_t nation) { return nation >= 0 && nation < 12 ? kPlaneNameSuffixes[nation] : ""; }

int32_t FeetValue(double metres) {
    // 0.00656 is 3.28 feet per metre divided by 500, so the height is cut down to a multiple of
    // 500 feet: 2000 m gives 13.12, then 13, then 6500. Low heights are raised to 1000; 300 m
    // would otherwise be 500.
    const int32_t feet = WholeMetres(metres * 0.00656) * 500;
    return feet < 1000 ? 1000 : feet;
}

int32_t WholeMetres(double value) {
    // Converting a NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are settled before the cast. The cast drops the fraction towards zero: 2.9 gives 2 and -2.9
    // gives -2.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

const char* PilotPhotoSkin(const char* photo) {
    // The result lives in one static string that the next call overwrites; SkillsOfPilots copies
    // it into its own string at once.
    static std::string skin;
    skin.clear();
    // "Qarn\%[^\]\%d"
    TextScanner s(photo);
    std::string folder;
    int32_t number = 0;
    // A photo "Qarn\Blue\7" becomes "Blue_07.bmp". When the pattern does not match, skin stays
    // empty and no pilot line is written for the slot.
    if (s.Literal("Qarn\\") && s.Until(folder, "\\") && s.Literal("\\") && s.Int(number)) {
        char text[64];
        std::snprintf(text, sizeof text, "_%.2d.bmp", static_cast<int>(number));
        skin = folder + text;
    }
    return skin.c_str();
}

namespace {

constexpr int32_t kPointTarget = MissionRecord::kPointTarget;

bool Winter(int32_t month) { return month >= 11 || month <= 2; }

// The map line of the mission's map and date, and the winter flag it sets.
std::string MapLine(const MissionRecord& mission, CampaignDate date, int32_t& winter) {
    const int32_t month = DateMonth(date);
    const bool cold = Winter(month);
    struct SeasonMap {
        const char* name;
        const char* winterFile;
        const char* summerFile;
    };
    // A name is looked for anywhere in the mission's map name and the first hit decides. Null file
    // names mark the map that is chosen by date instead of season.
    static const SeasonMap kSeasonMaps[] = {
        {"Moscow", "Moscow/load.ini", "Moscow/sload.ini"},
        {"Stgrad", "Stgrad/load.ini", "Stgrad/sload.ini"},
        {"Ardennes", "Ardennes/wload.ini", "Ardennes/sload.ini"},
        {"Normandy", nullptr, nullptr},
        {"FinsGulf", "FinsGulf/load_w.ini", "FinsGulf/load.ini"},
        {"Balaton", "Balaton/load_w.ini", "Balaton/load.ini"},
    };
    for (const SeasonMap& map : kSeasonMaps) {
        if (!std::strstr(mission.mapName, map.name)) continue;
        if (!map.winterFile) {
            // Normandy before and after the landings, whatever the season.
            winter = 0;
            // A date reads as last digit of the year, month and day, so load1 starts on 8 June
            // 1944 and 7 June still takes load2.
            return date >= 40608 ? "  MAP Normandy/load1.ini\n" : "  MAP Normandy/load2.ini\n";
        }
        winter = cold ? 1 : 0;
        return std::string("  MAP ") + (cold ? map.winterFile : map.summerFile) + "\n";
    }
    // A map without a seasonal pair is written under its own name, and the winter flag is 0 even
    // in January.
    winter = 0;
    return std::string("  MAP ") + mission.mapName + "\n";
}

constexpr CampaignDate kGuadalLoad = 21001;         // the Guadalcanal map's early load file until then
constexpr CampaignDate kJapaneseParachutes = 20701;  // Japanese crews fly without parachutes until then
constexpr CampaignDate kJapaneseWaypoints = 30601;   // Japanese waypoints carry the mark 1 until then

// The Pacific map line: Guadalcanal before October 1942 has its own.
std::string PacificMapLine(const MissionRecord& mission, CampaignDate date) {
    if (std::strstr(mission.mapName, "Guadal") && date < kGuadalLoad) return "  MAP Guadal/eload.ini\n";
    return std::string("  MAP ") + mission.mapName + "\n";
}

// Holds one mission while its file is written. It keeps a reference to the caller's record and
// changes it, so the record must outlive the writer.
class MissionFileWriter {
public:
    MissionFileWriter(MissionRecord& mission, const char* path, CampaignDate date, bool pacific)
        : mission_(mission), path_(path ? path : ""), date_(date), pacific_(pacific) {}

    void Write(const FrontMarkers& front, const CameraPoint* cameras, int32_t cameraCount) {
        if (!file_.Open(path_.c_str())) Fail();
        // WriteMain overwrites the record's winter flag. WriteStatics needs the value from before
        // for its night hours, so it is saved here.
        entryWinter_ = mission_.winter;
        // WriteMain comes first because it settles the time WriteStatics tests and the player's
        // side WriteFlights compares with.
        WriteMain();
        WriteWings();
        WriteFlights();
        WriteChiefs();
        WriteStatics();
        WriteTarget();
        WriteCameras(cameras, cameraCount);
        WriteBuildings();
        WriteFrontMarkers(front);
        if (!file_.Commit()) Fail();
    }

private:
    [[noreturn]] void Fail() {
        LogText("Can't write mission file ");
        LogLine(path_.c_str());
        FatalError();
    }

    // The player's flight is playerGroup plus an offset within the group. Both the group and the
    // sum are checked, since a negative group with a large offset could still land on a valid
    // index.
    const Flight& PlayerFlight() {
        const int32_t index = mission_.playerGroup + mission_.playerFlightOffset;
        if (mission_.playerGroup < 0 || index < 0 || index >= mission_.flightCount ||
            index >= MissionRecord::kMaxFlights) {
            LogFormat("No player flight in the mission: group %d, flight %d\n", static_cast<int>(mission_.playerGroup),
                      static_cast<int>(index));
            FatalError();
        }
        return mission_.flights[index];
    }

    void WriteMain() {
        file_.Write("[MAIN]\n");
        int32_t winter = 0;
        if (pacific_) {
            file_.Format("  briefSound %s\n", mission_.briefSound.c_str());
            file_.Write(PacificMapLine(mission_, date_).c_str());
        } else {
            file_.Write(MapLine(mission_, date_, winter).c_str());
        }
        // The flag is stored before RandomizeWeather receives the record, and the time and cloud
        // lines follow it so that they show the final values. For the Pacific winter is 0.
        mission_.winter = winter;
        LogText("Randomizing\n");
        RandomizeWeather(mission_);
        if (PacificTheatre || pacific_) SetMissionTime(mission_);
        file_.Format("  TIME %.2f\n", mission_.time);
        file_.Format("  CloudType %d\n", static_cast<int>(mission_.cloudType));
        file_.Format("  CloudHeight %.1f\n", mission_.cloudHeight);
        LogText("Writing player\n");
        const Flight& player = PlayerFlight();
        file_.Format("  player %s\n", player.Name);
        file_.Format("  playerNum %d\n", static_cast<int>(mission_.playerNum));
        LogText("Plane\n");
        const Flight& group = mission_.flights[mission_.playerGroup];
        playerSide_ = GetPlaneSide(group.Plane ? group.Plane->plane : "");
    }

    int32_t FlightCount() const {
        return mission_.flightCount < MissionRecord::kMaxFlights ? mission_.flightCount : MissionRecord::kMaxFlights;
    }

    void WriteWings() {
        LogText("Writing wings\n");
        file_.Write("[Wing]\n");
        for (int32_t f = 0; f < FlightCount(); ++f) {
            // A flight without planes is left out here just as in WriteFlights, so a listed wing
            // has its section.
            if (mission_.flights[f].Planes <= 0) continue;
            file_.Format("  %s\n", mission_.flights[f].Name);
            LogLine(mission_.flights[f].Name);
        }
    }

    void ResetCrew() {
        // SeatCrew writes names only for the ace and for squadron pilots it finds; other aircraft
        // keep "None".
        CrewCount = 0;
        for (CrewEntry& entry : MissionCrew) {
            entry = CrewEntry();
            std::strcpy(entry.firstName, "None");
            std::strcpy(entry.lastName, "None");
        }
    }

    // For one flight the steps are: draw the skills, seat the crew, let the scores of roster
    // pilots replace the draw, correct for difficulty, write the section and the route. The draws
    // and the seating use shared state, so flights must be taken in ascending order exactly once.
    void WriteFlights() {
        ResetCrew();
        ForgetSeatedLeader();
        if (pacific_) CrewMark = 0;
        LogText("Writing wing details\n");
        for (int32_t f = 0; f < FlightCount(); ++f) {
            Flight& flight = mission_.flights[f];
            if (pacific_) {
                LogFormat("Flight %s: %d %s, base skill:%d\n", flight.Name, static_cast<int>(flight.Planes),
                          flight.Plane ? flight.Plane->plane : "", static_cast<int>(flight.Skill));
            }
            // An empty flight is passed over before the draws, so it uses up no random numbers and
            // no crew entries.
            if (flight.Planes <= 0) continue;
            int32_t slots[4];
            DrawSkills(flight, slots, pacific_);
            LogFormat("adjusted: %d %d %d %d\n", static_cast<int>(slots[0]), static_cast<int>(slots[1]),
                      static_cast<int>(slots[2]), static_cast<int>(slots[3]));
            LogFormat("i=%d, nplanes=%d\n", static_cast<int>(f), static_cast<int>(flight.Planes));
            int32_t rows[4];
            SeatCrew(mission_, f, rows);
            LogText("Setting skill level\n");
            std::string faces[4];
            // Slot 0 decides for the whole flight: if it has no roster row, the others keep their
            // drawn skills as well and no faces are set.
            if (rows[0] >= 0) SkillsOfPilots(flight, rows, slots, faces);
            const int32_t flightSide = flight.Plane ? flight.Plane->side : 0;
            CorrectForDifficulty(flightSide, playerSide_, slots);
            LogFormat("corrected for difficulty: %d %d %d %d\n", static_cast<int>(slots[0]),
                      static_cast<int>(slots[1]), static_cast<int>(slots[2]), static_cast<int>(slots[3]));
            WriteFlightSection(flight, slots, faces);
            LogText("Writing waypoints\n");
            WriteWaypoints(f);
            // After the last task force flight the mark is the index of the next crew entry: with
            // two such flights of four aircraft it ends at 8.
            if (pacific_ && f < TaskForceFlightCount) CrewMark = CrewCount;
        }
    }

    void SkillsOfPilots(const Flight& flight, const int32_t (&rows)[4], int32_t (&slots)[4], std::string (&faces)[4]) {
        for (int32_t k = 0; k < flight.Planes && k < 4; ++k) {
            if (rows[k] < 0) {
                LogText("Skilldex error\n");
                continue;
            }
            // A slot without a row has kept its drawn skill. TheRoster needs no test because
            // SeatCrew hands out a row only when there is a roster.
            const PilotRecord& pilot = TheRoster->rows[rows[k]];
            LogFormat("%s: %d sorties, %d air, %d ground -", pilot.lastName, static_cast<int>(pilot.sorties),
                      static_cast<int>(pilot.kills), static_cast<int>(pilot.ground));
            faces[k] = PilotPhotoSkin(pilot.photo);
            const char* word = "";
            slots[k] = SkillFromScore(pilot.sorties, pilot.kills, pilot.ground, &word);
            LogText(" ");
            LogLine(word);
        }
    }

    void WriteFlightSection(Flight& flight, const int32_t (&slots)[4], const std::string (&faces)[4]) {
        // The skill and face arrays have four slots, so the loops stop at four, while the Planes
        // line gives the flight's own count.
        const int32_t planes = flight.Planes < 4 ? flight.Planes : 4;
        file_.Format("[%s]\n", flight.Name);
        file_.Format("  Planes %d\n", static_cast<int>(flight.Planes));
        const int32_t loadoutSide = flight.Plane ? flight.Plane->side : 0;
        if (pacific_ && loadoutSide == 2 && date_ < kJapaneseParachutes && !Settings.UseParachutes) {
            file_.Write("  Parachute 0\n");
        }
        for (int32_t k = 0; k < planes; ++k) {
            file_.Format("  Skill%d %d\n", static_cast<int>(k), static_cast<int>(slots[k]));
            const char* skin = flight.Skins[k];
            if (skin && *skin) {
                file_.Format("  skin%d %s\n", static_cast<int>(k), skin);
                if (skin[0] == '$') file_.Format("  numberOn%d 0\n", static_cast<int>(k));
            }
        }
        for (int32_t k = 0; k < planes; ++k) {
            if (!faces[k].empty()) file_.Format("  pilot%d %s\n", static_cast<int>(k), faces[k].c_str());
        }
        const char* planeKey = flight.Plane ? flight.Plane->plane : "";
        file_.Format("  Class air.%s\n", planeKey);
        const bool lightFuel = std::strstr(planeKey, "P_47") || std::strstr(planeKey, "P_51");
        file_.Write(lightFuel && !pacific_ ? "  Fuel 75\n" : "  Fuel 100\n");
        file_.Format("  weapons %s\n", flight.Plane ? flight.Plane->weapons : "");
        if (flight.StartTime != 0) {
            // Zero writes no line. Another value below 5 is raised to 5 in the record as well, so
            // code that reads the flight later sees the written time.
            if (flight.StartTime < 5) flight.StartTime = 5;
            file_.Format("  StartTime %d\n", static_cast<int>(flight.StartTime));
        }
    }

    // The wing name of another flight, or null when there is no such flight.
    const char* WingOf(int32_t index) const {
        return index >= 0 && index < FlightCount() ? mission_.flights[index].Name : nullptr;
    }

    // A waypoint line is a common head and one tail. The tests run from the landing field through
    // the ground target to a point of another flight, and the first that fits ends the line; the
    // plain ending is what remains.
    void WriteWaypoints(int32_t f) {
        const Flight& flight = mission_.flights[f];
        const Route& route = flight.Route;
        const int32_t m = route.mark;
        file_.Format("[%s_Way]\n", flight.Name);
        // Pacific lines end with a mark: 1 for early Japanese flights.
        std::string end = "\n";
        if (pacific_) {
            const bool early = flight.Plane && flight.Plane->side == 2 && date_ < kJapaneseWaypoints;
            end = early ? " &1\n" : " &0\n";
        }
        const int32_t count = route.count < kRouteCapacity ? route.count : kRouteCapacity;
        for (int32_t i = 0; i < count; ++i) {
            const Waypoint& p = route.points[i];
            // A kind outside 0 to 3 is written as NORMFLY, which also keeps the name table's index
            // in range.
            const int32_t kind = p.kind >= 0 && p.kind < 4 ? p.kind : NORMFLY;
            char head[160];
            std::snprintf(head, sizeof head, "  %s %.2f %.2f %.2f %.2f", kWaypointKindNames[kind], p.x, p.y,
                          p.altitude, p.speed);
            file_.Write(head);
            const bool field = kind == LANDING || (pacific_ && kind == TAKEOFF);
            if (field && flight.landingTarget[0]) {
                file_.Format(" %s 0%s", flight.landingTarget, end.c_str());
                continue;
            }
            // A Pacific take-off or landing without a named field ends here, so it cannot pick up
            // a link to another flight's point. A European landing without one goes on to the
            // tests below.
            if (pacific_ && field) {
                file_.Write(end.c_str());
                continue;
            }
            // An attack point carries the target whether or not it is empty. The marked point does
            // so only for a nonzero mark and a target name that is not empty.
            if (kind == GATTACK || (i == m && m != 0 && flight.wayTarget[0])) {
                file_.Format(" %s%s", flight.wayTarget, end.c_str());
                continue;
            }
            const char* wing = nullptr;
            int32_t number = 0;
            // In mode 2 the points before the mark are tied to the same-numbered points of the
            // flight just before; flight 0 has none before it.
            if (flight.routeMode == 2 && i < m && f != 0 && m != 0) {
                wing = WingOf(f - 1);
                number = i;
            } else if (flight.routeMode == 2 && m == 0 && (i == 1 || i == 2)) {
                // A mode 2 route without a mark ties point 1 to the leader's point 1 and point 2
                // to the leader's mark. The leader is the flight before, or the one before that
                // when the former has no mark. For flight 3 behind an unmarked flight 2, with
                // flight 1 marked at 4, point 2 names flight 1 and number 4.
                const int32_t leader = WingOf(f - 1) && mission_.flights[f - 1].Route.mark != 0 ? f - 1 : f - 2;
                wing = WingOf(leader);
                if (wing) number = i == 1 ? 1 : mission_.flights[leader].Route.mark;
            } else if (flight.routeMode == 1) {
                wing = WingOf(0);
                number = i;
            }
            // A mode without the flight it refers to writes the plain line.
            if (wing) {
                file_.Format(" %s %d%s", wing, static_cast<int>(number), end.c_str());
            } else {
                file_.Write(end.c_str());
            }
        }
    }

    void WriteChiefs() {
        LogText("Writing moving groups\n");
        const int32_t count = mission_.movingGroupCount < MissionRecord::kMaxMovingGroups
                                  ? mission_.movingGroupCount
                                  : MissionRecord::kMaxMovingGroups;
        // With no groups the [Chiefs] heading itself is left out, unlike [Wing] or [Buildings],
        // whose headings are written regardless.
        if (count <= 0) return;
        file_.Write("[Chiefs]\n");
        for (int32_t g = 0; g < count; ++g) {
            const MovingGroup& group = mission_.movingGroups[g];
            if (pacific_ && IsShip(group.Class)) {
                file_.Format("  %s %s %d 0 0 %.1f\n", group.Name, group.Class, group.Side == 1 ? 1 : 2,
                             Settings.SlowFire);
            } else {
                file_.Format("  %s %s %d\n", group.Name, group.Class, group.Side == 1 ? 1 : 2);
            }
        }
        // The roads need a second pass, as the [Chiefs] list has to be complete before the first
        // road section opens.
        for (int32_t g = 0; g < count; ++g) {
            const MovingGroup& group = mission_.movingGroups[g];
            file_.Format("[%s_Road]\n", group.Name);
            const int32_t points =
                group.RoadPointCount < MovingGroup::kMaxRoadPoints ? group.RoadPointCount : MovingGroup::kMaxRoadPoints;
            for (int32_t i = 0; i < points; ++i) {
                file_.Write(group.RoadPoints[i].Text);
                file_.Write("\n");
            }
        }
    }

    void WriteStatics() {
        LogText("Writing static\n");
        file_.Write("[NStationary]\n");
        const int32_t w = entryWinter_ ? 2 : 0;
        // With the winter flag at 0 night is before 6 and after 19 hours; with it set, w is 2 and
        // night is before 8 and after 15.
        const bool night = mission_.time < 6 + w || mission_.time > 19 - 2 * w;
        const bool usMarkings = std::strstr(mission_.mapName, "Ardennes") || std::strstr(mission_.mapName, "Normandy") ||
                                std::strstr(mission_.mapName, "Hawaii") || std::strstr(mission_.mapName, "Midway");
        const int32_t count =
            mission_.staticCount < MissionRecord::kMaxStatics ? mission_.staticCount : MissionRecord::kMaxStatics;
        for (int32_t i = 0; i < count; ++i) {
            const StaticObject& unit = mission_.statics[i];
            const int side = unit.Side == 1 ? 1 : 2;
            // The Pacific tests come first and end with continue, so there campfires are dropped
            // even at night and parked planes carry their own country instead of the us mark
            // below.
            if (pacific_ && std::strstr(unit.Class, "Campfire")) continue;
            if (pacific_ && !IsShip(unit.Class) && std::strstr(unit.Class, "vehicles.planes.Plane")) {
                file_.Format("%s %s %d %.2f %.2f %.2f 0.0 %s\n", unit.Name, unit.Class, side, unit.X, unit.Y,
                             unit.Heading, unit.Country);
                continue;
            }
            if (std::strstr(unit.Class, "Campfire")) {
                // By day a campfire is left out; at night it is written with side 0 instead of 1
                // or 2.
                if (night) {
                    file_.Format("%s %s 0 %.2f %.2f %.2f 0.0\n", unit.Name, unit.Class, unit.X, unit.Y, unit.Heading);
                }
            } else if (IsShip(unit.Class)) {
                file_.Format("%s %s %d %.2f %.2f %.2f 0.0 %d %d %.1f\n", unit.Name, unit.Class, side, unit.X, unit.Y,
                             unit.Heading, static_cast<int>(unit.Delay), static_cast<int>(unit.Skill),
                             Settings.SlowFire);
            } else if (std::strstr(unit.Class, "vehicles.planes.Plane") && unit.Side == 1 && usMarkings) {
                // On a map named in usMarkings, a parked side 1 plane that reaches this test is
                // marked us.
                file_.Format("%s %s %d %.2f %.2f %.2f 0.0 us\n", unit.Name, unit.Class, side, unit.X, unit.Y,
                             unit.Heading);
            } else {
                file_.Format("%s %s %d %.2f %.2f %.2f 0.0\n", unit.Name, unit.Class, side, unit.X, unit.Y,
                             unit.Heading);
            }
        }
    }

    // What the [Target] section says for each kind of objective.
    enum class TargetForm { Area, Attack, Defend, Bombing, Patrol, Hunt, Hold, Scramble, Recon, Rescue, Point };

    // No code stands in two rows, so the order of the rows does not affect the result. A new code
    // has to be added to a row here, or it is written as a Point objective.
    static TargetForm FormOf(int32_t opCode) {
        struct Group {
            TargetForm form;
            std::initializer_list<int32_t> codes;
        };
        static const Group kGroups[] = {
            {TargetForm::Area, {0, 1, 2, 3}},
            {TargetForm::Attack, {4, 6, 16, 18, 40, 42, 52, 54}},
            {TargetForm::Defend, {5, 7, 17, 19, 41, 43, 53, 55}},
            {TargetForm::Bombing, {8, 10, 12, 14, 20, 22, 28, 30, 32, 34, 36, 38, 48, 50, 56, 58, 66, 68, 79}},
            {TargetForm::Patrol, {9, 11, 13, 15, 21, 23, 29, 31, 33, 35, 37, 39, 49, 51, 57, 59, 60, 61, 72, 81}},
            {TargetForm::Hunt, {24, 26, 44, 45, 46, 47, 62, 64, 80, 82, 87, 89}},
            {TargetForm::Hold, {25, 27, 63, 65, 88, 90, 92}},
            {TargetForm::Scramble, {70, 71}},
            {TargetForm::Recon, {73, 74, 75, 76, 77, 78, 91}},
            {TargetForm::Rescue, {83, 84, 85, 86}},
        };
        for (const Group& group : kGroups) {
            for (int32_t code : group.codes) {
                if (code == opCode) return group.form;
            }
        }
        return TargetForm::Point;  // 67, 69 and any other value
    }

    // The Pacific objectives' [Target] forms.
    enum class PacificForm { Scramble, Bombing, Patrol, Attack, Defend, Hunt, Hold, Recon, Rescue, Escort, Point };

    // Both ends of a span belong to it, and the spans do not overlap. Code 152, for example, is
    // Escort although 150 and 151 are Patrol and 153 is Bombing; 129 is in no span and becomes
    // Point.
    static PacificForm PacificFormOf(int32_t opCode) {
        struct Span {
            int32_t from, to;
        };
        struct Group {
            PacificForm form;
            std::initializer_list<Span> spans;
        };
        static const Group kGroups[] = {
            {PacificForm::Scramble, {{213, 216}}},
            {PacificForm::Bombing, {{105, 106}, {109, 110}, {113, 113}, {115, 115}, {121, 121}, {123, 123},
                                    {131, 131}, {133, 133}, {135, 135}, {137, 137}, {139, 139}, {149, 149},
                                    {153, 153}, {159, 159}, {161, 161}, {189, 194}, {201, 206}, {239, 239},
                                    {254, 254}}},
            {PacificForm::Patrol, {{107, 108}, {111, 112}, {114, 114}, {116, 116}, {122, 122}, {124, 124},
                                   {130, 130}, {132, 132}, {134, 134}, {136, 136}, {138, 138}, {140, 140},
                                   {150, 151}, {154, 154}, {160, 160}, {162, 164}, {195, 200}, {207, 212},
                                   {243, 243}, {258, 258}}},
            {PacificForm::Attack, {{97, 98}, {101, 102}, {117, 117}, {119, 119}, {141, 141}, {143, 143},
                                   {155, 155}, {157, 157}}},
            {PacificForm::Defend, {{99, 100}, {103, 104}, {118, 118}, {120, 120}, {126, 126}, {128, 128},
                                   {142, 142}, {144, 144}, {156, 156}, {158, 158}}},
            {PacificForm::Hunt, {{125, 125}, {127, 127}, {145, 148}, {165, 170}, {177, 182}, {234, 234},
                                 {237, 237}, {240, 240}, {245, 245}, {249, 249}, {252, 252}, {255, 255},
                                 {261, 261}}},
            {PacificForm::Hold, {{171, 176}, {183, 188}}},
            {PacificForm::Recon, {{217, 226}, {232, 232}, {236, 236}, {247, 247}, {251, 251}}},
            {PacificForm::Rescue, {{227, 230}}},
            {PacificForm::Escort, {{152, 152}, {231, 231}, {233, 233}, {246, 246}, {248, 248}}},
        };
        for (const Group& group : kGroups) {
            for (const Span& span : group.spans) {
                if (opCode >= span.from && opCode <= span.to) return group.form;
            }
        }
        return PacificForm::Point;
    }

    // x and y are the objective on flight 0's route, tx and ty the target point, sx and sy the
    // second point and r the target radius. After the form's own line most forms add a line for
    // the target point, and that only if r is the point marker; an ordinary radius is written by
    // Rescue alone.
    void WritePacificTarget(int x, int y, int m, const char* wing, const char* name, int tx, int ty, int sx, int sy,
                            int r) {
        const bool point = r == kPointTarget;
        auto pointLine = [&] {
            if (point) file_.Format("3 2 1 120 0 %d %d 9000\n", tx, ty);
        };
        switch (PacificFormOf(mission_.opCode)) {
        case PacificForm::Scramble: file_.Format("0 2 1 30 500 %d %d 0 %d %s %d %d\n", x, y, m, wing, x, y); break;
        case PacificForm::Bombing:
            file_.Format("4 2 1 20 500 %d %d 0 %d %s %d %d\n", x, y, m, wing, x, y);
            pointLine();
            break;
        case PacificForm::Patrol:
            file_.Format("0 2 1 30 500 %d %d 0 %d %s %d %d\n", x, y, m, wing, x, y);
            pointLine();
            break;
        case PacificForm::Attack:
            file_.Format("0 2 1 30 1000 %d %d 0 %s %d %d\n", x, y, name, x, y);
            pointLine();
            break;
        case PacificForm::Defend:
            file_.Format("5 2 1 30 1000 %d %d 0 %s %d %d\n", x, y, name, x, y);
            pointLine();
            break;
        case PacificForm::Hunt:
            file_.Format("3 2 1 30 0 %d %d 3000\n", x, y);
            pointLine();
            break;
        case PacificForm::Hold:
            file_.Format("6 2 1 30 500 %d %d 2000\n", x, y);
            pointLine();
            break;
        case PacificForm::Recon:
            file_.Format("3 2 1 120 0 %d %d 1000\n", sx, sy);
            pointLine();
            break;
        case PacificForm::Rescue:
            // Here the radius has three readings: the point marker gives a fixed 5000, another
            // nonzero value is used as the radius itself, and 0 writes no line for the target
            // point.
            if (point) {
                file_.Format("3 2 1 120 0 %d %d 5000\n", tx, ty);
            } else if (r != 0) {
                file_.Format("3 2 1 120 01 %d %d %d\n", tx, ty, r);
            }
            file_.Format("3 2 1 120 0 %d %d 1000\n", sx, sy);
            file_.Format("3 2 1 120 01 %d %d 1000\n", sx, sy);
            break;
        case PacificForm::Escort:
            file_.Format("3 2 1 120 500 %d %d 2000 0 %s %d %d\n", x, y, name, x, y);
            pointLine();
            break;
        case PacificForm::Point: pointLine(); break;
        }
    }

    void WriteTarget() {
        LogText("Writing target\n");
        file_.Write("[Target]\n");
        const Flight& first = mission_.flights[0];
        const int32_t m = first.Route.mark;
        // The mark is the index of the objective in flight 0's route. One outside the route table
        // falls back to point 0.
        const Waypoint& objective = first.Route.points[m >= 0 && m < kRouteCapacity ? m : 0];
        const int x = WholeMetres(objective.x);
        const int y = WholeMetres(objective.y);
        const char* wing = first.Name;
        const char* name = mission_.targetName.c_str();
        const int tx = WholeMetres(mission_.targetPoint.x);
        const int ty = WholeMetres(mission_.targetPoint.y);
        const int sx = WholeMetres(mission_.secondPoint.x);
        const int sy = WholeMetres(mission_.secondPoint.y);
        const int r = mission_.targetRadius;
        const bool point = mission_.targetRadius == kPointTarget;
        auto area = [&] { file_.Format("3 2 1 120 01 %d %d %d\n", tx, ty, r); };
        if (pacific_) {
            WritePacificTarget(x, y, static_cast<int>(m), wing, name, tx, ty, sx, sy, r);
        } else {
        // Chooses between a fixed radius of 5000 for a point target and the mission's own radius;
        // Bombing below makes its own choice, with 9000 for the point.
        auto pointOrArea = [&] {
            if (point) {
                file_.Format("3 2 1 120 0 %d %d 5000\n", tx, ty);
            } else {
                area();
            }
        };
        switch (FormOf(mission_.opCode)) {
        case TargetForm::Area: area(); break;
        case TargetForm::Attack:
            file_.Format("0 2 1 30 1000 %d %d 0 %s %d %d\n", x, y, name, x, y);
            pointOrArea();
            break;
        case TargetForm::Defend:
            file_.Format("5 2 1 30 1000 %d %d 0 %s %d %d\n", x, y, name, x, y);
            pointOrArea();
            break;
        case TargetForm::Bombing:
            file_.Format("4 2 1 20 500 %d %d 0 %d %s %d %d\n", x, y, static_cast<int>(m), wing, x, y);
            if (point) {
                file_.Format("3 2 1 120 0 %d %d 9000\n", tx, ty);
            } else {
                area();
            }
            break;
        case TargetForm::Patrol:
            file_.Format("0 2 1 30 500 %d %d 0 %d %s %d %d\n", x, y, static_cast<int>(m), wing, x, y);
            area();
            break;
        case TargetForm::Hunt:
            file_.Format("3 2 1 30 0 %d %d 3000\n", x, y);
            pointOrArea();
            break;
        case TargetForm::Hold:
            file_.Format("6 2 1 30 500 %d %d 2000\n", x, y);
            area();
            break;
        case TargetForm::Scramble:
            file_.Format("0 2 1 30 500 %d %d 0 %d %s %d %d\n", x, y, static_cast<int>(m), wing, x, y);
            break;
        case TargetForm::Recon:
            file_.Format("3 2 1 120 0 %d %d 1000\n", sx, sy);
            pointOrArea();
            break;
        case TargetForm::Rescue:
            pointOrArea();
            file_.Format("3 2 1 120 0 %d %d 1000\n", sx, sy);
            file_.Format("3 2 1 120 01 %d %d 1000\n", sx, sy);
            break;
        case TargetForm::Point: pointOrArea(); break;
        }
        }
        const int32_t extras = mission_.extraTargetCount < MissionRecord::kMaxExtraTargets
                                   ? mission_.extraTargetCount
                                   : MissionRecord::kMaxExtraTargets;
        // Extra targets follow in both theatres with a fixed radius of 3000; the named ones below
        // belong to the Pacific alone.
        for (int32_t i = 0; i < extras; ++i) {
            file_.Format("3 2 1 120 01 %d %d 3000\n", static_cast<int>(WholeMetres(mission_.extraTargets[i].x)),
                         static_cast<int>(WholeMetres(mission_.extraTargets[i].y)));
        }
        if (!pacific_) return;
        const int32_t named = mission_.namedTargetCount < MissionRecord::kMaxNamedTargets
                                  ? mission_.namedTargetCount
                                  : MissionRecord::kMaxNamedTargets;
        for (int32_t i = 0; i < named; ++i) {
            const NamedTarget& t = mission_.namedTargets[i];
            const int nx = WholeMetres(t.position.x);
            const int ny = WholeMetres(t.position.y);
            // The position appears twice: once as the target's place and again after the name it
            // is tied to.
            file_.Format("3 2 1 120 501 %d %d 500 0 %s %d %d\n", nx, ny, t.name, nx, ny);
        }
    }

    void WriteCameras(const CameraPoint* cameras, int32_t cameraCount) {
        file_.Write("[StaticCamera]\n");
        const Route& route = mission_.flights[0].Route;
        // The same objective as in WriteTarget, with the same fallback to point 0, so the first
        // camera stands at it.
        const Waypoint& objective = route.points[route.mark >= 0 && route.mark < kRouteCapacity ? route.mark : 0];
        file_.Format(" %d %d 100\n", static_cast<int>(WholeMetres(objective.x)),
                     static_cast<int>(WholeMetres(objective.y)));
        // cameras may be null: the test in the loop condition then writes no further camera. A
        // point whose Flag is not set is skipped.
        for (int32_t i = 0; cameras && i < cameraCount; ++i) {
            if (!cameras[i].Flag) continue;
            file_.Format(" %d %d 50\n", static_cast<int>(WholeMetres(cameras[i].X)),
                         static_cast<int>(WholeMetres(cameras[i].Y)));
        }
    }

    void WriteBuildings() {
        file_.Write("[Buildings]\n");
        const int32_t count =
            mission_.buildingCount < MissionRecord::kMaxBuildings ? mission_.buildingCount : MissionRecord::kMaxBuildings;
        for (int32_t i = 0; i < count; ++i) {
            const StaticObject& building = mission_.buildings[i];
            // A building's side is written as 1 whatever its record holds.
            file_.Format("%s %s 1 %.2f %.2f %.2f 0.0\n", building.Name, building.Class, building.X, building.Y,
                         building.Heading);
        }
    }

    void WriteFrontMarkers(const FrontMarkers& front) {
        file_.Write("[FrontMarker]\n");
        for (int32_t i = 0; i < front.Size(); ++i) {
            // The number in the marker's name is the town's place in the list, from 0. position is
            // followed without a test, so a town in the list must have one.
            const TownEntry& town = front[i];
            file_.Format(" FrontMarker%d %.2f %.2f %d\n", static_cast<int>(i), town.position->x, town.position->y,
                         town.side == 1 ? 1 : 2);
        }
    }

    MissionRecord& mission_;
    std::string path_;
    CampaignDate date_;
    bool pacific_;
    StateFile file_;
    int32_t entryWinter_ = 0;
    // Set at the end of WriteMain and read by WriteFlights for the difficulty correction; 0 until
    // then.
    int32_t playerSide_ = 0;
};

}  // namespace

int32_t WriteMission(MissionRecord& mission, const char* missionPath, const char* briefingPath,
                     const char* killListPath, const char* side1MapPath, Calendar calendar,
                     const FrontMarkers& front, const CameraPoint* cameras, int32_t cameraCount) {
    static_cast<void>(side1MapPath);
    LogText("Writing mission\n");
    LogLine(missionPath ? missionPath : "");
    MissionFileWriter writer(mission, missionPath, calendar.current, false);
    // The briefing comes after the file because the writer fills MissionCrew and settles weather
    // and time. calendar.current alone dates the mission file, while the briefing gets the whole
    // calendar.
    writer.Write(front, cameras, cameraCount);
    LogText("Writing properties\n");
    WriteEuropeBriefing(mission, briefingPath, killListPath, calendar);
    LogText("Mission done\n");
    return 1;
}

int32_t WritePacificMission(MissionRecord& mission, const char* missionPath, const char* briefingPath,
                            const char* killListPath, const char* side1MapPath, Calendar calendar,
                            const FrontMarkers& front, const CameraPoint* cameras, int32_t cameraCount) {
    static_cast<void>(killListPath);
    static_cast<void>(side1MapPath);
    LogText("Writing mission\n");
    LogLine(missionPath ? missionPath : "");
    // The last argument turns on the Pacific formats: the map line, objective forms, waypoint
    // marks, moving ship lines and uncapped skills.
    MissionFileWriter writer(mission, missionPath, calendar.current, true);
    writer.Write(front, cameras, cameraCount);
    LogText("Writing properties\n");
    WritePacificBriefing(mission, briefingPath, calendar);
    LogText("Mission done\n");
    return 1;
}
