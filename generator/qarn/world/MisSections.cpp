/*
 * Reads mission files one line at a time and turns entry lines into moving groups, road points,
 * stationary units and buildings. MisFile owns the open file and holds the current line; the Parse
 * functions work on that line without moving on, while ReadRoadPoints advances through its section
 * itself. Continues looks one character ahead, so a section's end is noticed before the next
 * header is consumed. Lines that lack required fields go to the StopWith functions.
 */
#include "qarn/world/MisSections.h"

#include "common/files/TextIo.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>

namespace {

// Lines are read with the 1,024-character buffer of the simulator's readers.
const int kLineSize = 1024;
// Words of a line are taken whole and measured against their fields later.
const std::size_t kAnyLength = kLineSize;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

MisFile::~MisFile() {
    if (file_) std::fclose(file_);
}

bool MisFile::Next() {
    char buffer[kLineSize];
    // Clearing the line at the end keeps an old header from being matched again; OpensRoadOf
    // relies on this to return false there.
    if (!file_ || !ReadText(buffer, sizeof buffer, file_)) {
        line_.clear();
        return false;
    }
    line_ = buffer;
    return true;
}

std::string MisFile::Text() const { return WithoutLineEnd(line_.c_str()); }

bool MisFile::Begins(const char* header) const { return line_.compare(0, std::strlen(header), header) == 0; }

bool MisFile::Contains(const char* text) const { return line_.find(text) != std::string::npos; }

bool MisFile::Continues() {
    if (!file_) return false;
    int c = std::fgetc(file_);
    // Comes before the EOF test because fgetc returns EOF for a read error as well, which would
    // otherwise pass for the end of the section.
    StopIfReadFailed(file_);
    if (c == EOF) return false;
    std::ungetc(c, file_);
    return IsBlank(c);
}

// Starts with the line after the current one and never goes back, so sections have to be sought in
// file order.
bool MisFile::SkipTo(const char* header) {
    while (Next()) {
        if (Begins(header)) return true;
    }
    return false;
}

int ScanObjectLine(const std::string& text, ObjectLine& out) {
    TextScanner s(text.c_str());
    int fields = 0;
    if (!s.Word(out.name, kAnyLength)) return fields;
    ++fields;
    if (!s.Word(out.className, kAnyLength)) return fields;
    ++fields;
    if (!s.Int(out.number)) return fields;
    ++fields;
    if (!s.Real(out.x)) return fields;
    ++fields;
    if (!s.Real(out.y)) return fields;
    ++fields;
    if (!s.Real(out.heading)) return fields;
    ++fields;
    // Reached only with all six fields read; on an earlier return, rest and the unread fields keep
    // their previous contents.
    out.rest.clear();
    s.Literal(" ");
    s.Until(out.rest, "\n");
    return fields;
}

void ParseGroupDefinition(const MisFile& file, MovingGroup& group) {
    const std::string text = file.Text();
    TextScanner s(text.c_str());
    std::string name, className;
    int32_t side = 0;
    if (!s.Word(name, kAnyLength) || !s.Word(className, kAnyLength) || !s.Int(side)) {
        StopWith("Can't parse moving group definition\n");
    }
    if (side != 1 && side != 2) StopWith("Can't assign faction to moving group\n");
    CopyField(group.Name, name, file.Line());
    CopyField(group.Class, className, file.Line());
    group.Side = side;
    group.RoadPointCount = 0;
}

// The line continues the group's name after its first character, and
// "_Road" follows the name. (Only the name's own header matches: "[Chief1..."
// is no header of a group "Chief", nor "[Chief10_Road]" of a group "Chief1".)
bool OpensRoadOf(const MisFile& file, const MovingGroup& group) {
    const std::string& line = file.Line();
    // The empty test is needed because compare at position 1 throws on an empty string. The second
    // compare runs only once the name has matched, so its position is within the line. For group
    // "1_Chief" and "[1_Chief_Road]" the name covers positions 1 to 7 and "_Road" starts at 8.
    if (line.empty() || !file.Contains("_Road")) return false;
    const std::size_t length = std::strlen(group.Name);
    return line.compare(1, length, group.Name) == 0 && line.compare(1 + length, 5, "_Road") == 0;
}

void ReadRoadPoints(MisFile& file, MovingGroup& group) {
    group.RoadPointCount = 0;
    while (file.Continues()) {
        file.Next();
        // Surplus points are still consumed by Next, or the loop would never end, but they are not
        // parsed.
        if (group.RoadPointCount >= MovingGroup::kMaxRoadPoints) continue;
        const std::string text = file.Text();
        TextScanner s(text.c_str());
        RoadPoint& point = group.RoadPoints[group.RoadPointCount];
        double x = 0.0, y = 0.0;
        if (!s.Real(x) || !s.Real(y)) StopWith("Can't parse moving group roadpoint\n");
        point.X = x;
        point.Y = y;
        CopyField(point.Text, text, file.Line());
        ++group.RoadPointCount;
    }
}

void ParseStatic(const MisFile& file, StaticObject& unit, int32_t index, const StaticRules& rules) {
    ObjectLine fields;
    if (ScanObjectLine(file.Text(), fields) < 6) {
        StopWithLine("Can't parse Stationary target description\n", file.Line());
    }
    if (rules.namePattern) {
        // The index is the list slot, so 12 with "%d_RedStatic" gives "12_RedStatic", and a slot
        // reused after a rejected unit gets the same name again.
        std::snprintf(unit.Name, sizeof unit.Name, rules.namePattern, static_cast<int>(index));
    } else {
        CopyField(unit.Name, fields.name, file.Line());
    }
    CopyField(unit.Class, fields.className, file.Line());
    unit.X = fields.x;
    unit.Y = fields.y;
    unit.Heading = fields.heading;
    if (rules.readRest) {
        const char* rest = fields.rest.c_str();
        if (std::strstr(rest, "us")) {
            std::strcpy(unit.Country, "us");
        } else if (std::strstr(rest, "gb")) {
            std::strcpy(unit.Country, "gb");
        } else if (std::strstr(rest, "ja")) {
            std::strcpy(unit.Country, "ja");
        }
        // "%*s %ld %ld": the first word is skipped; what is missing keeps its default.
        TextScanner s(rest);
        std::string skipped;
        // For a rest of "0.0 600 3", "0.0" is skipped, Delay becomes 600 and Skill 3. Skill is
        // tried only after Delay was read.
        if (s.Word(skipped, kAnyLength) && s.Int(unit.Delay)) s.Int(unit.Skill);
        // Out-of-range values are replaced, not clamped: 5940 stays, 5941 becomes 0, and a Skill
        // of 4 becomes 2.
        if (unit.Delay < 0 || unit.Delay > 5940) unit.Delay = 0;
        if (unit.Skill < 0 || unit.Skill > 3) unit.Skill = 2;
    }
    const int32_t side = fields.number;
    if (side < (rules.neutralAllowed ? 0 : 1) || side > 2) StopWith("Can't assign faction to stationary target\n");
    unit.Side = side;
}

void ParseBuilding(const MisFile& file, StaticObject& building, int32_t index, int32_t side) {
    ObjectLine fields;
    // Six is the most ScanObjectLine returns, so this accepts the same lines as the "< 6" test in
    // ParseStatic. The scanned name and number are then ignored.
    if (ScanObjectLine(file.Text(), fields) != 6) StopWithLine("Can't parse object description\n", file.Line());
    std::snprintf(building.Name, sizeof building.Name, "%d_bld", static_cast<int>(index));
    CopyField(building.Class, fields.className, file.Line());
    building.X = fields.x;
    building.Y = fields.y;
    building.Heading = fields.heading;
    building.Side = side;
}
