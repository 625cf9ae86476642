/*
 * Puts the run's globals at fixed values before each test and lets a test supply its own plane
 * keys. UseTestPlanes fills one static list and installs two lookup functions over it, which hand
 * out its elements cast to LoadoutRecord pointers. SeedDraws and DrawsSince go around a call to
 * count its random draws.
 */
#include "QarnFixture.h"

#include "qarn/MessageTable.h"
#include "qarn/PlaneLookup.h"
#include "qarn/RunCodes.h"
#include "qarn/Settings.h"

#include "platform/CrtRand.h"

#include <strings.h>

#include <cstring>
#include <vector>

namespace {

// A test's own loadout rows: only the plane key matters here. The records
// reach the code under test as opaque pointers.
struct TestPlane {
    std::string key;
};

std::vector<TestPlane>& TestPlanes() {
    static std::vector<TestPlane> planes;
    return planes;
}

const LoadoutRecord* FindTestPlane(const char* key, bool ignoreCase) {
    for (const TestPlane& plane : TestPlanes()) {
        bool same = ignoreCase ? strcasecmp(plane.key.c_str(), key) == 0 : plane.key == key;
        if (same) return reinterpret_cast<const LoadoutRecord*>(&plane);
    }
    return nullptr;
}

const char* TestPlaneKey(const LoadoutRecord* record) {
    return reinterpret_cast<const TestPlane*>(record)->key.c_str();
}

}  // namespace

void UseTestPlanes(std::initializer_list<const char*> keys) {
    // Refilling the list ends the life of the old elements, so record pointers from before this
    // call must not be used after it.
    TestPlanes().clear();
    TestPlanes().reserve(keys.size());
    for (const char* key : keys) TestPlanes().push_back(TestPlane{key});
    SetPlaneLookup(PlaneLookup{FindTestPlane, TestPlaneKey});
}

void QarnTest::SetUp() {
    InWorkFolder::SetUp();
    Nation = NationNo::SovietUnion;
    Service = ServiceNo::AirArm;
    PacificTheatre = false;
    UiLanguage = LanguageNo::English;
    Settings = GeneratorSettings();
    TheMessages = MessageTable();
    UseTestPlanes({});
    CrtSrand(1);
}

void QarnTest::TearDown() {
    SetPlaneLookup(PlaneLookup{nullptr, nullptr});
    InWorkFolder::TearDown();
}

std::string Lf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR goes only when an LF follows: "a\r\nb\rc" becomes "a\nb\rc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::string QarnTest::Log() const { return Lf(dir.Read("Qarn.log")); }
std::string QarnTest::ReadLf(const std::string& name) const { return Lf(dir.Read(name)); }

void SeedDraws(uint32_t seed) { CrtSrand(seed); }

int DrawsSince(uint32_t seed) {
    // The next three numbers place the sequence without doubt.
    const int a = CrtRand(), b = CrtRand(), c = CrtRand();
    CrtSrand(seed);
    std::vector<int> fresh;
    for (int i = 0; i < 1003; ++i) fresh.push_back(CrtRand());
    for (int n = 0; n < 1000; ++n) {
        // After two draws a, b and c equal fresh[2] to fresh[4], so n is 2. n stops at 999, which
        // keeps n + 2 within the 1003 numbers.
        if (fresh[n] == a && fresh[n + 1] == b && fresh[n + 2] == c) return n;
    }
    return -1;
}
