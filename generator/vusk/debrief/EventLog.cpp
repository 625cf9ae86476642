#include "vusk/debrief/EventLog.h"

#include "vusk/debrief/DebriefRecord.h"
#include "vusk/run/RunExit.h"

#include "common/campaign/NameTests.h"
#include "common/files/BoundedLineReader.h"
#include "common/files/PathParts.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include "platform/CrtRand.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace mp {

// ---- Town and airfield tests ----

bool IsNearOwnAirfield(double x, double y, const Airfield* airfields, int32_t count, int32_t side) {
    for (int32_t i = 0; i < count; ++i) {
        const Airfield& a = airfields[i];
        if (a.side == side && PointDistance(x, y, a.waypoints[3].x, a.waypoints[3].y) < 3000.0) return true;
    }
    return false;
}

int32_t IsCapturedAt(double x, double y, const TownEntry* towns, int32_t side) {
    double d1 = 4e11;
    double d2 = 4e11;
    for (const TownEntry* town = towns; town && town->point; ++town) {
        const double d = PointDistance(x, y, town->point->x, town->point->y);
        if (town->side == 1 && d < d1) d1 = d;
        if (town->side == 2 && d < d2) d2 = d;
    }
    if ((d2 > d1 && side == 1) || (d2 < d1 && side == 2)) return 0;
    // Whole kilometres behind the front; the 64 bits hold the 4e11 of a side
    // without towns.
    const int64_t metres = static_cast<int64_t>(d2 - d1);
    const int64_t depth = (metres < 0 ? -metres : metres) / 1000;
    if (depth < 5 && CrtRand() % 10 < 4) return 0;
    if (depth < 20 && CrtRand() % 10 < 3) return 0;
    if (depth < 50 && CrtRand() % 10 < 2) return 0;
    if (depth < 100 && CrtRand() % 10 < 1) return 0;
    return 1;
}

namespace {

// The first of the nearest towns, among those of 'side' (0: any).
TownEntry* NearestTown(double x, double y, int32_t side, TownEntry* towns) {
    TownEntry* nearest = nullptr;
    double best = 0.0;
    for (TownEntry* town = towns; town && town->point; ++town) {
        if (side != 0 && town->side != side) continue;
        const double d = PointDistance(x, y, town->point->x, town->point->y);
        if (!nearest || d < best) {
            nearest = town;
            best = d;
        }
    }
    return nearest;
}

bool Holds(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// The fleet entry that a sunk ship's group takes: the first present entry
// whose class is the group's whole class (after its package, "Ships."),
// else the first whose class stands anywhere in it. Deliberately the whole
// class first: a sunk "AKAGI" would otherwise take an "AKA" listed before it.
ShipEntry* SunkShip(ShipEntry* ships, const char* groupClass) {
    const char* dot = std::strrchr(groupClass, '.');
    const char* own = dot ? dot + 1 : groupClass;
    for (ShipEntry* entry = ships; entry && entry->side != 0; ++entry) {
        if (entry->present && entry->className == own) return entry;
    }
    for (ShipEntry* entry = ships; entry && entry->side != 0; ++entry) {
        if (entry->present && Holds(groupClass, entry->className.c_str())) return entry;
    }
    return nullptr;
}

}  // namespace

void CountAtNearestTown(double x, double y, int32_t side, TownEntry* towns) {
    TownEntry* town = NearestTown(x, y, 0, towns);
    if (!town) return;
    if (town->side == side) {
        ++town->ownShotDownNew;
    } else {
        ++town->otherShotDownNew;
    }
}

void CountKillAtNearestTown(const char* className, double x, double y, int32_t side, TownEntry* towns) {
    TownEntry* town = NearestTown(x, y, side, towns);
    if (!town) return;
    if (std::strncmp(className, "vehicles.planes.Plane$", 22) == 0 || Holds(className, "Plane")) {
        town->planeLossesNew += 1;
    } else if (Holds(className, "Wagon") || Holds(className, "Train")) {
        town->railLossesNew += 1;
    } else if (Holds(className, "ehicle")) {
        town->planeLossesNew += 1;
    } else if (Holds(className, "Armor") || IsTank(className) || Holds(className, "Artillery")) {
        town->armourLossesNew += 1;
    } else if (Holds(className, "Ship")) {
        town->planeLossesNew += 10;
    }
}

namespace {

// What the carrier battle's log spends besides the sorties.
struct CarrierAccount {
    ShipEntry* ships;
    CampaignPlane* planes;
    int32_t planeCount;
    double& redFuel;
    double& blueFuel;
    double& redBase;
    double& blueBase;
};

const char* const kFighterKeys[] = {"YAK_",   "Hurricane", "F2A_",  "G50",      "ME_",  "MS",     "MIG_",
                                    "LAGG_",  "LA_",       "I_16",  "I_153",    "P_",   "FW_190", "BF_",
                                    "MC_202", "HE_162",    "A6M5A", "KI_84_IA", nullptr};
const char* const kCarrierFighterKeys[] = {"YAK_",   "Hurricane", "F2A_", "G50",   "ME_",  "MS",     "MIG_",
                                           "LAGG_",  "LA_",       "I_16", "I_153", "P_",   "FW_190", "BF_",
                                           "MC_202", "HE_162",    "A6M",  "KI_",   nullptr};

// The killer's counter for a destroyed unit of a moving group or a static
// object, by the unit's class.
int32_t& KillCounter(SortieRecord& killer, const char* c, bool stationary) {
    if (stationary && Holds(c, "Plane")) return killer.gnd;
    if (Holds(c, "Wagon")) return killer.trn;
    if (Holds(c, "Armor") || IsTank(c)) return killer.arm;
    if (Holds(c, "Ship")) return stationary ? killer.shpStatic : killer.shpMoving;
    if (Holds(c, "Artillery")) return killer.art;
    if (Holds(c, "Vehicle") || Holds(c, "vehicle")) return killer.car;
    if (Holds(c, "Train")) return killer.trn;
    return killer.oth;
}

void Lower(double& value, double by) {
    value -= by;
    if (value < 0.0) value = 0.0;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsSessionLine(const std::string& line) {
    return line.find("Mission: ") != std::string::npos && line.find("is Playing") != std::string::npos;
}

// The pieces of an event line, each read as the server's own pattern reads it.
class EventLine {
public:
    explicit EventLine(const std::string& text) : text_(text) {}
    const char* c_str() const { return text_.c_str(); }
    const std::string& Text() const { return text_; }
    bool Holds(const char* part) const { return text_.find(part) != std::string::npos; }

    // "%d:%d:%d", seconds after midnight (kept within 32 bits).
    static bool Time(TextScanner& s, int32_t& t) {
        int32_t h = 0, m = 0, sec = 0;
        if (!s.Int(h) || !s.Literal(":") || !s.Int(m) || !s.Literal(":") || !s.Int(sec)) return false;
        int64_t total = static_cast<int64_t>(h) * 3600 + static_cast<int64_t>(m) * 60 + sec;
        if (total > INT32_MAX) total = INT32_MAX;
        if (total < INT32_MIN) total = INT32_MIN;
        t = static_cast<int32_t>(total);
        return true;
    }
    bool Time(int32_t& t) const {
        TextScanner s(text_.c_str());
        return Time(s, t);
    }
    // "%d:%d:%d %[^(](%d)": time, aircraft text and seat; the scanner stands
    // after the ")".
    bool TimeAircraftSeat(TextScanner& s, int32_t& t, std::string& aircraft, int32_t& seat) const {
        return Time(s, t) && s.Literal(" ") && s.Until(aircraft, "(") && s.Literal("(") && s.Int(seat) &&
               s.Literal(")");
    }
    // The aircraft word after the time: up to a blank or the seat's "(".
    std::string AircraftWord() const {
        TextScanner s(text_.c_str());
        int32_t t = 0;
        std::string word;
        if (!Time(s, t) || !s.Literal(" ") || !s.Until(word, " (")) word.clear();
        return word;
    }
    // "<phrase> %lf %lf" from the phrase's first place in the line.
    bool PointAfter(const char* phrase, Vec2& point) const {
        const std::size_t at = text_.find(phrase);
        if (at == std::string::npos) return false;
        TextScanner s(text_.c_str() + at);
        return s.Literal(phrase) && s.Real(point.x) && s.Real(point.y);
    }
    // "%d:%d:%d %s <words> %s": time, the word before the phrase and the one
    // after it.
    bool TimeWordPhraseWord(const char* phrase, int32_t& t, std::string& first, std::string& second) const {
        TextScanner s(text_.c_str());
        return Time(s, t) && s.Word(first, text_.size()) && s.Literal(phrase) && s.Word(second, text_.size());
    }

private:
    const std::string& text_;
};

class EventLogParser {
public:
    EventLogParser(DebriefRecord& record, TownEntry* towns, const Airfield* airfields, int32_t airfieldCount,
                   CarrierAccount* carrier)
        : r_(record), towns_(towns), airfields_(airfields), airfieldCount_(airfieldCount), carrier_(carrier) {}

    int32_t Parse(const char* logPath, const char* missionPath) {
        int32_t sum = 0;
        for (const char* p = missionPath; *p; ++p) sum += static_cast<int8_t>(*p);
        CrtSrand(static_cast<unsigned>(sum));
        const std::string missionName = SplitPath(missionPath).baseName;

        // A log that is there but cannot be read now (the server still holds
        // it) is no missing one: the run stops (StateFileRead.h).
        BoundedLineReader log(logPath, kMaxEventLine, BoundedLineReader::kStateFile);
        if (!log.IsOpen()) return -1;
        r_.session = EventLogSession();
        std::string line;
        bool tooLong = false;
        bool inSection = false;
        while (log.Next(line, tooLong)) {
            line_ = log.LineNumber();
            if (tooLong) {
                Note("longer than 1023 characters");
                continue;
            }
            const EventLine event(line);
            if (inSection && !EndsSection(event)) continue;
            // Outside a section, or the line that ends one.
            if (IsSessionLine(line)) {
                r_.ResetMission(towns_);
                r_.session.at = log.LineOffset();
                r_.session.line = line;
                log.MarkLine();
            }
            inSection = event.Holds(missionName.c_str());
        }
        r_.session.bytes = log.MarkedBytes();
        r_.session.hash = log.MarkedHash();
        if (notes_ > kMaxEventNotes) {
            LogLine(("Event log: " + std::to_string(notes_ - kMaxEventNotes) + " more lines passed over").c_str());
        }
        return 0;
    }

private:
    // Handles one line of a mission section, tested against the forms in
    // their order; true when the line ends the section.
    bool EndsSection(const EventLine& e) {
        if (e.Holds(" is trying to occupy seat ")) return false;
        if (e.Holds(" seat occupied by ")) return Seat(e), false;
        if (e.Holds("bailed out at")) return Bailed(e), false;
        if (e.Holds("landed at")) return Landed(e), false;
        if (e.Holds("crashed at")) return Crashed(e), false;
        if (e.Holds("was killed")) return Killed(e), false;
        if (e.Holds("captured")) return Captured(e), false;
        if (e.Holds("shot down by") && !AirKill(e)) return false;
        if (e.Holds(" destroyed by ") && !GroundKill(e)) return false;
        return IsSessionLine(e.Text());
    }

    // A line that holds an event's words without its form.
    void Note(const char* why, const EventLine* e = nullptr) {
        if (++notes_ > kMaxEventNotes) return;
        LogText(("Event log line " + std::to_string(line_) + " ").c_str());
        LogText(why);
        LogText(", passed over");
        if (e) {
            LogText(": ");
            LogText(QuotedLine(e->c_str()).c_str());
        }
        LogText("\n");
    }

    void Seat(const EventLine& e) {
        TextScanner s(e.c_str());
        int32_t t = 0, seat = 0;
        std::string aircraft, pilot;
        if (!e.TimeAircraftSeat(s, t, aircraft, seat) || !s.Literal("  seat occupied by ") || !s.Until(pilot, "\n")) {
            return Note("is no seat line", &e);
        }
        const std::size_t at = pilot.find(" at ");
        if (at == std::string::npos || seat != 0) return;
        const std::string name = pilot.substr(0, at);
        // A cut name could merge two players: a name that does not fit is not used.
        if (name.size() > SortieRecord::kMaxPilotName) return Note("names a pilot longer than 49 characters");
        // Names reach the report pages and through them the briefings, where
        // a carriage return would end a line of the briefing file.
        if (name.find('\r') != std::string::npos) return Note("names a pilot with a carriage return");
        for (int32_t i = 0; i < r_.sortieCount; ++i) {
            if (name == r_.sorties[i].pilotName) r_.sorties[i].pilotName[0] = '\0';
        }
        for (int32_t i = 0; i < r_.sortieCount; ++i) {
            SortieRecord& sortie = r_.sorties[i];
            if (aircraft == sortie.aircraftName) std::memcpy(sortie.pilotName, name.c_str(), name.size() + 1);
        }
    }

    // Whether a sortie is one the line names: its name occurs in 'text'.
    // Deliberately, when some sortie's name is the line's aircraft word
    // itself, only such sorties are named: else "I_JG1000" would take the
    // events of "III_JG1000" (squads whose names nest, as the built-in
    // regiments' do) and leave that aircraft's pilot unscored.
    class Naming {
    public:
        Naming(const DebriefRecord& record, const EventLine& e, const char* text) : text_(text) {
            aircraft_ = e.AircraftWord();
            for (int32_t i = 0; i < record.sortieCount && !whole_; ++i) {
                whole_ = !aircraft_.empty() && aircraft_ == record.sorties[i].aircraftName;
            }
        }
        bool Names(const SortieRecord& sortie) const {
            return whole_ ? aircraft_ == sortie.aircraftName : Holds(text_, sortie.aircraftName);
        }

    private:
        const char* text_;
        std::string aircraft_;
        bool whole_ = false;
    };

    // The first sortie the line names whose state is one of 'states'.
    SortieRecord* NamedIn(const EventLine& e, std::initializer_list<int32_t> states) {
        const Naming naming(r_, e, e.c_str());
        for (int32_t i = 0; i < r_.sortieCount; ++i) {
            SortieRecord& sortie = r_.sorties[i];
            if (!naming.Names(sortie)) continue;
            for (int32_t state : states) {
                if (sortie.state == state) return &sortie;
            }
        }
        return nullptr;
    }

    // The time and the point after the phrase, or a note.
    bool TimeAndPoint(const EventLine& e, const char* phrase, int32_t& t, Vec2& p) {
        if (e.Time(t) && e.PointAfter(phrase, p)) return true;
        Note("has no time or place", &e);
        return false;
    }

    void Bailed(const EventLine& e) {
        int32_t t = 0;
        Vec2 p;
        if (!TimeAndPoint(e, "bailed out at", t, p)) return;
        SortieRecord* s = NamedIn(e, {PilotState::Disconnected, PilotState::Landed});
        if (!s) return;
        if (s->state == PilotState::Disconnected) {
            s->state = IsCapturedAt(p.x, p.y, towns_, s->Side()) ? PilotState::MIA : PilotState::Bailed;
        } else if (t - s->eventTime < 10) {
            s->state = PilotState::Bailed;
        }
    }

    void Landed(const EventLine& e) {
        int32_t t = 0;
        Vec2 p;
        if (!TimeAndPoint(e, "landed at", t, p)) return;
        SortieRecord* s = NamedIn(e, {PilotState::Disconnected});
        if (!s) return;
        if (IsCapturedAt(p.x, p.y, towns_, s->Side())) {
            s->state = PilotState::MIA;
            return;
        }
        const bool own = carrier_ || IsNearOwnAirfield(p.x, p.y, airfields_, airfieldCount_, s->Side());
        s->state = own ? PilotState::Landed : PilotState::EmergencyLanding;
        s->eventTime = t;
    }

    void Crashed(const EventLine& e) {
        int32_t t = 0;
        Vec2 p;
        if (!TimeAndPoint(e, "crashed at", t, p)) return;
        SortieRecord* s = NamedIn(
            e, {PilotState::Disconnected, PilotState::Landed, PilotState::EmergencyLanding, PilotState::KIA});
        if (!s || s->state == PilotState::KIA) return;
        if (s->state == PilotState::Disconnected || t - s->eventTime < 10) s->state = PilotState::Crashed;
    }

    // Killed or captured in the pilot's seat: the state whatever it was.
    void Lost(const EventLine& e, int32_t state, bool nameInAircraftText) {
        TextScanner s(e.c_str());
        int32_t t = 0, seat = 0;
        std::string aircraft;
        if (!e.TimeAircraftSeat(s, t, aircraft, seat)) return Note("has no time, aircraft or seat", &e);
        if (seat != 0) return;
        const Naming naming(r_, e, nameInAircraftText ? aircraft.c_str() : e.c_str());
        SortieRecord* sortie = nullptr;
        for (int32_t i = 0; i < r_.sortieCount && !sortie; ++i) {
            if (naming.Names(r_.sorties[i])) sortie = &r_.sorties[i];
        }
        if (!sortie) return;
        sortie->state = state;
        sortie->eventTime = t;
    }
    void Killed(const EventLine& e) { Lost(e, PilotState::KIA, true); }
    void Captured(const EventLine& e) { Lost(e, PilotState::MIA, false); }

    // The last sortie named 'word' other than 'other'.
    SortieRecord* LastNamed(const std::string& word, const SortieRecord* other = nullptr) {
        SortieRecord* found = nullptr;
        for (int32_t i = 0; i < r_.sortieCount; ++i) {
            if (&r_.sorties[i] != other && word == r_.sorties[i].aircraftName) found = &r_.sorties[i];
        }
        return found;
    }

    // False when the line is done; true when it goes on to the ground kill
    // and the section's end.
    bool AirKill(const EventLine& e) {
        int32_t t = 0;
        std::string victimWord, killerWord;
        if (!e.TimeWordPhraseWord(" shot down by ", t, victimWord, killerWord)) {
            Note("has no time, victim or killer", &e);
            return false;
        }
        SortieRecord* killer = LastNamed(killerWord);
        SortieRecord* victim = LastNamed(victimWord, killer);
        Vec2 p;
        e.PointAfter(" at ", p);
        if (carrier_ && victim) SpendPlane(*victim);
        if (!killer) return false;
        if (!victim) {
            // A kill by an aircraft of the mission whose victim is none of its
            // aircraft stops the debriefing: the server reads the code, and
            // nothing of this mission is scored or saved.
            LogText("Error - can't parse string:\n");
            LogLine(QuotedLine(e.c_str()).c_str());
            EndRun(exitcode::BadEventLog);
        }
        CountAtNearestTown(p.x, p.y, victim->Side(), towns_);
        if (killer->Side() == victim->Side()) return false;
        const bool fighter =
            ContainsAnyName(victim->plane->planeKey.c_str(), carrier_ ? kCarrierFighterKeys : kFighterKeys);
        if (fighter) {
            ++(victim->Piloted() ? killer->fgtPiloted : killer->fgtAi);
        } else {
            ++(victim->Piloted() ? killer->bmbPiloted : killer->bmbAi);
        }
        return true;
    }

    void SpendPlane(const SortieRecord& victim) {
        for (int32_t i = 0; i < carrier_->planeCount; ++i) {
            CampaignPlane& stock = carrier_->planes[i];
            if (!stock.loadout || stock.loadout->planeKey != victim.plane->planeKey) continue;
            if (stock.count > 0) --stock.count;
            return;
        }
    }

    // The first group whose name begins the object word, of any side other
    // than 'notSide' (0: any side).
    const MovingGroup* GroupOf(const std::string& object, int32_t notSide, bool shipsOnly = false) const {
        for (int32_t i = 0; i < r_.groupCount; ++i) {
            const MovingGroup& g = r_.groups[i];
            if (notSide != 0 && g.side == notSide) continue;
            if (shipsOnly && !IsShip(g.className)) continue;
            if (StartsWith(object.c_str(), g.name)) return &g;
        }
        return nullptr;
    }

    // False when the line is done; true when it goes on to the section's end.
    bool GroundKill(const EventLine& e) {
        int32_t t = 0;
        std::string object, killerWord;
        if (!e.TimeWordPhraseWord(" destroyed by ", t, object, killerWord)) {
            Note("has no time, object or killer", &e);
            return false;
        }
        if (carrier_) SpendUnit(object);
        SortieRecord* killer = LastNamed(killerWord);
        if (!killer) return false;
        Vec2 p;
        const bool placed = e.Holds(" at ");
        if (placed) e.PointAfter(" at ", p);

        if (const MovingGroup* g = GroupOf(object, killer->Side())) {
            if (placed) CountKillAtNearestTown(g->className, p.x, p.y, g->side, towns_);
            ++KillCounter(*killer, g->className, false);
        }

        const StaticObject* o = nullptr;
        for (int32_t i = 0; i < r_.staticCount && !o; ++i) {
            const StaticObject& candidate = r_.statics[i];
            if (candidate.side != killer->Side() && StartsWith(object.c_str(), candidate.name)) o = &candidate;
        }
        if (!o) return true;
        if (carrier_) SpendBase(*o);
        if (placed) CountKillAtNearestTown(o->className, p.x, p.y, o->side, towns_);
        ++KillCounter(*killer, o->className, true);
        return true;
    }

    // Whoever destroyed it: a convoy unit costs its side fuel, any other
    // group unit base strength; a sunk ship leaves the fleet.
    void SpendUnit(const std::string& object) {
        if (const MovingGroup* g = GroupOf(object, 0)) {
            if (object.find("Convoy") != std::string::npos) {
                Lower(g->side == 1 ? carrier_->redFuel : carrier_->blueFuel, 5.0);
            } else {
                Lower(g->side == 1 ? carrier_->redBase : carrier_->blueBase, 1.0);
            }
        }
        if (const MovingGroup* ship = GroupOf(object, 0, true)) {
            if (ShipEntry* entry = SunkShip(carrier_->ships, ship->className)) entry->present = 0;
        }
    }

    void SpendBase(const StaticObject& o) {
        if (o.side != 1) {
            Lower(carrier_->blueBase, 1.0);
            return;
        }
        LogFormat("%f ", carrier_->redBase);
        Lower(carrier_->redBase, 1.0);
        LogFormat("Stat %s %f\n", o.name, carrier_->redBase);
    }

    DebriefRecord& r_;
    TownEntry* towns_;
    const Airfield* airfields_;
    int32_t airfieldCount_;
    CarrierAccount* carrier_;
    int64_t line_ = 0;
    int64_t notes_ = 0;
};

}  // namespace

bool ReadLastSession(const char* logPath, EventLogSession& session, int64_t from) {
    session = EventLogSession();
    BoundedLineReader log(logPath, kMaxEventLine, BoundedLineReader::kStateFile);
    if (!log.IsOpen()) return false;
    std::string line;
    bool tooLong = false;
    while (log.Next(line, tooLong)) {
        if (tooLong || log.LineOffset() < from || !IsSessionLine(line)) continue;
        session.at = log.LineOffset();
        session.line = line;
        log.MarkLine();
    }
    session.bytes = log.MarkedBytes();
    session.hash = log.MarkedHash();
    return true;
}

bool IsSessionOf(const EventLogSession& session, const char* missionPath) {
    return session.at >= 0 && session.line.find(SplitPath(missionPath).baseName) != std::string::npos;
}

int32_t DebriefRecord::ParseEventLog(const char* logPath, const char* missionPath, TownEntry* towns,
                                     const Airfield* airfields, int32_t airfieldCount) {
    return EventLogParser(*this, towns, airfields, airfieldCount, nullptr).Parse(logPath, missionPath);
}

int32_t DebriefRecord::ParseEventLogCarrier(const char* logPath, const char* missionPath, TownEntry* towns,
                                            ShipEntry* ships, CampaignPlane* planes, int32_t planeCount,
                                            double& redFuel, double& blueFuel, double& redBase, double& blueBase) {
    CarrierAccount account{ships, planes, planeCount, redFuel, blueFuel, redBase, blueBase};
    return EventLogParser(*this, towns, nullptr, 0, &account).Parse(logPath, missionPath);
}

}  // namespace mp
