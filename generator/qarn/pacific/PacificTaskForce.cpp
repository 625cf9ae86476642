/*
 * Builds the flights of one side's element group, element by element. Each pass chooses four route
 * points a to d from an airfield, an entry/exit leg or a seaplane leg, packs them with the
 * carriers and flags into a PacificElement, and hands that to the player's builder or the
 * computer-flown one. The route points, airStart and drawn live outside the loop, so a leg drawn
 * for one element serves the later ones too. The side's airfield indexes are reached through
 * pointers into the context, so corrections made here persist there. A group with nowhere to start
 * ends the run.
 */
#include "qarn/pacific/PacificTaskForce.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/Operations.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/pacific/PacificElementSteps.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <cstring>

std::string PacificObjectiveKey = "Generic";

namespace {

constexpr double kFarTarget = 70000.0;

// Pointers into the context, not copies: writing through them changes the campaign's own indexes.
struct SideIndexes {
    int32_t* home;
    int32_t* second;
    int32_t* far;   // the side's entries of the transport pair: those of the other side
    int32_t* near;
};

SideIndexes IndexesOf(CampaignContext& c, int32_t side) {
    // The transport arrays are indexed by the other side: side 1 uses slot 1 and side 2 slot 0,
    // the same slots that SetAirfieldIndexes in RandomFlights.cpp writes.
    const int32_t slot = OppositeSide(side) - 1;
    if (side == 1) return {&c.redHomeAirfield, &c.redSecondAirfield, &c.transportFar[slot], &c.transportNear[slot]};
    return {&c.blueHomeAirfield, &c.blueSecondAirfield, &c.transportFar[slot], &c.transportNear[slot]};
}

void SetAll(const SideIndexes& s, int32_t value) { *s.home = *s.second = *s.far = *s.near = value; }

void FromAirfield(const WarDB& world, int32_t index, Vec2& a, Vec2& b, Vec2& c, Vec2& d) {
    const Airfield& field = AirfieldOrStop(world, index);
    a = field.Points[0], b = field.Points[1], c = field.Points[2], d = field.Points[3];
}

// An entry/exit or seaplane point of the side drawn as the group's start: its
// first point to leave from, its second to come back to.
bool DrawStart(CampaignContext& c, int32_t count, const FlightLeg& (*leg)(const WarDB&, int32_t, int32_t),
               int32_t side, Vec2& a, Vec2& b, Vec2& cc, Vec2& d) {
    // Returning before CrtRand avoids a remainder by zero and leaves the random sequence unmoved.
    if (count <= 0) return false;
    const FlightLeg& drawn = leg(*c.world, side, static_cast<int32_t>(CrtRand() % count));
    // A leg has only two points, so each stands for a pair of an airfield's four: a and b get the
    // start, cc and d the end.
    a = b = c.inXYPoint = LegStart(drawn);
    cc = d = c.inXYPoint2 = LegEnd(drawn);
    return true;
}

[[noreturn]] void Stop(const char* text) {
    LogLine(text);
    FatalError();
}

// Y and U both become N, so a player's element remains one for IsPlayerKind. Kinds without a case
// here, H among them, pass through unchanged.
int32_t NavalForm(int32_t kind) {
    switch (kind) {
    case ElementCode::Y:
    case ElementCode::U: return ElementCode::N;
    case ElementCode::fB:
    case ElementCode::B: return ElementCode::nB;
    case ElementCode::Bx: return ElementCode::nBx;
    case ElementCode::Br: return ElementCode::nBr;
    case ElementCode::F: return ElementCode::nF;
    case ElementCode::Ff: return ElementCode::nFf;
    default: return kind;
    }
}

bool IsPlayerKind(int32_t kind) {
    return kind == ElementCode::Y || kind == ElementCode::U || kind == ElementCode::N || kind == ElementCode::H;
}

}  // namespace

int32_t SetPacificTaskForce(CampaignContext& context, OpGroup group, int32_t taskKind) {
    WarDB& world = *context.world;
    MissionRecord& mission = *context.mission;
    const int32_t side = group.side;
    // Elements past the tenth are dropped without a message: a count of 12 builds 10.
    const int32_t elements = group.count < 10 ? group.count : 10;
    Vec2 a, b, c, d;
    bool airStart = false;
    // The entry/exit or seaplane start of the group is chosen. Decision: at the
    // first element built, so an element 0 of no planes leaves the draw to the next.
    bool drawn = false;
    bool attack = false;
    for (int32_t i = 0; i < elements; ++i) {
        LogText("SetPacificTaskForce\n");
        const SideIndexes indexes = IndexesOf(context, side);
        if (world.CountAirfields(side) == 0) {
            // The -1 is what the start choice below tests for. Any other negative home index
            // becomes 0 in the next branch, so after this step a negative home means the side has
            // no airfields.
            SetAll(indexes, -1);
        } else if (*indexes.home < 0) {
            SetAll(indexes, 0);
        }
        CarrierEntry* carriers[4] = {};
        const int32_t carrierCount = CarrierCountOf(world, side);
        for (int32_t k = 0; k < 4 && carrierCount > 0; ++k) {
            // With fewer than four carriers the spare slots repeat the first: two carriers give 0,
            // 1, 0, 0. Without carriers all four stay null.
            carriers[k] = &world.Carriers[SideList(side)][k < carrierCount ? k : 0];
        }
        int32_t kind = group.kind[i];
        const int32_t seaplanes = SeaplanePointCount(world, side);
        if (seaplanes > 0) {
            // Drawn afresh for each element, and before the test for zero planes, so even an empty
            // element uses one random number and rewrites hydroPoint. Moving that test up would
            // change every later draw.
            const FlightLeg& leg = SeaplanePoint(world, side, static_cast<int32_t>(CrtRand() % seaplanes));
            context.hydroPoint = LegStart(leg);
            context.hydroPoint2 = LegEnd(leg);
        } else if (kind == ElementCode::Hr) {
            continue;
        }
        if (group.number[i] == 0) continue;

        // The order of these cases matters: naval comes first, then the starts in the air or on
        // water, and only then transport and the ordinary airfields. A transport group caught by
        // an earlier case therefore keeps the targetPos it came with.
        if (group.naval) {
            if (carrierCount == 0) {
                Stop(side == 1 ? "No Allied carrier in Naval operation" : "No Japanese carrier in Naval operation");
            }
            if (*indexes.home >= 0) {
                FromAirfield(world, *indexes.home, a, b, c, d);
            } else {
                // Decision: a side without an airfield starts its naval group
                // as any entry/exit start, in the air: the carrier elements
                // from the carriers, the others from an entry/exit point.
                if (!drawn && !DrawStart(context, EntryPointCount(world, side), EntryPoint, side, a, b, c, d)) {
                    Stop(side == 1 ? "No AirFields or IO points for Allies" : "No AirFields or IO points for Axis");
                }
                drawn = true;
                airStart = true;
            }
            kind = NavalForm(kind);
        } else if (side == 1 && *indexes.home == -1) {
            if (!drawn && !DrawStart(context, EntryPointCount(world, 1), EntryPoint, 1, a, b, c, d)) {
                Stop("No AirFields or IO points for Allies");
            }
            drawn = true;
            airStart = true;
            // A player element that starts in the air changes from Y to U; the seaplane case below
            // uses H instead and leaves airStart false.
            if (kind == ElementCode::Y) kind = ElementCode::U;
        } else if (std::strcmp(context.planeKey, "A6M2N") == 0) {
            if (!drawn && !DrawStart(context, SeaplanePointCount(world, 2), SeaplanePoint, 2, a, b, c, d)) {
                Stop("No Hydro points for Rufe");
            }
            drawn = true;
            if (kind == ElementCode::Y) kind = ElementCode::H;
        } else if (side == 2 && (*indexes.home == -1 ||
                                 (std::strcmp(context.planeKey, "G4M1_11") == 0 && !OnPacificMap(context, "NewGuinea")) ||
                                 OnPacificMap(context, "Guadal"))) {
            if (!drawn && !DrawStart(context, EntryPointCount(world, 2), EntryPoint, 2, a, b, c, d)) {
                Stop("No AirFields or IO points for Axis");
            }
            drawn = true;
            airStart = true;
            if (kind == ElementCode::Y) kind = ElementCode::U;
        } else if (taskKind == TaskKind::Transport) {
            FromAirfield(world, *indexes.far, a, b, c, d);
            Vec2 unused;
            Vec2 arrival1, arrival2;
            FromAirfield(world, *indexes.near, unused, unused, arrival1, arrival2);
            c = arrival1, d = arrival2;
            const Vec2 from = AirfieldOrStop(world, *indexes.far).Points[1];
            // The target lies four fifths of the way from departure to arrival: from x = 0 to x =
            // 50000 it is at 40000.
            context.targetPos = Vec2{(from.x + 4.0 * arrival1.x) * 0.2, (from.y + 4.0 * arrival1.y) * 0.2};
        } else {
            // In a group of more than two, elements 0 and 1 use the second airfield and the rest
            // the home one. A group of one or two flies wholly from home.
            const int32_t field = i < 2 && group.count > 2 ? *indexes.second : *indexes.home;
            FromAirfield(world, field, a, b, c, d);
        }

        PacificElement e{context, world, mission,  group,    i,     kind,   taskKind,
                         group.number[i], a, b, c, d, airStart, false, attack, {}};
        for (int32_t k = 0; k < 4; ++k) e.carriers[k] = carriers[k];
        // Measured only now because the transport case may just have moved targetPos. Exactly
        // 70000 does not count as far.
        e.far = PointDistance(context.targetPos, d) > kFarTarget;
        // Tests the converted kind, since Y may have become N, U or H above.
        if (IsPlayerKind(kind)) {
            PlacePacificPlayer(e);
        } else {
            PlacePacificOther(e);
        }
    }
    if (taskKind == TaskKind::SoftTarget) DelayTargetColumn(context, world, mission);
    return 1;
}
