// War database tests: a small world for each map a test uses (its place
// table, its airfields and the map missions), a loadout table of a few planes
// of our own, an empty wing registry, and a campaign context to read into.
//
// Every test writes the same place tables: Ardennes, Kursk (with "Kamenka"
// twice), Normandy, Crimea, Kuban, Balaton and Berlin; the tables built by
// earlier tests of the process are forgotten.
//
// The standard map is Ardennes with four towns along y = 50 km, 10 km apart
// from Bastogne (x 10 km) to Gouvy (x 40 km), and eight airfields, four
// beside Bastogne and four beside Gouvy.
#pragma once

#include "QarnFixture.h"

#include "qarn/CampaignContext.h"

#include "common/CampaignDate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct LoadoutRecord;

// The test planes: side 1 "YAK_1B", "IL_2M", "P_51D"; side 2 "BF_109F4",
// "JU_87D3".
const LoadoutRecord* TestPlane(const char* key);

class WarDatabaseTest : public QarnTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "Qarn\<name>.DB" with the text.
    void WriteDb(const std::string& text, const std::string& name = "Test");
    // The map missions "Qarn\<base>Red.mis" and "...Blue.mis" on the map
    // (the MAP word, such as "Ardennes"), and its airfields: each (x, y) a
    // runway from (x - 1000, y) to (x + 1000, y); the map's other airfields
    // and its bridges far out at (500 km, 500 km).
    void WriteWorld(const std::string& base, const std::string& mapWord, const std::vector<std::pair<double, double>>& airfields);
    // The standard Ardennes world under the base name.
    void WriteArdennes(const std::string& base = "Test");

    // Releases the context's world model and statistics and starts a new
    // context (the registry stays as it is).
    void NewContext();
    // ReadDB of "Qarn\<name>.DB".
    int32_t Read(CampaignDate date = 0, int32_t adjustment = 0, const std::string& name = "Test");
    // The text of "QarnERROR.log" after a stopped run, CR LF as LF.
    std::string ErrorLog() const;

    std::unique_ptr<CampaignContext> context = std::make_unique<CampaignContext>();
};

// The place tables "Qarn\Places\<map>.dat" that every test uses.
void WriteStandardPlaces(const testhost::TempDir& dir);

// The complete Ardennes database that most tests vary.
extern const char kArdennesDb[];

// The text with the first occurrence of 'from' replaced by 'to'.
std::string Replaced(std::string text, const std::string& from, const std::string& to);
