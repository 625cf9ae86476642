// The natives of Eff3D and of the creating classes through a real JVM: the
// pending set-up, New and its failures, the effect's natives, bad handles and
// short arrays, and Render's swallowed failures.
#include "effects/Effect3D.h"
#include "effects/particles/ParticlesSystem.h"
#include "effects/sprites/AnimatedSprite.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/host/NativeCall.h"
#include "render/manager/RenderManager.h"

#include "EffectFixture.h"
#include "EffectNatives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxtest::EffectNatives;
using Lines = std::vector<std::string>;

constexpr const char* kEff3D = "com/qorvex/ux7/engine/Eff3D";

// MatName has to stay the last line: NewFailures makes its file without a material by cutting the
// text from there to the end.
const char* const kSprite =
    "[ClassInfo]\nClassName TAnimatedSpriteParams\n[General]\nRadius0 1\nRadius1 1\nRadiusPeriod 0\nAngle 0\n"
    "AngleSpeed 0\nColor0 1 1 1 1\nColor1 1 1 1 1\nColorPeriod 0\nMatName spark.mat\n";

// One body serves both particle classes, and cls decides which parameters the file declares.
// LiveTime 3 is the value that TimeFinish is expected to report for the smoke spiral.
std::string ParticleFile(const char* cls) {
    return std::string("[ClassInfo]\nClassName ") + cls +
           "\n[General]\nnParticles 10\nFinishTime -1\nMaxR 0\nPhiN 0\nPsiN 0\nEmitFrq 1\nEmitVelocity 0 0\n"
           "EmitTheta 0 0\nLiveTime 3\nWind 0\nGasResist 0\nVertAccel 0\nSize 1 1\nRnd 0\nColor0 1 1 1 1\n"
           "Color1 1 1 1 1\nMatName spark.mat\n";
}

const char* const kTrail =
    "[ClassInfo]\nClassName TSmokeTrailParams\n[General]\nnParticles 10\nFinishTime -1\nLiveTime 2\nWind 0\n"
    "Size 1 1\nRnd 0\nColor0 1 1 1 1\nColor1 1 1 1 1\nMatName spark.mat\nSegmentLen 5\nMaxObjectVelocity 10\n";

class Eff3DNatives : public EffectNatives {
protected:
    // The material goes next to the effect file, because kSprite names it without a folder. Tests
    // that write further effect files into fx/ rely on the same spark.mat.
    void SetUp() override {
        EffectNatives::SetUp();
        fxtest::PutMaterialFiles(dir, "fx/spark.mat");
        Put("fx/spark.eff", kSprite);
    }
    // Calls the static factory and registers the result for the clean-up in TearDown. After a
    // failure the result is null: HandleOf then returns 0 before it makes any JNI call, Keep
    // ignores the 0, and the exception stays pending for the test to take.
    jobject New() {
        jclass c = Cls(kEff3D);
        jobject effect = env->CallStaticObjectMethod(c, Method(c, "New", "()Lcom/qorvex/ux7/engine/Eff3D;"));
        env->ExceptionCheck();
        Keep(HandleOf(effect));
        return effect;
    }
    // Sets just the file name of the pending set-up. The name outlives the reset that follows a
    // creation, so it stays in force until the next call of Name.
    void Name(const char* name) { CallVoid(kEff3D, "initSetParamFileName", "(Ljava/lang/String;)V", Text(name)); }
};

TEST_F(Eff3DNatives, NewMakesAnEffectFromThePendingSetUp) {
    // Cleared so that the check after the initSet calls can tell whether one of them stored its
    // own env.
    CurEnv = nullptr;
    Name("fx/spark.eff");
    CallVoid(kEff3D, "initSetPos", "(FFF)V", 1.0f, 2.0f, 3.0f);
    CallVoid(kEff3D, "initSetSize", "(F)V", 2.0f);
    CallVoid(kEff3D, "initSetProcessTime", "(F)V", 5.0f);
    // The host's order is kept, but the first and third angles change sign on the way in: 30, 10,
    // 20 is stored as -30, 10, -20.
    CallVoid(kEff3D, "initSetAnglesATK", "(FFF)V", 30.0f, 10.0f, 20.0f);
    CallVoid(kEff3D, "initSetSubType", "(I)V", 4);
    CallVoid(kEff3D, "initSetTypeTimer", "(Z)V", JNI_TRUE);
    CallVoid(kEff3D, "initSetMaterialName", "(Ljava/lang/String;)V", Text("ignored.mat"));
    CallVoid(kEff3D, "initSetBoundBox", "(FFFFFF)V", 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(CurEnv, nullptr) << "the initSet natives keep the stored env";
    EXPECT_EQ(PendingEffect.angles[0], -30.0f);
    EXPECT_EQ(PendingEffect.angles[2], -20.0f);
    // The six floats fill two corners, so the last one, 6, ends up as the third component of boxB.
    EXPECT_EQ(PendingEffect.boxB[2], 6.0f);
    EXPECT_STREQ(PendingEffect.materialName, "ignored.mat");

    jobject effect = New();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(env->IsInstanceOf(effect, Cls("com/qorvex/ux7/engine/EffAnimatedSprite")));
    // The host object carries the engine object only as an int handle; HandleAs turns it back into
    // a typed pointer, and the test can then read the fields directly.
    auto* sprite = HandleAs<TAnimatedSprite>(HandleOf(effect));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->position.y, 2.0f);
    EXPECT_EQ(sprite->angles.x, -30.0f);
    EXPECT_EQ(sprite->angles.y, 10.0f);
    EXPECT_EQ(sprite->size, 2.0f);
    EXPECT_EQ(sprite->lifeTime, 5.0f);
    EXPECT_EQ(sprite->kind, 4);
    EXPECT_EQ(sprite->timerKind, 1);
    EXPECT_EQ(sprite->linkCount, 1) << "the peer holds the only link";
    // The set-up values serve one creation. Size is back at its default of 1, so a later effect
    // does not inherit the 2 given above.
    EXPECT_EQ(PendingEffect.size, 1.0f) << "reset";
    EXPECT_STREQ(PendingEffect.paramFileName, "fx/spark.eff") << "but the file name";
    EXPECT_STREQ(PendingEffect.materialName, "");
    // A second New of the same file shares the parameters.
    jobject again = New();
    // No call of Name comes before this New: it works from the file name that the first New left
    // in the pending set-up.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(HandleAs<TAnimatedSprite>(HandleOf(again))->params, sprite->params);
}

TEST_F(Eff3DNatives, NewFailures) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"fx/none.eff", "java.lang.RuntimeException: INTERNAL ERROR: Effect param file 'fx/none.eff' NOT loaded\n"},
        {"fx/spark.mat", "java.lang.RuntimeException: INTERNAL ERROR: 'fx/spark.mat' NOT effect param file\n"},
    };
    // The two names fail at different stages: none.eff does not exist, while spark.mat exists but
    // describes a material. The order matters, as the checks after the loop expect the second name
    // to be the one still pending.
    for (const auto& c : cases) {
        Name(c.name);
        // A size other than the default makes the reset visible: without it, the 1 expected after
        // the loop would prove nothing.
        CallVoid(kEff3D, "initSetSize", "(F)V", 3.0f);
        EXPECT_EQ(New(), nullptr) << c.name;
        EXPECT_EQ(testhost::TakeException(), c.text);
    }
    EXPECT_EQ(PendingEffect.size, 1.0f) << "reset after a file that makes no effect";
    EXPECT_STREQ(PendingEffect.paramFileName, "fx/spark.mat");
    // A sprite file without a material.
    std::string bare = kSprite;
    // The cut removes the last line and leaves a valid sprite file, so the failure comes from the
    // sprite's construction and not from reading the file.
    bare.erase(bare.find("MatName"));
    Put("fx/bare.eff", bare);
    Name("fx/bare.eff");
    EXPECT_EQ(New(), nullptr);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: INTERNAL ERROR: TAnimatedSprite::TAnimatedSprite - fx/bare.eff contains No "
              "Material\n");
    testhost::TakePrintedLines();
}

TEST_F(Eff3DNatives, TheNativesOfAnEffect) {
    Name("fx/spark.eff");
    // The handle, not the host object, is what these static natives take as their first argument,
    // so one jint serves the whole test.
    const jint h = HandleOf(New());
    auto* e = HandleAs<TEffect3D>(h);
    ASSERT_NE(e, nullptr);
    CallVoid(kEff3D, "SetPos", "(I[F)V", h, Floats({40.0f, 1.0f, 2.0f}));
    EXPECT_EQ(e->position.x, 40.0f);
    CallVoid(kEff3D, "SetAnglesATK", "(I[F)V", h, Floats({30.0f, 10.0f, 20.0f}));
    EXPECT_EQ(e->angles.x, -30.0f);
    EXPECT_EQ(e->angles.z, -20.0f);
    // Position comes first and the angles after it, with the same change of sign as in
    // SetAnglesATK: 5, 6, 7 becomes -5, 6, -7.
    CallVoid(kEff3D, "SetXYZATK", "(IFFFFFF)V", h, 50.0f, 0.0f, 0.0f, 5.0f, 6.0f, 7.0f);
    EXPECT_EQ(e->position.x, 50.0f);
    EXPECT_EQ(e->angles.x, -5.0f);
    EXPECT_EQ(e->angles.y, 6.0f);
    // Short and missing arrays are refused.
    CallVoid(kEff3D, "SetPos", "(I[F)V", h, Floats({1.0f, 2.0f}));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Eff3D.SetPos: array of 2 elements, 3 needed");
    CallVoid(kEff3D, "SetAnglesATK", "(I[F)V", h, static_cast<jfloatArray>(nullptr));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Eff3D.SetAnglesATK: null array");
    // Still the 50 set by SetXYZATK: the refused array of two did not write its 1 into the
    // position before failing.
    EXPECT_EQ(e->position.x, 50.0f);

    EXPECT_EQ(CallInt(kEff3D, "PreRender", "(I)I", h), 0) << "never drawn as it starts";
    RenderManager.frameCounter++;
    EXPECT_EQ(CallInt(kEff3D, "PreRender", "(I)I", h), 1);
    // Pausing works here because the first PreRender has already put the effect into its running
    // state; a new effect would ignore the call.
    CallVoid(kEff3D, "Pause", "(IZ)V", h, JNI_TRUE);
    EXPECT_TRUE(CallBool(kEff3D, "IsPaused", "(I)Z", h));
    CallVoid(kEff3D, "Pause", "(IZ)V", h, JNI_FALSE);
    EXPECT_FALSE(CallBool(kEff3D, "IsPaused", "(I)Z", h));
    CallVoid(kEff3D, "SetIntesity", "(IF)V", h, 3.5f);
    EXPECT_EQ(CallFloat(kEff3D, "GetIntesity", "(I)F", h), 3.5f) << "not clamped";
    // No process time was set, so the life is the default -1, which means unlimited.
    EXPECT_EQ(CallFloat(kEff3D, "TimeLife", "(I)F", h), -1.0f);
    // A plain sprite answers 0, unlike a particle system, which answers with its LiveTime.
    EXPECT_EQ(CallFloat(kEff3D, "TimeFinish", "(I)F", h), 0.0f);
    EXPECT_FALSE(CallBool(kEff3D, "IsTimeReal", "(I)Z", h));
    CallVoid(kEff3D, "Render", "(I)V", h);
    // Render has queued the sprite in the manager's list instead of drawing it. TearDown empties
    // that list after deleting the objects.
    EXPECT_EQ(RenderManager.sprites.count, 1) << "a blending layer waits for the flush";
    CallVoid(kEff3D, "Finish", "(I)V", h);
    EXPECT_EQ(e->state, kEffectFinished);
    // After these calls the stored env is the caller's, whereas the initSet natives leave it as
    // they find it.
    EXPECT_EQ(CurEnv, env);
}

// A refused call throws and still returns a zero value of its type: 0, false or 0.0. The exception
// has to be taken after each call, since a pending one would disturb the JNI calls that follow.
TEST_F(Eff3DNatives, BadHandlesAreRefused) {
    const jint bad = 123456;
    const std::string text = "java.lang.RuntimeException: internal pointer to object Effect3D is corrupted";
    EXPECT_EQ(CallInt(kEff3D, "PreRender", "(I)I", bad), 0);
    EXPECT_EQ(testhost::TakeException(), text);
    CallVoid(kEff3D, "Render", "(I)V", bad);
    EXPECT_EQ(testhost::TakeException(), text);
    CallVoid(kEff3D, "SetPos", "(I[F)V", bad, Floats({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(testhost::TakeException(), text);
    EXPECT_FALSE(CallBool(kEff3D, "IsPaused", "(I)Z", bad));
    EXPECT_EQ(testhost::TakeException(), text);
    EXPECT_EQ(CallFloat(kEff3D, "GetIntesity", "(I)F", bad), 0.0f);
    EXPECT_EQ(testhost::TakeException(), text);
    EXPECT_EQ(CallFloat(kEff3D, "TimeFinish", "(I)F", bad), 0.0f);
    EXPECT_EQ(testhost::TakeException(), text);
    // Handle 0, which HandleOf gives for a missing peer, is refused with the same text as a wrong
    // number.
    CallVoid(kEff3D, "Finish", "(I)V", 0);
    EXPECT_EQ(testhost::TakeException(), text);
    // A handle of another class fails the same way.
    jclass fobj = Cls("com/qorvex/ux7/engine/FObj");
    // This handle belongs to a live engine object, so the refusal below must come from the check
    // of its class, not from a failed lookup.
    const jint material =
        env->CallStaticIntMethod(fobj, Method(fobj, "GetFObj", "(Ljava/lang/String;)I"), Text("fx/spark.mat"));
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(material, 0);
    // The material was made through the host and has no other owner in the test; left behind, it
    // would fail TearDown's count of remaining objects.
    Keep(material);
    CallVoid(kEff3D, "Pause", "(IZ)V", material, JNI_TRUE);
    EXPECT_EQ(testhost::TakeException(), text);
}

// An effect whose drawing fails.
class FailingEffect : public TEffect3D {
public:
    // An int is thrown, not a std::exception, so a handler for std::exception alone would let it
    // through.
    void Render() override { throw 3; }
    // Prints a line of its own, which lets the test see that the Render native calls DebugPrint
    // after its warning.
    void DebugPrint(const char* text) override { ErrMessage("debug (%s)", text); }
};

TEST_F(Eff3DNatives, RenderSwallowsFailuresOfTheDrawing) {
    // The effect is made in C++ without a host object; its handle alone is enough for the native
    // to find it and for TearDown to delete it.
    const jint h = Keep((new FailingEffect)->Handle());
    CallVoid(kEff3D, "Render", "(I)V", h);
    // The C++ exception has to end inside the native: it must not unwind into the JVM, and it is
    // not turned into a Java exception either.
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(testhost::TakePrintedLines(), (Lines{"WARNING: Exception in eff->Render()\n", "debug ()\n"}));
}

TEST_F(Eff3DNatives, TheCreatingNativesBindTheirHostObject) {
    Put("fx/p.eff", ParticleFile("TParticlesSystemParams"));
    Put("fx/s.eff", ParticleFile("TSmokeSpiralParams"));
    Put("fx/t.eff", kTrail);
    // Pairs each host class with a file of the matching parameter class and the kind its
    // constructor must set. The set-up's subType is left at its default here.
    const struct {
        const char* cls;
        const char* file;
        int kind;
    } cases[] = {{"com/qorvex/ux7/engine/EffAnimatedSprite", "fx/spark.eff", 0},
                 {"com/qorvex/ux7/engine/EffParticles", "fx/p.eff", 6},
                 {"com/qorvex/ux7/engine/EffSmokeSpiral", "fx/s.eff", 1},
                 {"com/qorvex/ux7/engine/EffSmokeTrail", "fx/t.eff", 3}};
    jclass gobj = Cls("com/qorvex/ux7/engine/GObj");
    for (const auto& c : cases) {
        Name(c.file);
        CallVoid(kEff3D, "initSetSize", "(F)V", 2.0f);
        // Creation runs the other way round than with New: the host constructor calls the native,
        // which makes the engine object and stores its handle in the peer.
        jobject peer = Create(c.cls);
        ASSERT_NE(peer, nullptr) << c.cls << testhost::TakeException();
        const jint h = HandleOf(peer);
        auto* e = HandleAs<TEffect3D>(h);
        ASSERT_NE(e, nullptr) << c.cls;
        EXPECT_EQ(e->kind, c.kind) << c.cls;
        EXPECT_EQ(e->size, 2.0f);
        EXPECT_EQ(PendingEffect.size, 1.0f) << "reset";
        // Checks the link back from engine to host: the handle must lead to the very same Java
        // object, not to another wrapper around it.
        jobject bound = env->CallStaticObjectMethod(gobj, Method(gobj, "getJavaObject", "(I)Ljava/lang/Object;"), h);
        ASSERT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(env->IsSameObject(bound, peer)) << c.cls;
        EXPECT_STREQ(e->GetJavaClassRec()->classPath, c.cls);
    }
    Name("fx/s.eff");
    EXPECT_EQ(CallFloat(kEff3D, "TimeFinish", "(I)F", HandleOf(Create("com/qorvex/ux7/engine/EffSmokeSpiral"))), 3.0f)
        << "a particle system's LiveTime";
    // A failed creation leaves the host a handle of 0 and the reason.
    Name("fx/spark.eff");
    jclass trail = Cls("com/qorvex/ux7/engine/EffSmokeTrail");
    // Calls the constructor directly, with a sprite file pending for a smoke trail. The parameters
    // load but are of the wrong class, so the constructor throws and NewObject returns null.
    jobject failed = env->NewObject(trail, env->GetMethodID(trail, "<init>", "()V"));
    env->ExceptionCheck();
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: INTERNAL ERROR: TSmokeTrail::TSmokeTrail can't get parameters from "
              "fx/spark.eff\n");
    testhost::TakePrintedLines();
}

}  // namespace
