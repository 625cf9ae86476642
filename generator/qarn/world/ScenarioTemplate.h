// A hand-made scenario: a mission file of the simulator's format whose moving
// groups (with their roads), stationary units and buildings the European
// special scenarios copy into the mission being built, and whose [Target]
// lines mark the scenario's special points (a landing beach, an ice road).
//
// Names stay as the file writes them, and nothing is filtered by the front.
// The lists hold what was read (SlotList); their capacities are limits.
#pragma once

#include "qarn/world/WorldRecords.h"

#include <cstdint>

struct ScenarioTemplate {
    static constexpr int kMaxMovingGroups = 100;
    static constexpr int kMaxStatics = 400;
    static constexpr int kMaxBuildings = 200;
    static constexpr int kMaxPoints = 10;

    GroupList<kMaxMovingGroups> MovingGroups;
    int32_t MovingGroupCount = 0;
    ObjectList<kMaxStatics> Statics;
    int32_t StaticCount = 0;
    ObjectList<kMaxBuildings> Buildings;
    int32_t BuildingCount = 0;
    MapPoint Points[kMaxPoints];
    int32_t PointCount = 0;

    // Empty lists; every entry as its record's constructor makes it.
    ScenarioTemplate();
    ScenarioTemplate(const ScenarioTemplate&) = delete;
    ScenarioTemplate& operator=(const ScenarioTemplate&) = delete;

    // Reads the whole file, appending to the lists. A file that does not
    // open, a malformed line and a full list stop the run.
    void Read(const char* path);
    // Reads the groups and units of one side within 'radius' of (x, y) (a
    // group with its whole road; a group without road points of any side),
    // and every building; no special points. A file that does not open
    // leaves the template as it is.
    void ReadNear(const char* path, double x, double y, int32_t side, double radius);

    // A special point drawn at random (one draw); (0, 0) without drawing
    // when there is none.
    Vec2 RandomPoint() const;
    // The special point nearest to (x, y) among those below 10,000,000 m (the
    // first of equals), else the first; (0, 0) when there is none.
    Vec2 NearestPoint(double x, double y) const;
};
