// The European mission writer: a filled MissionRecord becomes the mission
// file (".mis", the simulator's sectioned mission grammar) and its briefing
// (".properties", in the player's language).
//
// On the way it draws the weather and time of day, gives every aircraft its
// own skill, seats the pilots of the player's squadron from the roster
// (TheRoster) and rebuilds MissionCrew, which the next turn matches against
// the event log. Both files are written through StateFile: each appears
// whole or not at all, with CR LF line ends; a file that cannot be written
// stops the run naming its path. In the briefing, line breaks are the two
// characters backslash and "n", as the simulator's property reader wants.
#pragma once

#include "qarn/messages/Calendar.h"

#include <cstdint>

struct CameraPoint;
struct MissionRecord;
class FrontMarkers;

// Writes "<missionPath>" and "<briefingPath>" for the mission dated by the
// calendar's current day. The kill list (the turn's "kills.dat": "date plane"
// per line) is listed in the briefing when it exists; the side-1 map file is
// not used. The front markers go to [FrontMarker], the cameras whose flag is
// set to [StaticCamera]. Changes the record's winter, weatherKey, time and
// cloud fields and raises start delays below 5 to 5. Returns 1.
int32_t WriteMission(MissionRecord& mission, const char* missionPath, const char* briefingPath,
                     const char* killListPath, const char* side1MapPath, Calendar calendar,
                     const FrontMarkers& front, const CameraPoint* cameras, int32_t cameraCount);

// The Pacific writer: the same files and steps with the Pacific's own lines
// (the briefing's sound, Guadalcanal's early load file, Japanese crews
// without parachutes before July 1942 and their waypoints marked until June
// 1943, ship groups with their rate of fire, parked aircraft with their
// markings and no campfires, the Pacific [Target] forms and named targets)
// and a briefing of message texts with placeholders. The player's squadron
// is his group's flights; CrewMark ends as the crew count of the flights
// before TaskForceFlightCount. Neither the kill list nor the side-1 map
// file is used.
int32_t WritePacificMission(MissionRecord& mission, const char* missionPath, const char* briefingPath,
                            const char* killListPath, const char* side1MapPath, Calendar calendar,
                            const FrontMarkers& front, const CameraPoint* cameras, int32_t cameraCount);

// The number of flights of the mission being written that its task force
// placed (before the random flights); the Pacific builder sets it.
extern int32_t TaskForceFlightCount;

// The face skin of a roster pilot's photo text "Qarn\<folder>\<n>":
// "<folder>_<nn>.bmp" (the number with at least two digits); "" for any
// other text. In one buffer that the next call overwrites.
const char* PilotPhotoSkin(const char* photo);

// The writers' fixed tables.
extern const char* const kWaypointKindNames[4];     // by waypoint kind
extern const char* const kSummerWeatherWords[7];    // message keys, by cloud class
extern const char* const kWinterWeatherWords[7];
extern const char* const kWeekdayNames[7];          // Sunday first
extern const char* const kShortMonthNames[12];

// The plane-name suffix of a Nation 0 to 11 ("ru", "de", ...); "" for others.
const char* PlaneNameSuffix(int32_t nation);
// A cloud base or altitude in feet, rounded down to 500 and at least 1,000:
// trunc(metres x 0.00656) x 500.
int32_t FeetValue(double metres);
// A coordinate truncated toward zero to whole metres, as the target's 32-bit
// long takes it (held within its range).
int32_t WholeMetres(double value);
