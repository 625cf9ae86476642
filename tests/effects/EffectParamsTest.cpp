// Effect parameter files: every key with its range and default, bases,
// colours and ranges, the failures of a load and the reload.
#include "effects/particles/ParticlesParams.h"
#include "effects/sprites/AnimatedSpriteParams.h"
#include "render/manager/RenderManager.h"

#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using fxtest::EffectTest;

using Keys = std::vector<std::pair<std::string, std::string>>;

// A complete set of particle keys, so a file built from it loads without a base. The numbers
// chosen have exact binary forms, which lets the tests compare floats with EXPECT_EQ. MatName is
// left out, so a test that wants a material has to add it.
const Keys kParticleKeys = {
    {"nParticles", "100"},   {"FinishTime", "5"},     {"MaxR", "2"},
    {"PhiN", "3"},           {"PsiN", "4"},           {"EmitFrq", "10"},
    {"EmitVelocity", "1 3"}, {"EmitTheta", "0 30"},   {"LiveTime", "4"},
    {"TranspTransitionTime", "1"}, {"FullRegenAtTimeout", "1"}, {"Wind", "2"},
    {"GasResist", "0.5"},    {"VertAccel", "-1"},     {"Size", "0.5 2"},
    {"Rnd", "0.25"},         {"Color0", "1 0 0 1"},   {"Color1", "0 0 1 0.5"},
};

// Enough for a sprite file to load on its own. The negative AngleSpeed and the all-zero Color1
// must come through as they are written.
const Keys kSpriteKeys = {
    {"Radius0", "1"}, {"Radius1", "3"}, {"RadiusPeriod", "2"}, {"Angle", "45"}, {"AngleSpeed", "-90"},
    {"PerspCompensDist", "100"}, {"PerspCompensScale", "1"}, {"Color0", "1 1 1 1"}, {"Color1", "0 0 0 0"},
    {"ColorPeriod", "4"},
};

// LandComplanar is not listed because it is optional and reads as 0 when absent. The FinishTime of
// -1 is in range for a trail and is kept unclamped.
const Keys kTrailKeys = {
    {"nParticles", "64"}, {"FinishTime", "-1"}, {"LiveTime", "2"}, {"Wind", "0"}, {"Size", "1 4"},
    {"Rnd", "0"}, {"Color0", "1 1 1 1"}, {"Color1", "1 1 1 0"}, {"SegmentLen", "5"},
    {"MaxObjectVelocity", "200"},
};

// A file of a class: [ClassInfo] with the extra lines, [General] with the
// keys, changed by 'change' (an empty value drops the key).
std::string File(const std::string& className, Keys keys, const std::map<std::string, std::string>& change = {},
                 const std::string& classInfo = "") {
    // The extra lines stand before [General], so a BasedOn line falls into [ClassInfo]. They are
    // pasted in as they are and must bring their own line end, or [General] would be glued to the
    // last of them.
    std::string text = "; test file\n[ClassInfo]\nClassName " + className + "\n" + classInfo + "[General]\n";
    // The keys came in by value, so the edits here never reach the shared constants. With {"Wind",
    // ""} the Wind line is dropped; with {"nParticles", "7.9"} the line keeps its place and gets
    // the new number.
    for (auto& key : keys) {
        auto it = change.find(key.first);
        if (it != change.end()) key.second = it->second;
        if (!key.second.empty()) text += key.first + " " + key.second + "\n";
    }
    // Changes that match no listed key are appended at the end of [General]. This is how MatName
    // gets into a particle file, and how a trail file can be given a MaxR that its class does not
    // read.
    for (const auto& extra : change) {
        bool known = false;
        for (const auto& key : keys) known = known || key.first == extra.first;
        if (!known && !extra.second.empty()) text += extra.first + " " + extra.second + "\n";
    }
    return text;
}

class EffectParams : public EffectTest {
protected:
    // The cast gives null both when the load failed and when the object is of a class other than
    // T, so a test's ASSERT_NE on the result checks the class along with the load.
    template <class T>
    T* Load(const std::string& name, std::string* printed = nullptr) {
        return dynamic_cast<T*>(Get(name.c_str(), printed));
    }
};

TEST_F(EffectParams, AParticleFileReadsEveryKey) {
    PutMaterial("fx/smoke.mat");
    // The MatName is written without a folder and is found beside the parameter file: "smoke.mat"
    // named in fx/p.eff becomes "fx/smoke.mat".
    Put("fx/p.eff", File("TParticlesSystemParams", kParticleKeys, {{"MatName", "smoke.mat"}}));
    auto* p = Load<TParticlesSystemParams>("fx/p.eff");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nParticles, 100);
    EXPECT_EQ(p->FinishTime, 5.0f);
    EXPECT_EQ(p->MaxR, 2.0f);
    EXPECT_EQ(p->PhiN, 3.0f);
    EXPECT_EQ(p->PsiN, 4.0f);
    EXPECT_EQ(p->EmitFrq, 10.0f);
    EXPECT_EQ(p->EmitVelocity.min, 1.0f);
    EXPECT_EQ(p->EmitVelocity.max, 3.0f);
    EXPECT_EQ(p->EmitTheta.max, 30.0f);
    EXPECT_EQ(p->LiveTime, 4.0f);
    EXPECT_EQ(p->TranspTransitionTime, 1.0f);
    EXPECT_EQ(p->FullRegenAtTimeout, 1);
    EXPECT_EQ(p->Wind, 2.0f);
    EXPECT_EQ(p->GasResist, 0.5f);
    EXPECT_EQ(p->VertAccel, -1.0f);
    EXPECT_EQ(p->Size.min, 0.5f);
    EXPECT_EQ(p->Size.max, 2.0f);
    EXPECT_EQ(p->Rnd, 0.25f);
    // Colours are written as red, green, blue, alpha from 0 to 1 and packed with alpha in the top
    // byte and red in the lowest. "1 0 0 1" gives 0xFF0000FF; "0 0 1 0.5" puts blue in the third
    // byte and rounds alpha 127.5 up to 0x80.
    EXPECT_EQ(p->Color0, 0xFF0000FFu);
    EXPECT_EQ(p->Color1, 0x80FF0000u);
    ASSERT_NE(p->material, nullptr);
    EXPECT_STREQ(p->material->Name(), "fx/smoke.mat");
    // The value -1 is no frame number, so a first reload in frame 0 is not taken for one already
    // done.
    EXPECT_EQ(p->reloadFrame, -1);
    EXPECT_STREQ(p->GetCppClassRec()->name, "TParticlesSystemParams");
    EXPECT_STREQ(p->GetJavaClassRec()->classPath, "com/qorvex/ux7/engine/FObj");
}

TEST_F(EffectParams, ClampsAndDefaults) {
    // The printed delta is the clamped value minus the written one: 512 - 1000 = -488.
    // Whole-number keys are clamped first and truncated afterwards, so 0.5 is raised to 1 with a
    // message, while 7.9 lies in the range and becomes 7 silently. FullRegenAtTimeout is truncated
    // too, which turns 0.7 into 0.
    const struct {
        std::map<std::string, std::string> change;
        const char* printed;  // the line printed, "" none
        int particles;
        float transp;
        int regen;
    } cases[] = {
        {{{"nParticles", "1000"}},
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 1000 -> 512 (delta = -488) to Range 1..512\n", 512, 1.0f, 1},
        {{{"nParticles", "0.5"}},
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 0.5 -> 1 (delta = 0.5) to Range 1..512\n", 1, 1.0f, 1},
        {{{"nParticles", "7.9"}}, "", 7, 1.0f, 1},
        // The range of TranspTransitionTime ends at the LiveTime just read.
        {{{"LiveTime", "3"}, {"TranspTransitionTime", "9"}},
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 9 -> 3 (delta = -6) to Range 0..3\n", 100, 3.0f, 1},
        {{{"FullRegenAtTimeout", "0.7"}}, "", 100, 1.0f, 0},
        // Optional keys may be left out.
        {{{"FullRegenAtTimeout", ""}, {"TranspTransitionTime", ""}}, "", 100, 0.0f, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A name of its own for each case keeps an object loaded for an earlier case from being
        // handed out again.
        const std::string name = "p" + std::to_string(n++) + ".eff";
        Put(name, File("TSmokeSpiralParams", kParticleKeys, c.change));
        std::string printed;
        auto* p = Load<TSmokeSpiralParams>(name, &printed);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(printed, c.printed) << name;
        EXPECT_EQ(p->nParticles, c.particles) << name;
        EXPECT_EQ(p->TranspTransitionTime, c.transp) << name;
        EXPECT_EQ(p->FullRegenAtTimeout, c.regen) << name;
        EXPECT_EQ(p->material, nullptr) << "no MatName, no base";
    }
}

// The smaller number goes to min and the larger to max, while reversed remembers the written order
// for At. For "5 2", At(0) is 5, At(1) is 2 and At(0.5) is 5 + (2 - 5) x 0.5 = 3.5.
TEST_F(EffectParams, RangesRunFromTheFirstNumberWrittenToTheSecond) {
    Put("a.eff", File("TParticlesSystemParams", kParticleKeys, {{"EmitVelocity", "5 2"}, {"Size", "\"0.5\" \"1\""}}));
    auto* p = Load<TParticlesSystemParams>("a.eff");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->EmitVelocity.min, 2.0f);
    EXPECT_EQ(p->EmitVelocity.max, 5.0f);
    EXPECT_EQ(p->EmitVelocity.reversed, 1);
    EXPECT_EQ(p->EmitVelocity.At(0.0f), 5.0f);
    EXPECT_EQ(p->EmitVelocity.At(1.0f), 2.0f);
    EXPECT_EQ(p->EmitVelocity.At(0.5f), 3.5f);
    EXPECT_EQ(p->Size.max, 1.0f) << "quoted words";
    // Any other count of numbers: the defaults, with a warning.
    const struct {
        const char* key;
        const char* value;
        float min, max;
    } cases[] = {{"EmitVelocity", "1 2 3", 0.25f, 0.25f}, {"EmitTheta", "45", 0.0f, 0.0f}, {"Size", "x", 0.3f, 0.3f}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "r" + std::to_string(n++) + ".eff";
        Put(name, File("TParticlesSystemParams", kParticleKeys, {{c.key, c.value}}));
        std::string printed;
        auto* q = Load<TParticlesSystemParams>(name, &printed);
        ASSERT_NE(q, nullptr) << c.key;
        // The message joins the key and "Min Max" without a space, as in "EmitVelocityMin Max
        // absent!", and the whole output is compared, so no other line may be printed.
        EXPECT_EQ(printed, std::string("WARNING: ") + c.key + "Min Max absent! Using defaults\n");
        // The keys are C strings, so one side is made a std::string to compare the text and not
        // the pointers. All three branches are members of the same type, and the reference binds
        // to the member itself without a copy.
        const EffectRange& r = std::string(c.key) == "EmitVelocity" ? q->EmitVelocity
                               : std::string(c.key) == "EmitTheta"  ? q->EmitTheta
                                                                    : q->Size;
        EXPECT_EQ(r.min, c.min) << c.key;
        EXPECT_EQ(r.max, c.max) << c.key;
    }
}

// A range with the wrong count of numbers falls back to its defaults, but a range key that is
// missing altogether fails the load, as does a colour without its four numbers. A failed load
// yields no object at all, not a half-filled one.
TEST_F(EffectParams, FailedLoads) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {File("TParticlesSystemParams", kParticleKeys, {{"Color0", "1 1 1"}}), "three numbers of colour"},
        {File("TParticlesSystemParams", kParticleKeys, {{"Wind", ""}}), "a required key missing"},
        {File("TParticlesSystemParams", kParticleKeys, {{"Size", ""}}), "a required range missing"},
        {"[ClassInfo]\nClassName TParticlesSystemParams\n", "no [General]"},
        {File("TAnimatedSpriteParams", kSpriteKeys, {{"ColorPeriod", ""}}), "a sprite key missing"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "bad" + std::to_string(n++) + ".eff";
        Put(name, c.text);
        std::string printed;
        EXPECT_EQ(Get(name.c_str(), &printed), nullptr) << c.why;
        // The warning names FObjSect, the class asked for, and not the class written in the file.
        // It is searched for within the output because the cause may have printed a line of its
        // own before it.
        EXPECT_NE(printed.find("WARNING: object '" + name + "' of class 'FObjSect' not loaded"), std::string::npos)
            << printed;
    }
    // The class a file names must be the loader's own.
    Put("spiral.eff", File("TParticlesSystemParams", kParticleKeys));
    // Get picks the class from the file, so it could never produce this mismatch. Calling Load on
    // an object of a fixed class does, although the spiral reads the same keys.
    TSmokeSpiralParams direct;
    direct.Rename("spiral.eff");
    std::string printed;
    // Starts as true so that the check below fails if Load is never reached.
    bool loaded = true;
    printed = fixtures::Printed([&] { loaded = direct.Load(); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(printed, "INTERNAL ERROR: Class name does not match to TSmokeSpiralParams\n");
    direct.Rename(nullptr);
}

TEST_F(EffectParams, ABaseOfTheClassFillsWhatAFileLeavesOut) {
    PutMaterial("fx/base.mat");
    Put("fx/base.eff", File("TParticlesSystemParams", kParticleKeys, {{"MatName", "base.mat"}}));
    Put("fx/sub/child.eff", File("TParticlesSystemParams", {{"nParticles", "20"}, {"Wind", "9"}}, {},
                                 "BasedOn ../base.eff\n"));
    // The child is loaded before anything has asked for the base, so its own load must bring the
    // base in. The BasedOn path counts from the child's folder: "../base.eff" in fx/sub leads to
    // fx/base.eff.
    auto* child = Load<TParticlesSystemParams>("fx/sub/child.eff");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->nParticles, 20);
    EXPECT_EQ(child->Wind, 9.0f);
    EXPECT_EQ(child->LiveTime, 4.0f);
    EXPECT_EQ(child->EmitVelocity.max, 3.0f);
    EXPECT_EQ(child->Color1, 0x80FF0000u);
    EXPECT_EQ(child->FullRegenAtTimeout, 1) << "optional keys come from the base too";
    auto* base = Load<TParticlesSystemParams>("fx/base.eff");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(child->material, base->material) << "the base's material, shared";
    EXPECT_EQ(base->linkCount, 1) << "the child's load gave its link back";
    // The base and the child each hold the material, hence 2. A load that copied the pointer
    // without adding a link would leave 1 here, and the first of the two to go would take the
    // material from the other.
    EXPECT_EQ(base->material->linkCount, 2) << "one link of each file";

    // A spiral may be based on any particle file; a trail only on a trail;
    // a sprite on a particle file loads as if it had no base.
    Put("fx/trail.eff", File("TSmokeTrailParams", kTrailKeys, {{"LiveTime", ""}}, "BasedOn base.eff\n"));
    std::string printed;
    // The base does hold a LiveTime of 4, so a null result shows that its value was not taken over
    // for a trail.
    EXPECT_EQ(Get("fx/trail.eff", &printed), nullptr);
    EXPECT_NE(printed.find("No element 'LiveTime'"), std::string::npos) << printed;
    Put("fx/sprite.eff", File("TAnimatedSpriteParams", kSpriteKeys, {{"Radius0", ""}}, "BasedOn base.eff\n"));
    EXPECT_EQ(Get("fx/sprite.eff"), nullptr);
    Put("fx/spiral.eff", File("TSmokeSpiralParams", {{"nParticles", "3"}}, {}, "BasedOn base.eff\n"));
    // The file itself holds nothing but nParticles, so the load succeeds only if the particle file
    // is accepted as a base. EmitFrq 10 is the base's number.
    auto* spiral = Load<TSmokeSpiralParams>("fx/spiral.eff");
    ASSERT_NE(spiral, nullptr);
    EXPECT_EQ(spiral->EmitFrq, 10.0f);
}

// The reference back to an object still loading is refused, which ends the recursion. These files
// carry every required key, so they load even though the base is missing; with a key left out they
// would fail.
TEST_F(EffectParams, AFileBasedOnItselfLoadsWithoutABase) {
    Put("self.eff", File("TParticlesSystemParams", kParticleKeys, {}, "BasedOn self.eff\n"));
    std::string printed;
    auto* p = Load<TParticlesSystemParams>("self.eff", &printed);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(printed.find("WARNING: object 'self.eff' refers to itself while it loads"), std::string::npos)
        << printed;
    // Two files based on each other, and a file whose material is itself.
    Put("a.eff", File("TParticlesSystemParams", kParticleKeys, {}, "BasedOn b.eff\n"));
    Put("b.eff", File("TParticlesSystemParams", kParticleKeys, {}, "BasedOn a.eff\n"));
    EXPECT_NE(Get("a.eff"), nullptr);
    // An object cannot be its own material: the reference is dropped and the file still loads,
    // with a null material.
    Put("m.eff", File("TParticlesSystemParams", kParticleKeys, {{"MatName", "m.eff"}}));
    auto* m = Load<TParticlesSystemParams>("m.eff");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->material, nullptr);
}

TEST_F(EffectParams, TrailsReadTheirOwnKeys) {
    // MaxR and EmitFrq are valid particle keys, put here to show that a trail ignores them without
    // failing. Their fields stay 0 and do not take the 7 and the 3.
    Put("t.eff", File("TSmokeTrailParams", kTrailKeys, {{"LandComplanar", "1"}, {"MaxR", "7"}, {"EmitFrq", "3"}}));
    auto* t = Load<TSmokeTrailParams>("t.eff");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->nParticles, 64);
    EXPECT_EQ(t->FinishTime, -1.0f);
    EXPECT_EQ(t->SegmentLen, 5.0f);
    EXPECT_EQ(t->MaxObjectVelocity, 200.0f);
    EXPECT_EQ(t->LandComplanar, 1);
    EXPECT_EQ(t->MaxR, 0.0f) << "not a trail's key";
    EXPECT_EQ(t->EmitFrq, 0.0f);
    // Both numbers lie below their ranges and are raised to the lower ends, 5 to 10 and 0 to 0.01.
    // The output is captured but not compared.
    Put("t2.eff", File("TSmokeTrailParams", kTrailKeys, {{"MaxObjectVelocity", "5"}, {"SegmentLen", "0"}}));
    std::string printed;
    auto* t2 = Load<TSmokeTrailParams>("t2.eff", &printed);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->MaxObjectVelocity, 10.0f);
    EXPECT_EQ(t2->SegmentLen, 0.01f);
    EXPECT_EQ(t2->LandComplanar, 0);
}

TEST_F(EffectParams, SpriteFiles) {
    PutMaterial("s.mat");
    // The range of Angle ends at 360 and is clamped, not wrapped: 400 becomes 360 and not 40.
    Put("s.eff", File("TAnimatedSpriteParams", kSpriteKeys, {{"MatName", "s.mat"}, {"Angle", "400"}}));
    auto* s = Load<TAnimatedSpriteParams>("s.eff");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Radius1, 3.0f);
    EXPECT_EQ(s->Angle, 360.0f);
    EXPECT_EQ(s->AngleSpeed, -90.0f);
    EXPECT_EQ(s->PerspCompensDist, 100.0f);
    EXPECT_EQ(s->Color0, 0xFFFFFFFFu);
    EXPECT_EQ(s->Color1, 0u);
    EXPECT_EQ(s->ColorPeriod, 4);
    EXPECT_NE(s->material, nullptr);
    // A MatName that is no material leaves none.
    Put("s2.eff", File("TAnimatedSpriteParams", kSpriteKeys, {{"MatName", "s.eff"}, {"PerspCompensDist", ""}}));
    // The MatName leads to s.eff, a good file of another class. The sprite still loads, since a
    // material is optional, and the dropped PerspCompensDist reads as 0.
    auto* s2 = Load<TAnimatedSpriteParams>("s2.eff");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->material, nullptr);
    EXPECT_EQ(s2->PerspCompensDist, 0.0f);
}

// A reload fills the existing object again, so pointers to it stay valid. The frame number is
// stored in reloadFrame, and a second call in the same frame returns true without reading, which
// also keeps a base shared by several files from being read once for each of them.
TEST_F(EffectParams, ReloadReadsTheFileAgainOncePerFrame) {
    PutMaterial("m.mat");
    Put("base.eff", File("TParticlesSystemParams", kParticleKeys, {{"MatName", "m.mat"}}));
    Put("r.eff", File("TParticlesSystemParams", {{"nParticles", "10"}}, {}, "BasedOn base.eff\n"));
    auto* r = Load<TParticlesSystemParams>("r.eff");
    auto* base = Load<TParticlesSystemParams>("base.eff");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(base, nullptr);
    // Wind is changed in the base alone and nParticles in the file alone, so the two checks after
    // the reload tell which of the files was read again.
    Put("base.eff", File("TParticlesSystemParams", kParticleKeys, {{"Wind", "50"}, {"MatName", "m.mat"}}));
    Put("r.eff", File("TParticlesSystemParams", {{"nParticles", "11"}}, {}, "BasedOn base.eff\n"));
    RenderManager.frameCounter = 7;
    EXPECT_TRUE(r->ReLoad());
    EXPECT_EQ(r->reloadFrame, 7);
    EXPECT_EQ(r->nParticles, 11);
    EXPECT_EQ(r->Wind, 50.0f) << "the base reloaded with it";
    EXPECT_EQ(base->reloadFrame, 7);
    EXPECT_NE(r->material, nullptr);
    // The same frame: nothing read.
    Put("r.eff", File("TParticlesSystemParams", {{"nParticles", "12"}}, {}, "BasedOn base.eff\n"));
    EXPECT_TRUE(r->ReLoad());
    EXPECT_EQ(r->nParticles, 11);
    // A base that fails to reload fails the reload.
    Put("base.eff", File("TParticlesSystemParams", kParticleKeys, {{"Color0", "1"}}));
    // The counter has to move on, or the call would return true as already done in frame 7 and the
    // broken base would never be read.
    RenderManager.frameCounter = 8;
    std::string printed = fixtures::Printed([&] { EXPECT_FALSE(r->ReLoad()); });
    EXPECT_NE(printed.find("INTERNAL ERROR: Can't reload BasedOn base.eff"), std::string::npos) << printed;
    // The mark must be cleared on the failing path as well; left set, it would make later
    // references to this object look like references to itself.
    EXPECT_EQ(r->loading, 0);
}

}  // namespace
