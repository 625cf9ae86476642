// The sections of the simulator's mission files as the world model's map
// reader and the scenario templates read them: the moving groups of
// [Chiefs] with their road sections, the stationary units of [NStationary]
// and the [Buildings].
//
// Lines are read in pieces of up to 1,023 characters. An entry line of a
// section begins with a blank; a header begins with "[".
#pragma once

#include "qarn/world/WorldRecords.h"
#include "qarn/world/WorldStops.h"

#include <cstdint>
#include <cstdio>
#include <string>

class MisFile {
public:
    // Takes the open file (null for none) and closes it.
    explicit MisFile(std::FILE* file) : file_(file) {}
    ~MisFile();
    MisFile(const MisFile&) = delete;
    MisFile& operator=(const MisFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Reads the next line; false at the end of the file, which leaves the
    // line empty.
    bool Next();
    // The current line as read, with its "\n" when it had one.
    const std::string& Line() const { return line_; }
    // The current line without its line end.
    std::string Text() const;
    bool Begins(const char* header) const;
    bool Contains(const char* text) const;
    // The next line begins with a blank: another entry of the section
    // follows. Reads nothing.
    bool Continues();
    // Reads lines until one begins with the header; false at the end.
    bool SkipTo(const char* header);

private:
    std::FILE* file_;
    std::string line_;
};

// One "  %s %s %d %lf %lf %lf" line of stationary units and buildings, and
// what follows it on the line.
struct ObjectLine {
    std::string name;
    std::string className;
    int32_t number = 0;
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
    std::string rest;  // empty when the line ends after the heading
};

// The number of the six fields read (the rest is not counted).
int ScanObjectLine(const std::string& text, ObjectLine& out);

// The group definitions of [Chiefs] ("  %s %s %d": name, class, side 1 or
// 2), appended to the list of groups while lines continue the section.
template <class Groups>
void ReadGroupDefinitions(MisFile& file, Groups& groups, int32_t& count, int32_t capacity);

// The road sections that follow: reads the next line, and while it is the
// road header ("[", a group's name, "_Road]") of one of groups[first ..
// count), reads that group's points (up to its capacity; later ones are
// skipped) and the next line. Ends on the first line that is no such header.
template <class Groups>
void ReadRoads(MisFile& file, Groups& groups, int32_t first, int32_t count);

// How a reader takes the lines of [NStationary].
struct StaticRules {
    int32_t capacity;
    const char* namePattern;  // "%d_RedStatic" and kin; null keeps the name as written
    bool readRest;            // Delay, Skill and Country from the rest of the line
    bool neutralAllowed;      // side 0 is accepted
};

// The units of [NStationary], from the current line's successor up to a line
// that begins with "[" (which is then current). Each unit is built in
// list[count] and counted when keep(unit) is true; a name pattern takes the
// index of that slot.
template <class List, class Keep>
void ReadStatics(MisFile& file, List& list, int32_t& count, const StaticRules& rules, Keep keep);

// The [Buildings] that follow the same way: name "%d_bld", the given side.
template <class List, class Keep>
void ReadBuildings(MisFile& file, List& list, int32_t& count, int32_t capacity, int32_t side, Keep keep);

// --- Implementation ---

// One line of [Chiefs] into the group; its road points are none.
void ParseGroupDefinition(const MisFile& file, MovingGroup& group);
// The line is the road header of the group.
bool OpensRoadOf(const MisFile& file, const MovingGroup& group);
// The lines of the group's road section, the header being current.
void ReadRoadPoints(MisFile& file, MovingGroup& group);

template <class Groups>
void ReadGroupDefinitions(MisFile& file, Groups& groups, int32_t& count, int32_t capacity) {
    while (file.Continues()) {
        file.Next();
        if (count >= capacity) StopAtCapacity("Maximum %d moving groups allowed\n", capacity);
        ParseGroupDefinition(file, groups[count]);
        ++count;
    }
}

template <class Groups>
void ReadRoads(MisFile& file, Groups& groups, int32_t first, int32_t count) {
    file.Next();
    for (;;) {
        // The first group of the range whose header the line is.
        int32_t owner = first;
        while (owner < count && !OpensRoadOf(file, groups[owner])) ++owner;
        if (owner >= count) return;
        ReadRoadPoints(file, groups[owner]);
        file.Next();
    }
}

void ParseStatic(const MisFile& file, StaticObject& unit, int32_t index, const StaticRules& rules);
void ParseBuilding(const MisFile& file, StaticObject& building, int32_t index, int32_t side);

template <class List, class Keep>
void ReadStatics(MisFile& file, List& list, int32_t& count, const StaticRules& rules, Keep keep) {
    while (file.Next() && !file.Begins("[")) {
        if (count >= rules.capacity) StopAtCapacity("Maximum %d stationary units allowed\n", rules.capacity);
        StaticObject& unit = list[count];
        unit = StaticObject();
        ParseStatic(file, unit, count, rules);
        if (keep(unit)) ++count;
    }
}

template <class List, class Keep>
void ReadBuildings(MisFile& file, List& list, int32_t& count, int32_t capacity, int32_t side, Keep keep) {
    while (file.Next() && !file.Begins("[")) {
        if (count >= capacity) StopAtCapacity("Maximum %d buildings allowed\n", capacity);
        StaticObject& building = list[count];
        building = StaticObject();
        ParseBuilding(file, building, count, side);
        if (keep(building)) ++count;
    }
}
