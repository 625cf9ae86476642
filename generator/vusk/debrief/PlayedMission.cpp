// The played mission read back: the ".mis" file that the mission writer
// made and the server has just played.
//
//   ...  army 1|2         skipped up to here, then up to "[Wing]"
//   [<wing>]              a wing block: "  Planes n", "  OnlyAI 1" (a wing no
//     Planes n            player may join; optional), the skill, "  Class
//     Skill s             air.<plane key>", the fuel line whose mark gives
//     Class air.<key>     the role (99 Escort, 98 Patrol, 97 Recon, else
//     Fuel f              Attack), the weapons
//     weapons w
//   [<wing>_Way]          the route: "<type> x y ..." lines up to LANDING
//   [Chiefs]              "  <name> <class> <side>" lines beginning with a blank
//   [NStationary]         "<name> <class> <side> x y heading" up to the next "["
//
//   ...
//   [FrontMarker]         the writer's last section: not read, but a file
//                         without its header was cut short
//
// Lines are read in pieces of at most 1,023 characters, as the writer's
// lines always fit. Every fault is logged and stops the run with code -102,
// and so does a file cut short.
#include "vusk/debrief/DebriefRecord.h"

#include "vusk/run/RunExit.h"
#include "vusk/world/ObjectLines.h"

#include "common/files/CutShort.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mp {
namespace {

[[noreturn]] void Stop(const char* message) {
    LogText(message);
    EndRun(exitcode::BadPlayedMission);
}

[[noreturn]] void BadMission(const char* message, const std::string& line) {
    LogText(message);
    LogLine(QuotedLine(line).c_str());
    EndRun(exitcode::BadPlayedMission);
}

class MissionLines {
public:
    // One that is there but cannot be read now stops the run (StateFileRead.h,
    // and ReadText of TextIo.h for a read that fails): it is no missing
    // mission.
    explicit MissionLines(const char* path) : file_(OpenStateFileOrStop(path)) {}
    ~MissionLines() {
        if (file_) std::fclose(file_);
    }
    MissionLines(const MissionLines&) = delete;
    MissionLines& operator=(const MissionLines&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The next piece of at most 1,023 characters, without its line end; at
    // the end of the file false and an empty text.
    bool Next() {
        char piece[1024];
        if (!file_ || !ReadText(piece, sizeof piece, file_)) {
            text_.clear();
            return false;
        }
        text_ = piece;
        if (!text_.empty() && text_.back() == '\n') text_.pop_back();
        if (!text_.empty() && text_.back() == '\r') text_.pop_back();
        return true;
    }
    const std::string& Text() const { return text_; }
    bool Begins(const char* prefix) const { return text_.compare(0, std::strlen(prefix), prefix) == 0; }
    bool Holds(const char* text) const { return text_.find(text) != std::string::npos; }
    // Reads on to a line that begins with the text; false at the end of the file.
    bool Find(const char* prefix) {
        while (Next()) {
            if (Begins(prefix)) return true;
        }
        return false;
    }

private:
    std::FILE* file_;
    std::string text_;
};

const LoadoutRecord* FindPlaneExactly(const std::string& key) {
    for (const LoadoutRecord* row : ActiveLoadoutTable()) {
        if (row->planeKey == key) return row;
    }
    return nullptr;
}

int32_t RoleOfFuelLine(const std::string& line) {
    if (line.find("99") != std::string::npos) return SortieRole::Escort;
    if (line.find("98") != std::string::npos) return SortieRole::Patrol;
    if (line.find("97") != std::string::npos) return SortieRole::Recon;
    return SortieRole::Attack;
}

// "%s %lf %lf": the waypoint's type and position.
bool ParseWaypoint(const std::string& line, std::string& type, Vec2& point) {
    TextScanner s(line.c_str());
    return s.Word(type, line.size()) && s.Real(point.x) && s.Real(point.y);
}

class MissionReader {
public:
    MissionReader(DebriefRecord& record, MissionLines& lines) : r_(record), lines_(lines) {}

    int32_t Read() {
        while (lines_.Next() && !lines_.Begins("  army 1") && !lines_.Begins("  army 2")) {
        }
        lines_.Find("[Wing]");
        if (!ReadWings()) return 0;
        if (lines_.Begins("[Chiefs]") && !ReadChiefs()) return 0;
        ReadStationary();
        return 0;
    }

private:
    // The wing blocks up to [Chiefs] or [NStationary]; false at the end of
    // the file.
    bool ReadWings() {
        std::string wing;
        while (lines_.Next()) {
            if (lines_.Begins("[Chiefs]") || lines_.Begins("[NStationary]")) return true;
            if (lines_.Begins("[")) {
                TextScanner s(lines_.Text().c_str() + 1);
                s.Until(wing, "]");
            } else if (lines_.Begins("  Planes ")) {
                ReadWingBlock(wing);
            }
        }
        return false;
    }

    void ReadWingBlock(const std::string& wing) {
        int32_t planes = 0;
        TextScanner(lines_.Text().c_str() + 8).Int(planes);
        lines_.Next();
        const bool aiOnly = lines_.Holds("OnlyAI");
        if (aiOnly) lines_.Next();  // the skill line, whose value is not used

        lines_.Next();
        std::string key;
        if (lines_.Begins("  Class air.")) key = lines_.Text().substr(12);
        const LoadoutRecord* plane = FindPlaneExactly(key);
        if (!plane) BadMission("Can't find plane ", key);

        lines_.Next();
        const int32_t role = RoleOfFuelLine(lines_.Text());
        lines_.Next();  // weapons
        lines_.Next();
        if (!lines_.Holds("Way]")) BadMission("Can't find [Way]", lines_.Text());

        lines_.Next();
        std::string type;
        Vec2 start;
        if (!ParseWaypoint(lines_.Text(), type, start)) BadMission("Can't parse waypoint", lines_.Text());
        // A route whose waypoints all lie on its first keeps that as its far point.
        Vec2 home = start;
        Vec2 farPoint = start;
        double farthest = 0.0;
        while (lines_.Next()) {
            Vec2 point;
            if (!ParseWaypoint(lines_.Text(), type, point)) BadMission("Can't parse waypoint", lines_.Text());
            if (type.find("LANDING") != std::string::npos) {
                home = point;
                break;
            }
            const double d = PointDistance(start.x, start.y, point.x, point.y);
            if (d > farthest) {
                farPoint = point;
                farthest = d;
            }
        }

        int32_t task = AiTask::None;
        if (aiOnly) {
            if (role == SortieRole::Recon && IsReconLoadout(plane->planeKey.c_str())) {
                task = AiTask::Recon;
            } else if (planes < 4 && IsTransportLoadout(plane->planeKey.c_str())) {
                task = AiTask::Transport;
            }
        }
        for (int32_t i = 0; i < planes; ++i) {
            if (r_.sortieCount >= DebriefRecord::kMaxSorties) {
                LogFormat("Maximum %d aircraft allowed\n", DebriefRecord::kMaxSorties);
                EndRun(exitcode::BadPlayedMission);
            }
            SortieRecord& sortie = r_.sorties[r_.sortieCount];
            const std::string name = wing + std::to_string(i);
            if (name.size() > SortieRecord::kMaxAircraftName) BadMission("Wing name too long: ", wing);
            sortie = SortieRecord();
            CopyText(sortie.aircraftName, name.c_str());
            sortie.role = role;
            sortie.plane = plane;
            sortie.home = home;
            sortie.farPoint = farPoint;
            sortie.aiTask = task;
            ++r_.sortieCount;
        }
    }

    // The groups' lines (they begin with a blank), then on to [NStationary];
    // false at the end of the file.
    bool ReadChiefs() {
        while (lines_.Next() && lines_.Begins(" ")) {
            MovingGroup group;
            const ObjectLine read = ParseGroupLine(lines_.Text().c_str(), group);
            if (read == ObjectLine::Unparsable) Stop("Can't parse moving group definition\n");
            if (read == ObjectLine::WrongSide) Stop("Can't assign faction to moving group\n");
            if (r_.groupCount >= DebriefRecord::kMaxGroups) {
                LogFormat("Maximum %d moving groups allowed\n", DebriefRecord::kMaxGroups);
                EndRun(exitcode::BadPlayedMission);
            }
            MoveGroupBody(r_.groups[r_.groupCount++], group);
        }
        // The line that ended the list may be the header itself.
        while (!lines_.Begins("[NStationary]")) {
            if (!lines_.Next()) return false;
        }
        return true;
    }

    void ReadStationary() {
        while (lines_.Next() && !lines_.Begins("[")) {
            StaticObject object;
            const ObjectLine read = ParseStaticLine(lines_.Text().c_str(), object);
            if (read == ObjectLine::Unparsable) Stop("Can't parse Stationary target description\n");
            if (read == ObjectLine::WrongSide) Stop("Can't assign faction to stationary target\n");
            if (r_.staticCount >= DebriefRecord::kMaxStatics) {
                LogFormat("Maximum %d stationary units allowed\n", DebriefRecord::kMaxStatics);
                EndRun(exitcode::BadPlayedMission);
            }
            r_.statics[r_.staticCount++] = object;
        }
    }

    DebriefRecord& r_;
    MissionLines& lines_;
};

}  // namespace

int32_t DebriefRecord::ReadPlayedMission(const char* path) {
    // Cut short (CutShort.h): stopped unscored, not read as a mission with nothing to score.
    CutLine cut;
    std::string bytes;
    const StateEnd end = ReadStateEnd(path, cut, &bytes);
    if (end == StateEnd::kMissing) return -1;
    // Cut at a line end it would be scored as nothing: every mission the
    // writer makes ends with its front markers. Their header need not begin
    // a line: an earlier writer put it on a template's last line that had
    // no line end.
    if (end == StateEnd::kCut || bytes.find("[FrontMarker]") == std::string::npos) {
        LogText("Damaged mission file, nothing changed: ");
        LogLine(path);
        EndRun(exitcode::BadPlayedMission);
    }
    return ParsePlayedMission(path);
}

int32_t DebriefRecord::ParsePlayedMission(const char* path) {
    MissionLines lines(path);
    if (!lines.IsOpen()) return -1;
    return MissionReader(*this, lines).Read();
}

}  // namespace mp
