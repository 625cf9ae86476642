/*
 * Parses the list sections of a war database into the fixed arrays of the campaign context. The
 * squadron, plane and ace readers share one pattern: scan a line into locals, stop on a mismatch,
 * check the room, fill the slot at the count, then raise the count and read on. The count is thus
 * the index of the next free slot, and count - 1 is the entry that a following skin line dresses.
 * Plane keys and squads are looked up while the line is read, so the loadout table and the order
 * of battle must be in place before.
 */
#include "qarn/database/DatabaseSections.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/roster/Roster.h"
#include "qarn/wings/Wings.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// Longest texts of the records' fields.
constexpr std::size_t kMaxName = 79;   // squadron and ace names
constexpr std::size_t kMaxSkin = 255;
constexpr std::size_t kMaxSquad = 49;  // an ace's squad
// The largest size_t, so a word scanned with it has no practical length limit.
constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);

// A "skin:" line after a squadron or an ace: one word gives both skins, two
// give the summer and the winter skin. No word (or a skin longer than its
// field) stops the run with the message and the line.
template <std::size_t N>
void ReadSkins(const std::string& line, char (&summer)[N], char (&winter)[N], const char* message) {
    TextScanner s(line.c_str());
    std::string first, second;
    bool tooLong = false;
    if (!s.Literal("skin:") || !s.Word(first, kMaxSkin, &tooLong)) DatabaseStop(message, QuotedLine(line), "\n");
    const bool two = s.Word(second, kMaxSkin, &tooLong);
    // A missing second word is normal, so its result alone cannot stop the run; the flag tells an
    // overlong skin from an absent one.
    if (tooLong) DatabaseStop(message, QuotedLine(line), "\n");
    CopyText(summer, first.c_str());
    CopyText(winter, two ? second.c_str() : first.c_str());
}

// After the first entry of [Squadrons] or [Aces], a "skin:" line dresses the
// entry before it. False when the line after it ends the section (it is then
// the current line); otherwise the current line is an entry line, even a
// second "skin:" line.
template <class Entry>
bool TakeSkinLine(DatabaseFile& file, Entry* entries, int32_t count, const char* message) {
    // With no entry yet there is nothing to dress, so a skin line that comes first is scanned as
    // an entry.
    if (count == 0 || !file.Begins("skin:")) return true;
    Entry& last = entries[count - 1];
    ReadSkins(file.Line(), last.skin, last.skin2, message);
    file.Next();
    // Reading on here goes past the end test of the caller's loop, so the result has to repeat it;
    // otherwise the next header would be scanned as an entry.
    return !file.SectionOver();
}

// Call it before the slot is taken: with a capacity of 100, a count of 99 passes and fills the
// last slot, and a count of 100 stops.
void CheckRoom(int32_t count, int32_t capacity, const char* message) {
    if (count >= capacity) DatabaseStop(message);
}

// TestWing for the side of the plane's record must find the squad.
void RequireSquad(const LoadoutRecord* plane, const std::string& squad) {
    if (!TestWing(plane->side, squad.c_str())) DatabaseStop("Cannot find squad ", squad, "\n");
}

// Fills a skill triple from "<side>:A%d,V%d,N%d"; numbers read before a
// mismatch are kept unless 'wholeOnly'. All three read: "<side> skill set:
// a v n\n".
void ReadSkillLine(const std::string& line, const char* side, SkillDistribution& skill, bool wholeOnly) {
    TextScanner s(line.c_str());
    const std::string head = std::string(side) + ":A";
    const char* const separators[3] = {head.c_str(), ",V", ",N"};
    int32_t read[3] = {skill[0], skill[1], skill[2]};
    for (int i = 0; i < 3; ++i) {
        if (!s.Literal(separators[i]) || !s.Int(read[i])) {
            // Here i numbers were read before the mismatch: "Blue:A15,V50" fails at the third
            // separator with i = 2, so the first two values change and the third stays. A line for
            // the other side fails at i = 0 and changes nothing.
            if (!wholeOnly) std::copy(read, read + i, skill);
            return;
        }
    }
    std::copy(read, read + 3, skill);
    LogFormat("%s skill set: %d %d %d\n", side, static_cast<int>(skill[0]), static_cast<int>(skill[1]),
              static_cast<int>(skill[2]));
}

}  // namespace

void ReadSquadronsSection(DatabaseFile& file, CampaignContext& context) {
    if (!file.Begins("[Squadrons]")) return;
    context.squadCount = 0;
    file.Next();
    while (!file.SectionOver()) {
        if (!TakeSkinLine(file, context.squads, context.squadCount, "Cannot parse squadron skin description")) break;
        TextScanner s(file.Text());
        std::string name, plane;
        if (!s.Word(name, kMaxName) || !s.Word(plane, kAnyLength)) {
            DatabaseStop("Cannot parse squad description", QuotedLine(file.Line()), "\n");
        }
        CheckRoom(context.squadCount, CampaignContext::kMaxSquads, "Error - more than 100 squadrons\n");
        SquadEntry& squad = context.squads[context.squadCount];
        CopyText(squad.name, name.c_str());
        squad.planeClass = PlaneRecordOrStop(plane.c_str());
        // The plane must be resolved first: the line names no side, and the check takes it from
        // the plane's record.
        RequireSquad(squad.planeClass, name);
        ++context.squadCount;
        file.Next();
    }
}

void ReadPlanesSection(DatabaseFile& file, CampaignContext& context) {
    if (!file.Begins("[Plane")) DatabaseStop("Error - [Planes] header was expected\n");
    context.planeStockCount = 0;
    file.Next();
    while (!file.SectionOver()) {
        // "%d %[^ \n] %s %s"
        TextScanner s(file.Text());
        int32_t inStock = 0;
        std::string plane, first, second;
        bool tooLong = false;
        // Counts what the line held: 2 for stock and plane, 3 with one name, 4 with two. An
        // overlong name stops the run through the flag, whatever the count.
        int fields = 0;
        if (s.Int(inStock) && (s.Literal(" "), s.Until(plane, " \n"))) {
            fields = 2;
            if (s.Word(first, kMaxSkin, &tooLong)) fields = s.Word(second, kMaxSkin, &tooLong) ? 4 : 3;
        }
        if (fields < 2 || tooLong) DatabaseStop("Cannot parse plane description ", QuotedLine(file.Line()), "\n");
        CheckRoom(context.planeStockCount, CampaignContext::kMaxPlaneStock, "Error - more than 100 planes\n");
        PlaneStockEntry& stock = context.planeStock[context.planeStockCount];
        stock.count = inStock;
        stock.planeClass = PlaneRecordOrStop(plane.c_str());
        if (fields >= 3) {
            CopyText(stock.name1, first.c_str());
            CopyText(stock.name2, fields == 4 ? second.c_str() : first.c_str());
        }
        ++context.planeStockCount;
        file.Next();
    }
    if (context.planeStockCount == 0) DatabaseStop("No planes found\n");
}

void ReadSkillSection(DatabaseFile& file, CampaignContext& context, bool wholeLinesOnly) {
    if (!file.Begins("[Skill]")) return;
    // Both sides are tried on both lines, so Blue and Red may come in either order.
    for (int i = 0; i < 2; ++i) {
        file.Next();
        ReadSkillLine(file.Line(), "Blue", context.blueSkill, wholeLinesOnly);
        ReadSkillLine(file.Line(), "Red", context.redSkill, wholeLinesOnly);
    }
    // The two lines are used up whether they matched or not, so exactly two must stand between
    // [Skill] and the next header for the following reader to find it.
    file.Next();
}

void ReadAcesSection(DatabaseFile& file, CampaignContext& context) {
    if (!file.Begins("[Aces]")) return;
    context.aceCount = 0;
    file.Next();
    while (!file.SectionOver()) {
        if (!TakeSkinLine(file, context.aces, context.aceCount, "Cannot parse skin description")) break;
        // "%s %s %s %[^\n]"
        TextScanner s(file.Text());
        std::string plane, secondPlane, squad, name;
        // The name runs to the line end and may contain blanks; Until is given no limit, hence the
        // separate size check.
        if (!s.Word(plane, kAnyLength) || !s.Word(secondPlane, kAnyLength) || !s.Word(squad, kMaxSquad) ||
            !(s.Literal(" "), s.Until(name, "\n")) || name.size() > kMaxName) {
            DatabaseStop("Cannot parse ace description", QuotedLine(file.Line()), "\n");
        }
        CheckRoom(context.aceCount, CampaignContext::kMaxAces, "Error - more than 50 aces\n");
        AceEntry& ace = context.aces[context.aceCount];
        CopyText(ace.name, name.c_str());
        ace.planeClass = PlaneRecordOrStop(plane.c_str());
        ace.planeClass2 = PlaneRecordOrStop(secondPlane.c_str());
        // The first plane decides the side on which the squad is looked up; the second plane's
        // side is not compared.
        RequireSquad(ace.planeClass, squad);
        CopyText(ace.squad, squad.c_str());
        // Uses the stored name, so it must follow the copy above, and the context's campaign
        // folder must be set by now.
        ace.alive = AceNotDead(context.campaignDir, ace.name);
        ++context.aceCount;
        file.Next();
    }
}

void ReadLinksSection(DatabaseFile& file, CampaignContext& context, int32_t (*opCode)(const char* name),
               bool followersKnown) {
    if (!file.Begins("[Links]")) return;
    context.linkCount = 0;
    file.Next();
    while (!file.SectionOver()) {
        // "%s %s %d %s %d"
        TextScanner s(file.Text());
        std::string objective, afterSuccess, afterFailure;
        int32_t flagSuccess = 0, flagFailure = 0;
        if (!s.Word(objective, kAnyLength) || !s.Word(afterSuccess, kAnyLength) || !s.Int(flagSuccess) ||
            !s.Word(afterFailure, kAnyLength) || !s.Int(flagFailure)) {
            DatabaseStop("Cannot parse link description", QuotedLine(file.Line()), "\n");
        }
        // Once the count has reached kMaxLinks - 1 it stays there, so later lines overwrite this
        // one uncounted slot: they are checked like the others but never become part of the list.
        OpLink& link = context.links[context.linkCount];
        link.opCode = opCode(objective.c_str());
        link.next1 = opCode(afterSuccess.c_str());
        link.next2 = opCode(afterFailure.c_str());
        link.flag1 = flagSuccess;
        link.flag2 = flagFailure;
        const bool flagsValid = (flagSuccess == 0 || flagSuccess == 1) && (flagFailure == 0 || flagFailure == 1);
        const bool followersValid = !followersKnown || (link.next1 >= 0 && link.next2 >= 0);
        if (link.opCode < 0 || !followersValid || !flagsValid) {
            DatabaseStop("Cannot parse link description", QuotedLine(file.Line()), "\n");
        }
        file.Next();
        if (context.linkCount < CampaignContext::kMaxLinks - 1) ++context.linkCount;
    }
}
