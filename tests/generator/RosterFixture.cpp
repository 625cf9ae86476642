/*
 * Adds to the Qarn fixture a campaign of side 1 with four towns, and helpers that write name and
 * message files and fill a roster with predictable pilots. SetUp leaves the name files unwritten;
 * NewRoster writes them just before it constructs the Roster. The towns point into the places
 * vector, which must therefore not be resized while the context is in use.
 */
#include "RosterFixture.h"

#include "qarn/MessageTable.h"
#include "qarn/PlaceNames.h"
#include "qarn/RunCodes.h"

#include <cstdio>
#include <cstring>

namespace {

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
    // N is the size of the array itself, so longer text is cut to N - 1 characters and a NUL.
    std::snprintf(field, N, "%s", text.c_str());
}

MapSite Place(double x, double y, int32_t town, const char* name) {
    MapSite site{};
    site.Position = Vec2{x, y};
    site.Town = town;
    site.Name = name;
    return site;
}

}  // namespace

void RosterTest::SetUp() {
    QarnTest::SetUp();
    dir.Write("Camp/.folder", "");
    PersonnelReport.clear();
    ForgetTownNames();
    context = std::make_unique<CampaignContext>();
    context->side = 1;
    context->date = 10715;
    std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
    places = {Place(100000, 100000, 1, "Orel"), Place(150000, 100000, 0, "Kromy"), Place(100000, 200000, 1, "Bryansk"),
              Place(150000, 200000, 0, "Anino"), MapSite{}};
    context->townTable = places.data();
    const int32_t sides[4] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        context->towns[i].side = sides[i];
        context->towns[i].position = &places[i].Position;
        context->towns[i].points = 10;
    }
    context->townCount = 4;
}

void RosterTest::TearDown() { QarnTest::TearDown(); }

void RosterTest::WriteNameFiles() {
    dir.Write("Qarn/USSR.dat", "1 1\tOrel\n1 3\tKursk\n2 2\tTula\n2 0\tVenev\n");
    std::string names;
    for (int i = 0; i < 20; ++i) {
        // Lines alternate between 1 and 2, ten of each: "1\tIvanov0,Ivan0", then
        // "2\tIvanov1,Ivan1".
        names += std::to_string(i % 2 + 1) + "\tIvanov" + std::to_string(i) + ",Ivan" + std::to_string(i) + "\n";
    }
    dir.Write("Qarn/Russians.dat", names);
}

std::unique_ptr<Roster> RosterTest::NewRoster(int32_t side) {
    WriteNameFiles();
    return std::make_unique<Roster>(UiLanguage, side);
}

void RosterTest::FillSquadron(Roster& roster) {
    // One rank for each row, so kRows must not exceed 16. The highest rank, 5, is in row 1 and not
    // in row 0.
    static const int32_t kRanks[16] = {3, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0};
    for (int i = 0; i < Roster::kRows; ++i) {
        PilotRecord& p = roster.rows[i];
        const std::string n = std::to_string(i);
        p.Set(("First" + n).c_str(), ("Last" + n).c_str(), "Orel", "1915", kRanks[i], 0, 0, 0, 0, roster.side);
        // Two digits in the photo name: row 3 gives "03", row 12 gives "12".
        Put(p.photo, "Qarn\\Ru1\\" + std::string(i < 10 ? "0" : "") + n);
        p.AddEventLine(("22 June 1941 joined " + n).c_str());
    }
}

void RosterTest::LoadMessages(const std::string& text, int32_t language) {
    static const char* const kSuffixes[] = {"En", "De", "Fr", "Ru", "Cs", "Pl", "Jp", "Hu"};
    // The language is an index into the suffixes and must be 0 to 7; 3 writes
    // "Qarn/MessageRu.dat".
    dir.Write(std::string("Qarn/Message") + kSuffixes[language] + ".dat", text);
    TheMessages.Load(language, 0);
}

CrewEntry Crew(const char* first, const char* last, const char* aircraft) {
    CrewEntry entry;
    entry.side = 1;
    Put(entry.aircraftName, aircraft);
    Put(entry.firstName, first);
    Put(entry.lastName, last);
    return entry;
}

std::string Tail(const std::string& log, const std::string& from) {
    const std::size_t at = log.rfind(from);
    // The result begins with 'from' itself, and is empty when the log does not contain it.
    return at == std::string::npos ? std::string() : log.substr(at);
}
