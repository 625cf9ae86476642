// The elements of a Pacific task force that the player does not fly:
// fighters (F, aF, Ff and their carrier forms nF, nFf), bombers (B, A, aB,
// dB, fB, hB and the carrier nB), sweeps and patrols (Bx, Br, nBx, nBr),
// transports (T), reconnaissance (R), paratroop carriers (P), floatplanes
// (Hr) and the Japanese search aircraft (K, Kr).
#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/Operations.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/pacific/PacificElementSteps.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/pacific/PacificTaskForce.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomFlights.h"
#include "qarn/routes/EncounterRoutes.h"
#include "qarn/routes/EscortRoutes.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/InterceptRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/routes/PatrolRoutes.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/NameClassTables.h"
#include "qarn/world/WarDB.h"

#include "common/text/FixedText.h"

#include <cstring>
#include <initializer_list>

namespace {

enum class Split { Three, Six, Twelve, One };
enum class Stored { None, Fighter, Bomber, CarrierFighter, CarrierBomber };
enum class Builder {
    AirMainRoute,
    AvoidFlak,       // MainRouteAvoidFlak
    AvoidFlakPlain,  // MainRouteAvoidFlakPlain
    Main,            // MainRoute
    Beyond,          // AirMainRouteBeyond, in the air and from an airfield
    PatrolTarget,    // RandomPatrolRouteTarget
    Sweep,           // RandomSweepRoute
    Leg,             // RandomLegRoute
    Search,          // SearchRoute
    Carrier,         // the carrier kinds' own rules
};

// One token's row: its plane codes, where its loadout is remembered, its
// split, its builders with the objective flag of each, and the unit kind of
// its wing names.
struct ElementRow {
    int32_t kind;
    int32_t codes[3];
    Stored stored;
    Split split;
    Builder air;
    // This flag and groundAttack below reach only the main-route builders, Beyond included; the
    // patrol, sweep, leg, search and carrier builders take no such flag.
    bool airAttack;
    Builder ground;
    bool groundAttack;
    int32_t unitKind;
    bool references;  // the first three flights copy targetRef1 to 3
};

using namespace ElementCode;

// In row B an air start gives AirMainRoute and a ground start MainRouteAvoidFlakPlain, both with
// the flag set; the plane is asked for by codes 1 and 6 and the wing names by unit kind 1. RowOf
// stops at the first row of a kind, so a second row for it would have no effect.
const ElementRow kRows[] = {
    {F, {11, 0, 0}, Stored::Fighter, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlak, false, 4, false},
    {aF, {34, 0, 0}, Stored::Fighter, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlak, false, 4, false},
    {Ff, {11, 0, 0}, Stored::Fighter, Split::Three, Builder::PatrolTarget, false, Builder::PatrolTarget, false, 4,
     false},
    {B, {1, 6, 0}, Stored::Bomber, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlakPlain, true, 1, true},
    {A, {9, 0, 0}, Stored::None, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlak, true, 1, true},
    {aB, {14, 6, 1}, Stored::None, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlakPlain, true, 1, true},
    {dB, {6, 0, 0}, Stored::None, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlakPlain, true, 1, true},
    {fB, {14, 15, 16}, Stored::None, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlak, true, 4, true},
    {hB, {5, 0, 0}, Stored::None, Split::Twelve, Builder::Beyond, true, Builder::Beyond, true, 1, false},
    {T, {31, 0, 0}, Stored::None, Split::Three, Builder::AirMainRoute, true, Builder::AvoidFlakPlain, true, 0, false},
    {R, {20, 0, 0}, Stored::None, Split::Three, Builder::AirMainRoute, false, Builder::AvoidFlakPlain, false, 0,
     false},
    {P, {30, 0, 0}, Stored::None, Split::Six, Builder::AirMainRoute, true, Builder::Main, true, 0, false},
    {Bx, {14, 6, 1}, Stored::None, Split::Three, Builder::Sweep, false, Builder::Sweep, false, 1, true},
    {Br, {14, 6, 1}, Stored::None, Split::Three, Builder::Sweep, false, Builder::Sweep, false, 1, true},
    {Hr, {23, 0, 0}, Stored::None, Split::One, Builder::Leg, false, Builder::Leg, false, 0, false},
    {K, {18, 0, 0}, Stored::None, Split::One, Builder::Search, false, Builder::Search, false, 0, true},
    {Kr, {18, 0, 0}, Stored::None, Split::One, Builder::Search, false, Builder::Search, false, 0, true},
    {nF, {33, 0, 0}, Stored::CarrierFighter, Split::Three, Builder::Carrier, false, Builder::Carrier, false, 5, false},
    {nFf, {33, 0, 0}, Stored::CarrierFighter, Split::Three, Builder::Carrier, false, Builder::Carrier, false, 5,
     false},
    {nB, {35, 0, 0}, Stored::CarrierBomber, Split::Three, Builder::Carrier, false, Builder::Carrier, false, 5, true},
    {nBx, {35, 0, 0}, Stored::CarrierBomber, Split::Three, Builder::Carrier, false, Builder::Carrier, false, 5,
     false},
    {nBr, {35, 0, 0}, Stored::CarrierBomber, Split::Three, Builder::Carrier, false, Builder::Carrier, false, 5,
     false},
};

constexpr int32_t kRoyalNavy = 9;
constexpr int32_t kJapan = 13;
// Only Br passes this distance to RandomSweepRoute; Bx passes 0.
constexpr double kSweepDistance = 40000.0;
constexpr double kLegDistance = 40000.0;

const ElementRow* RowOf(int32_t kind) {
    for (const ElementRow& row : kRows) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

bool TaskIn(int32_t taskKind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds) {
        if (k == taskKind) return true;
    }
    return false;
}

bool IsCarrierKind(int32_t kind) { return kind == nF || kind == nFf || kind == nB || kind == nBx || kind == nBr; }

// Takes the class of the moving group the carrier points to. A Group index outside the world's
// list falls back on the carrier's own name, which CarrierNation then tests in its place.
const char* CarrierClass(const WarDB& world, const CarrierEntry& carrier) {
    if (carrier.Group >= 0 && carrier.Group < world.MovingGroupCount) return world.MovingGroups[carrier.Group].Class;
    return carrier.Name;
}

// The nation of a carrier plane: the Royal Navy's on its carrier.
int32_t CarrierNation(const PacificElement& e) {
    // Only the side's first carrier is asked, even when the element then flies from another one.
    // Without a Royal Navy carrier there the nation is -1, the value RequestPlane also passes for
    // the kinds without carriers.
    const CarrierEntry* first = e.carriers[0];
    return first && IsRoyalNavyCarrier(CarrierClass(e.world, *first)) ? kRoyalNavy : -1;
}

void Remember(Stored stored, int32_t side, const LoadoutRecord* loadout) {
    const int32_t slot = SideList(side);
    switch (stored) {
    case Stored::Fighter: LastFighterLoadout[slot] = loadout; break;
    case Stored::Bomber: LastBomberLoadout[slot] = loadout; break;
    case Stored::CarrierFighter: LastCarrierFighterLoadout[slot] = loadout; break;
    case Stored::CarrierBomber: LastCarrierBomberLoadout[slot] = loadout; break;
    case Stored::None: break;
    }
}

int32_t Cap4(int32_t n) { return n < 4 ? n : 4; }

// The flight sizes (at most twelve) of the element's planes.
int32_t Sizes(const ElementRow& row, const PacificElement& e, const LoadoutRecord& plane, int32_t (&w)[12]) {
    // Clears all twelve entries, so Build can read w[0] to w[2] whatever the split fills in.
    // Split::One with 6 planes asked for gives one flight of 4, while Kr gets 1 whatever was
    // asked.
    for (int32_t& size : w) size = 0;
    switch (row.split) {
    case Split::Three: {
        int32_t three[3] = {};
        SplitPacificWings(three, e.number, plane);
        for (int i = 0; i < 3; ++i) w[i] = three[i];
        return 3;
    }
    case Split::Six: {
        int32_t six[6] = {};
        SplitPacificWings6(six, e.number, plane);
        for (int i = 0; i < 6; ++i) w[i] = six[i];
        return 6;
    }
    case Split::Twelve: SplitPacificWings12(w, e.number, plane); return 12;
    case Split::One: w[0] = row.kind == Kr ? 1 : Cap4(e.number); return 1;
    }
    return 0;
}

// The target reference flight k (from 1) of a bomber box names: 1, 2, 3,
// 1, 2, 3, then 3.
const char* BoxReference(const CampaignContext& c, int32_t k) { return c.targetRef[k <= 6 ? (k - 1) % 3 : 2]; }

// Which references the flights of nBx and nBr name in the ground strike
// (the only task in which they name any): their own three by element.
int32_t PatrolReferenceBase(const PacificElement& e) {
    // The result is the index of the leader's reference, and the followers count on from it:
    // element 1 uses targetRef[6] to [8], element 2 uses [3] to [5], any other element [0] to [2].
    // Both callers test the task themselves, so the 0 returned outside the ground strike is not
    // used as an index.
    if (e.taskKind != PacificTaskKind::GroundStrike) return 0;
    if (e.index == 1) return 6;
    if (e.index == 2) return 3;
    return 0;
}

// Places one element and is meant for a single Build, since LeaderLoadout leaves the route mode
// and the target name in members that are not reset. It keeps references to the element, its
// context and the row, which must outlive it.
class ElementBuilder {
public:
    ElementBuilder(PacificElement& e, const ElementRow& row) : e_(e), c_(e.context), row_(row) {}

    // Settles carrier, plane and flight sizes, then places the leading flight, its followers and,
    // for sweeps and carrier patrols, an escort. False comes before any flight is added, but when
    // the size of the first flight turns out to be 0, the side's remembered loadout has already
    // been replaced for the rows that store one.
    bool Build() {
        CarrierEntry* carrier = nullptr;
        bool ownCarrier = false;
        if (IsCarrierKind(row_.kind)) {
            if (!e_.carriers[0]) return false;
            if (row_.kind == nF || row_.kind == nFf || row_.kind == nB) {
                // When no carrier is free, nFf and the early elements of the others share the
                // side's first one: nF with index 0 or 1, nB with index 0 only. Later elements of
                // nF and nB are then not placed.
                carrier = FindFreeCarrier(c_, e_.group.side);
                ownCarrier = carrier != nullptr;
                if (!carrier) {
                    if (row_.kind == nF && e_.index >= 2) return false;
                    if (row_.kind == nB && e_.index != 0) return false;
                    carrier = e_.carriers[0];
                }
            } else {
                // nBx and nBr do not look for a free carrier: elements 1 to 3 take the carrier of
                // the same index, any other takes carriers[0]. A side with fewer carriers has its
                // first repeated in the array, so the entry is not null here.
                const int32_t k = e_.index >= 1 && e_.index <= 3 ? e_.index : 0;
                carrier = e_.carriers[k];
            }
        }
        // These refusals come before the plane is requested, so an element turned away here leaves
        // the remembered loadouts as they were.
        if (row_.kind == Ff && e_.airStart) return false;
        if ((row_.kind == K || row_.kind == Kr) && e_.group.side == 1) return false;
        if (row_.kind == Hr && SeaplanePointCount(e_.world, e_.group.side) == 0) return false;

        const LoadoutRecord* plane = RequestPlane();
        // Remembers the plane as requested, before LeaderLoadout may exchange it for a bomb or
        // torpedo loadout.
        Remember(row_.stored, e_.group.side, plane);
        const LoadoutRecord* loadout = LeaderLoadout(plane);
        int32_t w[12];
        const int32_t flights = Sizes(row_, e_, *loadout, w);
        if (w[0] <= 0) return false;
        // Books the planes of all three flights on the carrier: sizes 4, 4 and 2 add 10. A shared
        // first carrier gets no booking, and neither does a carrier used by nFf.
        if (ownCarrier && row_.kind != nFf) {
            for (int32_t k = 0; k < 3; ++k) carrier->Assigned += w[k];
        }

        int32_t first = 0;
        Flight& f = NextFlight(e_.mission, first);
        // Plane and route mode must be set before LeaderRoute, which reads both from the flight;
        // PickSkill needs the plane for its side.
        f.Plane = e_.far && Fighter() ? FindDropTankLoadout(loadout) : loadout;
        f.Skill = PickSkill(c_, f.Plane->side);
        f.routeMode = routeMode_;
        if (leaderTarget_) SetWayTarget(f, leaderTarget_);
        LeaderRoute(f, carrier, ownCarrier);
        f.Planes = w[0];
        NameFlight(f, PickRandomFlightWing(c_, *f.Plane, row_.unitKind));
        Finish(f, carrier, 0);

        int32_t previous = first;
        for (int32_t j = 1; j < flights; ++j) {
            // An empty flight is skipped but j still counts: with sizes 4, 0 and 2 the last flight
            // keeps the place and target reference of j = 2. It starts from the leader's loadout,
            // because previous is the last flight really placed.
            if (w[j] <= 0) continue;
            int32_t index = 0;
            Flight& g = NextFlight(e_.mission, index);
            g.Plane = e_.mission.flights[previous].Plane;
            FollowerLoadout(g, j);
            g.Skill = PickSkill(c_, g.Plane->side);
            FollowerRoute(g, e_.mission.flights[first], j, ownCarrier);
            g.Planes = w[j];
            NameFlight(g, GetOldWing(g.Plane->side, row_.unitKind));
            Finish(g, carrier, j);
            previous = index;
        }
        if (row_.kind == Bx || row_.kind == Br) SweepEscort(e_.mission.flights[first]);
        if (row_.kind == nBx || row_.kind == nBr) CarrierEscort(e_.mission.flights[first], *carrier);
        return true;
    }

private:
    const LoadoutRecord* RequestPlane() {
        // In the ground strike these carrier bombers are asked for with kJapan and a code of their
        // own instead of the row's: nB from element 4 on with code 3, nBx and nBr with code 4 for
        // element 1 and code 3 for the others.
        if (row_.kind == nB && e_.taskKind == PacificTaskKind::GroundStrike && e_.index > 3) {
            return PacificSpecialPlane(c_, e_.group.side, kJapan, 3, 0, 0);
        }
        if ((row_.kind == nBx || row_.kind == nBr) && e_.taskKind == PacificTaskKind::GroundStrike) {
            return PacificSpecialPlane(c_, e_.group.side, kJapan, e_.index == 1 ? 4 : 3, 0, 0);
        }
        const int32_t nation = IsCarrierKind(row_.kind) ? CarrierNation(e_) : -1;
        return PacificSpecialPlane(c_, e_.group.side, nation, row_.codes[0], row_.codes[1], row_.codes[2]);
    }

    // Ff and nFf are left out: they fly random patrol routes and take no part in the bomb, target
    // and route mode choices made for these three kinds.
    bool Fighter() const { return row_.kind == F || row_.kind == aF || row_.kind == nF; }
    bool Against() const { return e_.taskKind == TaskKind::Against; }
    bool BombTask() const { return e_.index == 0 && TaskIn(e_.taskKind, {0, 3, 4, 5}); }

    // The leader's loadout; sets its route mode and the reference it names.
    const LoadoutRecord* LeaderLoadout(const LoadoutRecord* plane) {
        const LoadoutRecord* loadout = plane;
        const int32_t tk = e_.taskKind;
        if (Fighter()) {
            // The order of the tests matters. nF in the ground strike takes bombs for every index,
            // so its element 1 does not get to route mode 1, while element 1 of F and aF gets
            // there under every task but Against.
            if (Against()) {
                loadout = PickLoadout13(loadout);
                FlightZeroReference(e_.mission, c_.targetRef[0]);
                leaderTarget_ = c_.targetRef[0];
            } else if (BombTask() || (row_.kind == nF && tk == PacificTaskKind::GroundStrike)) {
                loadout = FindBombLoadout(loadout);
                leaderTarget_ = c_.targetRef[0];
            } else if (e_.index == 1) {
                routeMode_ = 1;
            }
            return loadout;
        }
        if ((row_.kind == nB || row_.kind == Bx || row_.kind == Br) && TaskIn(tk, {5, PacificTaskKind::GroundStrike})) {
            loadout = FindTorpedoLoadout(loadout, tk == PacificTaskKind::GroundStrike);
        }
        if ((row_.kind == nBx || row_.kind == nBr) && tk == TaskKind::Shipping) {
            loadout = FindTorpedoLoadout(loadout, false);
        }
        // The rows of hB, nBx and nBr have references false, so their targets are chosen here.
        // Outside the ground strike nBx and nBr leave leaderTarget_ null, and Build then sets no
        // target for the leader.
        if (row_.kind == hB) {
            leaderTarget_ = BoxReference(c_, 1);
        } else if ((row_.kind == nBx || row_.kind == nBr) && tk == PacificTaskKind::GroundStrike) {
            leaderTarget_ = c_.targetRef[PatrolReferenceBase(e_)];
        } else if (row_.references) {
            leaderTarget_ = c_.targetRef[0];
        }
        return loadout;
    }

    void FollowerLoadout(Flight& g, int32_t j) {
        char (&reference)[80] = c_.targetRef[j < 3 ? j : 2];
        if (Fighter()) {
            if (Against()) {
                g.Plane = PickLoadout13(g.Plane);
                FlightZeroReference(e_.mission, reference);
                SetWayTarget(g, reference);
            } else if (BombTask()) {
                g.Plane = FindBombLoadout(g.Plane);
                SetWayTarget(g, reference);
            }
            // In the ground strike the followers j = 1 and 2 of nF name targetRef[7] and [8],
            // while their leader names [0].
            if (row_.kind == nF && e_.taskKind == PacificTaskKind::GroundStrike && j < 3) {
                SetWayTarget(g, c_.targetRef[7 + j - 1]);
            }
        } else if (row_.kind == P) {
            // The fourth flight keeps the third's loadout.
            if (j != 3) g.Plane = FindLoadout32(g.Plane);
        } else if (row_.kind == hB) {
            SetWayTarget(g, BoxReference(c_, j + 1));
        } else if (row_.kind == nBx || row_.kind == nBr) {
            if (j < 3 && e_.taskKind == PacificTaskKind::GroundStrike) {
                SetWayTarget(g, c_.targetRef[PatrolReferenceBase(e_) + j]);
            }
        } else if (row_.references && j < 3) {
            SetWayTarget(g, reference);
        }
        // Comes after the choices above, so the drop tank search starts from the loadout they
        // made. In an nFf element only the third flight (j = 2) gets one, not the leader.
        if (e_.far && (Fighter() || (row_.kind == nFf && j == 2))) g.Plane = FindDropTankLoadout(g.Plane);
        if (row_.kind == nB) g.routeMode = 2;
    }

    // Decides in three stages: carrier kinds by a switch of their own, then fighters under the
    // Against task or in route mode 1, and last the builders of the row. Build hands a carrier to
    // each carrier kind and to no other, and each case of that switch returns, so those kinds do
    // not get as far as the row's builder.
    void LeaderRoute(Flight& f, const CarrierEntry* carrier, bool ownCarrier) {
        CampaignContext& c = c_;
        const LoadoutRecord& loadout = *f.Plane;
        const Vec2 target = c.targetPos;
        const FlakArea* flak = e_.world.FlakAreas;
        const int flakCount = e_.world.FlakAreaCount;
        // This is the first flight of the mission, not of the element. The Against routes are
        // built on its route and speed only when the mission counts more than one flight.
        const Flight& lead = e_.mission.flights[0];
        const bool ahead = e_.mission.flightCount > 1;
        if (carrier) {
            const Vec2 at = CarrierPosition(*carrier);
            const Vec2 towards = CarrierSteaming(*carrier);
            switch (row_.kind) {
            case nF:
                if (Against() && ahead) {
                    OffsetStartRoute(f.Route, lead.Route, lead.Plane->speed, at, towards, target, loadout, true);
                } else if (f.routeMode == 1) {
                    // Sets this element above the mission's first flight: when that one's route
                    // starts at 3000.0, the altitude passed is 3800.0.
                    AirMainRouteStacked(f.Route, at, towards, target, loadout, false,
                                        lead.Route.points[0].altitude + 800.0);
                } else {
                    EscortRoute(f.Route, at, towards, target, loadout, e_.taskKind != TaskKind::Patrol, true);
                }
                return;
            case nFf: RandomPatrolRoute(f.Route, at, target, loadout); return;
            case nB:
                if (e_.taskKind == PacificTaskKind::GroundStrike) {
                    CoverRoute(f.Route, at, towards, target, loadout, ownCarrier);
                } else {
                    EscortRoute(f.Route, at, towards, target, loadout, e_.taskKind != TaskKind::Patrol, ownCarrier);
                }
                return;
            default:  // nBx, nBr
                // Element 1 of the ground strike patrols at targetPoint7 instead of targetPos; it
                // is also the element whose references start at targetRef[6].
                if (e_.taskKind == PacificTaskKind::GroundStrike && e_.index == 1) {
                    PatrolRoute(f.Route, at, 1, c.targetPoint7, loadout);
                } else {
                    PatrolRoute(f.Route, at, e_.index, target, loadout);
                }
                return;
            }
        }
        // F and aF only, since nF has returned above. An air start ignores the mission's first
        // flight; a ground start intercepts it if there is one and otherwise flies a main route
        // that takes the flak areas into account.
        if (Fighter() && Against()) {
            if (e_.airStart) {
                AirMainRoute(f.Route, c.inXYPoint, c.inXYPoint2, target, loadout, false);
            } else if (ahead) {
                InterceptRoute(f.Route, lead.Route, lead.Plane->speed, e_.a, e_.b, e_.c, e_.d, target, loadout, false);
            } else {
                MainRouteAvoidFlak(f.Route, e_.a, e_.b, e_.c, e_.d, target, loadout, false, flak, flakCount);
            }
            return;
        }
        if (Fighter() && f.routeMode == 1) {
            if (e_.airStart) {
                AirMainRouteOffsetStart(f.Route, c.inXYPoint, c.inXYPoint2, target, loadout, false);
            } else {
                MainRouteFixedStart(f.Route, e_.a, e_.b, e_.c, e_.d, target, loadout, false);
            }
            return;
        }
        // An air start puts inXYPoint in place of start point a and inXYPoint2 in place of the
        // last point d. Sweep and Leg do not depend on this: they use the arrival points c and d,
        // and the hydro points, in both cases.
        const Builder builder = e_.airStart ? row_.air : row_.ground;
        const bool attack = e_.airStart ? row_.airAttack : row_.groundAttack;
        const Vec2 from = e_.airStart ? c.inXYPoint : e_.a;
        const Vec2 back = e_.airStart ? c.inXYPoint2 : e_.d;
        switch (builder) {
        case Builder::AirMainRoute: AirMainRoute(f.Route, c.inXYPoint, c.inXYPoint2, target, loadout, attack); break;
        case Builder::AvoidFlak:
            MainRouteAvoidFlak(f.Route, e_.a, e_.b, e_.c, e_.d, target, loadout, attack, flak, flakCount);
            break;
        case Builder::AvoidFlakPlain:
            MainRouteAvoidFlakPlain(f.Route, e_.a, e_.b, e_.c, e_.d, target, loadout, attack, flak, flakCount);
            break;
        case Builder::Main: MainRoute(f.Route, e_.a, e_.b, e_.c, e_.d, target, loadout, attack); break;
        case Builder::Beyond: AirMainRouteBeyond(f.Route, from, back, target, loadout, attack); break;
        case Builder::PatrolTarget: RandomPatrolRouteTarget(f.Route, e_.d, e_.c, target, loadout); break;
        case Builder::Sweep:
            RandomSweepRoute(f.Route, e_.c, e_.d, target, loadout, row_.kind == Br ? kSweepDistance : 0.0);
            break;
        case Builder::Leg: RandomLegRoute(f.Route, c.hydroPoint, c.hydroPoint2, target, loadout, kLegDistance); break;
        case Builder::Search:
            if (row_.kind == Kr) {
                SearchRoute(f.Route, e_.airStart ? c.inXYPoint : e_.a, target, loadout, false);
            } else {
                // K leaves from a only when the group does not start in the air and planeKey does
                // not contain "A6M2N"; otherwise it begins at inXYPoint. The last argument tells
                // SearchRoute which of the two it was, whereas Kr passes false even when it leaves
                // from a.
                const bool fromGround = !e_.airStart && !std::strstr(c.planeKey, "A6M2N");
                SearchRoute(f.Route, fromGround ? e_.a : c.inXYPoint, target, loadout, fromGround);
            }
            break;
        case Builder::Carrier: break;
        }
    }

    // Routes are derived from the element's first flight, not from the flight placed just before.
    // nB shifts its leader's route only with a carrier of its own; on a shared one it follows like
    // the fighters do.
    void FollowerRoute(Flight& g, const Flight& leader, int32_t j, bool ownCarrier) {
        if (row_.kind == hB) {
            FormationRoute(g.Route, leader, j);
        } else if (row_.kind == nB && ownCarrier) {
            NextShiftedRoute(g.Route, leader);
        } else if (row_.kind == nBx || row_.kind == nBr) {
            FollowLeaderRouteWide(g.Route, leader, j, c_.targetPos);
        } else {
            FollowLeaderRoute(g.Route, leader, j, c_.targetPos);
        }
    }

    // The carrier kinds land on their carrier; in the ground strike they
    // take off five minutes apart by element.
    void Finish(Flight& f, const CarrierEntry* carrier, int32_t) {
        // Kinds without a carrier pass null and keep their landing target untouched. In the ground
        // strike element 2 of a timed kind gets start time 10; nF and nFf are not timed.
        if (carrier) CopyText(f.landingTarget, carrier->Name);
        const bool timed = row_.kind == nB || row_.kind == nBx || row_.kind == nBr;
        if (timed && e_.taskKind == PacificTaskKind::GroundStrike) f.StartTime = 5 * e_.index;
    }

    // Two fighters behind a sweeping element's leader.
    void SweepEscort(const Flight& leader) {
        const LoadoutRecord* fighter = PacificSpecialPlane(c_, e_.group.side, -1, 11, 0, 0);
        int32_t index = 0;
        Flight& g = NextFlight(e_.mission, index);
        g.Plane = fighter;
        g.routeMode = 1;
        g.Skill = PickSkill(c_, fighter->side);
        // The sweep's own followers use places 1 and 2 at most, so the escort takes place 3 behind
        // the same leader.
        FollowLeaderRoute(g.Route, leader, 3, c_.targetPos);
        g.Planes = 2;
        NameFlight(g, PickRandomFlightWing(c_, *fighter, 4));
    }

    // Carrier fighters behind a carrier patrol's leader.
    void CarrierEscort(const Flight& leader, const CarrierEntry& carrier) {
        // Unlike in Build, what is remembered here is the result of FindBombLoadout and not the
        // plane as requested. The escort is not added to the carrier's Assigned count.
        const LoadoutRecord* fighter = FindBombLoadout(PacificSpecialPlane(c_, e_.group.side, CarrierNation(e_), 33, 0, 0));
        LastCarrierFighterLoadout[SideList(e_.group.side)] = fighter;
        const int32_t start = leader.StartTime;
        int32_t index = 0;
        Flight& g = NextFlight(e_.mission, index);
        g.Plane = fighter;
        g.routeMode = 1;
        g.Skill = PickSkill(c_, fighter->side);
        FollowLeaderRoute(g.Route, leader, 3, c_.targetPos);
        g.Planes = e_.group.side == 2 ? 3 : 2;
        NameFlight(g, PickRandomFlightWing(c_, *fighter, 5));
        // Finish is not called for the escort, so its landing target and start time are set here.
        // It starts with the leader, whose StartTime Finish has already set: 5 for element 1.
        CopyText(g.landingTarget, carrier.Name);
        if (e_.taskKind == PacificTaskKind::GroundStrike) g.StartTime = start;
    }

    PacificElement& e_;
    CampaignContext& c_;
    const ElementRow& row_;
    int32_t routeMode_ = 0;
    // Points into the context's targetRef and is no copy; null while the leader has no target to
    // name.
    const char* leaderTarget_ = nullptr;
};

}  // namespace

// False for a kind without a row as well as for an element that Build refuses. The builder is new
// for each call, so no route mode or target carries over from the element before.
bool PlacePacificOther(PacificElement& e) {
    const ElementRow* row = RowOf(e.kind);
    if (!row) return false;
    return ElementBuilder(e, *row).Build();
}
