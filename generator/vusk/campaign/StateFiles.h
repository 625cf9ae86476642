// The campaign's state files: what lasts between two runs, in small text
// files of the campaign folder (TheConf.campaignDir).
//
//   History.dat    land: the run's date when written, "[History]", then one
//                  closed day a line: "date bluePoints redPoints"
//   Losses.dat     land: a line per town in list order, "name own other
//                  armour plane rail level" (matched to towns by position)
//   Airfields.dat  land: a line per airfield in order, "name:points"
//   Fleet.dat      carrier: "Red: x y Blue: x y", then the class of every
//                  ship lost, a line each
//   Status.dat     carrier: "Red: base fuel Blue: base fuel"
//   Planes.dat     carrier: a line per campaign plane, "count FLAGS key"
//   Casualties.dat land: a line per campaign day, "<date text>: blueKIA
//                  blueDEL redKIA redDEL date" (the situation texts'
//                  running totals)
//
// Readers take CR LF and LF alike. A missing file is never an error: a
// reader then leaves the state as it was (ReadHistoryCount and ReadStatus
// set their defaults). One that is there but cannot be opened or read now
// is no missing file: it stops the run, nothing changed ("Can't read" and
// the file, StateFileRead.h). A file that does not parse stops the run with
// code -101 (-105 for Planes.dat), and so does one cut short
// (StateFileThere). Writers replace the whole file in one step
// (StateFile): a run that stops half-way leaves the old file. A writer that
// cannot write logs "Can't write <path>" and returns false; the run goes on.
#pragma once

#include "vusk/campaign/CampaignState.h"
#include "vusk/run/RunExit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mp {

// "<campaign folder><name>"
std::string CampaignFile(const char* name);

// How a state file's reader takes an empty file: as cut short, or as it
// reads it (a file its writer may leave empty, or one its reader stops on
// with a message of its own).
enum class EmptyFile { kCut, kRead };
// Whether the state file 'path' is there. Its writer ends every line with a
// line end: a last line without one was cut short (CutShort.h) and stops the
// run with 'code', "<path> ends without its line end: nothing changed"; read
// as it stood, a cut number, date or name reads as another and the run would
// commit that. An empty file stops it so as well ("<path> is empty: nothing
// changed"), unless 'empty' is kRead. Both say what is wrong, not a line:
// the line cut may well parse.
bool StateFileThere(const std::string& path, EmptyFile empty, int32_t code = exitcode::BadStateFile);

// historyDate: the number on History.dat's first line; 0 without the file
// or a number.
void ReadHistoryCount(CampaignState& state);
// history, historyDate and the two sums of the days before the run's date;
// 1 when the run's date is on or after historyDate, else 0; -1 without the
// file (historyDate keeps its value). 59 days at most. A file empty, cut
// short or ending before its header stops the run, code -101.
int32_t ReadHistory(CampaignState& state);
// The run's date, the header, the days before the run's date, and the day
// being closed (historyDate with the day's points) unless historyDate is 0.
bool WriteHistory(const CampaignState& state);

// Each town's six totals from its line (a short file repeats its last line;
// one empty or whose last line has no line end stops the run, code -101).
void ReadLosses(CampaignState& state);
// A line of zeros per town.
bool ResetLosses(const CampaignState& state);
// Adds each town's mission counts to its totals, then writes them; the
// totals stay as they were when the file cannot be written.
bool WriteLosses(CampaignState& state);

void DeleteAirfields();
// Each airfield's points from its line (a short file repeats its last line;
// one empty or whose last line has no line end stops the run, code -101,
// when the world has airfields: with none it is not read).
void ReadAirfields(CampaignState& state);
bool WriteAirfields(const CampaignState& state);

// The fleets' points (and the fleet forces' positions) and the ships lost:
// each further line marks the first present ship whose class is the line,
// else the first whose class begins it. A file empty or cut short stops
// the run, code -101.
void ReadFleet(CampaignState& state);
// The fleets' course points and the classes of the ships lost.
bool WriteFleet(const CampaignState& state);

// carrierStatus; 100.0 each without the file. A file empty or cut short
// stops the run, code -101.
void ReadStatus(CampaignState& state);
bool WriteStatus(const CampaignState& state);

// The campaign plane list from Planes.dat, when it exists. A file empty or
// cut short stops the run, code -105.
void ReadPlaneStates(CampaignState& state);
bool WritePlaneStates(const CampaignState& state);

// One day of Casualties.dat: the losses and the figure of destroyed
// reserves (DEL) of each side.
struct CasualtyDay {
    CampaignDate date = 0;
    int32_t blueKia = 0;
    int32_t blueDel = 0;
    int32_t redKia = 0;
    int32_t redDel = 0;
};
// A campaign has at most this many days, one line each.
constexpr int kMaxCasualtyDays = 60;

// The days up to the first line that does not give all six items (the
// date text up to its colon, then the five numbers); none without the file.
// A day beyond kMaxCasualtyDays, or a file empty or cut short, stops the
// run (code -101).
std::vector<CasualtyDay> ReadCasualties();
// Rewrites the file with the days in order, each dated by its long date in
// the message table's language (one month lookup each), padded on the left
// or cut to 17 characters.
bool WriteCasualties(const std::vector<CasualtyDay>& days);

// One plane line "count flags key" (flags in hexadecimal, the key looked up
// without regard to case) appended to the plane list. A line that does not
// parse, an unknown key or a 51st plane stops the run (code -105). 'line' is
// the line as read.
void AddPlaneLine(CampaignState& state, const std::string& line);

}  // namespace mp
