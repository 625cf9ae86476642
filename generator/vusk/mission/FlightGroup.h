// What the flight builders share: one army's view of the run's settings
// and of its mission fields, and the skeleton that fills a group of up to
// three wings.
#pragma once

#include "vusk/campaign/CampaignState.h"
#include "vusk/conf/ServerConf.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mp {

// The settings and mission fields of one army (side 1 Red, 2 Blue).
struct FlightArmy {
    int32_t side;
    CampaignState& state;
    int32_t& nAtt;
    int32_t& nEsc;
    int32_t& nPat;
    int32_t& nAttC;
    int32_t& nEscC;
    int32_t& nPatC;
    std::optional<std::string>& pAtt;
    std::optional<std::string>& pEsc;
    std::optional<std::string>& pPat;
    std::optional<std::string>& pAttC;
    std::optional<std::string>& pEscC;
    std::optional<std::string>& pPatC;
    const std::string& squadAtt;
    const std::string& squadEsc;
    const std::string& squadPat;
    const std::string& squadGen;
    const std::string& squadAttC;
    const std::string& squadEscC;
    const std::string& squadPatC;
    int32_t& attackType;
    int32_t& recon;
    int32_t& transportCount;
    std::string& transportPlane;
    int32_t& airfieldIndex;
    int32_t& secondAirfieldIndex;
    Vec2& targetPoint;
    char (&targetTexts)[3][CampaignState::kMaxTargetText + 1];

    // The army's first, second airfield (checked against the world model).
    const Airfield& FirstAirfield() const;
    const Airfield& SecondAirfield() const;
    // The mission the builders fill.
    MissionRecord& Mission() const;
};

FlightArmy ArmyOfSide(CampaignState& state, int32_t side);
inline int32_t OtherSide(int32_t side) { return side == 1 ? 2 : 1; }

// An airfield's waypoint as a point.
inline Vec2 At(const Airfield& a, int i) { return a.waypoints[i]; }

// How a group's wings are named after their attack point.
enum class TargetNames {
    None,
    ArmyTexts,   // the army's target texts 0 to 2, one per wing
    LeaderMark,  // "%s %d": the leader's name and route mark, kept in the army's texts
};

// One flight group as the builder's table gives it.
struct GroupPlan {
    const LoadoutRecord* loadout = nullptr;
    int32_t planes = 0;
    bool split = true;        // split the planes into wings; else one wing
    bool drawSkill = true;    // else the flight keeps its initial skill
    int32_t fuel = 100;       // every wing
    int32_t firstFuel = -1;   // the first wing's fuel when not -1
    bool escortFirst = false;  // the first wing flies with the side's flight 0
    bool onlyAI = false;
    const char* homeShip = nullptr;  // every wing
    const std::string* skin = nullptr;  // the first wing's squad
    int32_t wingType = 0;    // the further wings' kind of squad
    TargetNames names = TargetNames::None;
    const Flight* leader = nullptr;  // for LeaderMark
    Vec2 copyTarget;                 // the further wings' shared attack point
    std::function<void(Route&)> firstRoute;
};

// The most planes one group flies: the largest count that the wing split
// divides (three wings of three).
constexpr int32_t kMaxGroupPlanes = 9;

// The planes of a group from the army's conf.dat count. A count above
// kMaxGroupPlanes flies as kMaxGroupPlanes and is stored back, so that the
// briefings tell what flies.
int32_t GroupPlanes(int32_t& count);

// Adds the group's wings to the army's flights in the builders' order.
void AddGroup(const FlightArmy& army, const GroupPlan& plan);

// An attack group: its first wing from the skin's squad, the others from
// bomber squads, all on the army's target point with its target texts, and
// flown by the AI when the army's attack type is 0 (as the plane pick left
// it).
void PlanAttackWings(GroupPlan& plan, const FlightArmy& army, const std::string& skin);

// The key recorded for the briefings.
inline void Record(std::optional<std::string>& key, const LoadoutRecord* loadout) { key = loadout->planeKey; }
inline const char* KeyOrNull(const std::optional<std::string>& key) { return key ? key->c_str() : nullptr; }

}  // namespace mp
