// The Pentium 4 build through the JVM. The host loads ux7_corep4 instead of
// ux7_core; a few natives of each host class family answer in it as they do
// in ux7_core, whose suites test them in full. (The camera natives, which
// differ between the builds, run in full against ux7_corep4 in this program
// too.)
#include "platform/Qmx.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "RenderNatives.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Each test calls natives by class path, method name and JNI signature, as the host does, and then
// checks the return value together with what testhost collected. An error reaches the host as an
// exception, read with TakeException, or as printed text, read with TakePrintedLines, so a test
// that provokes an error takes it before going on to the next one.
class CoreP4Natives : public RenderNatives {
protected:
    // The handle of a setting's peer, found by name.
    jint SettingHandle(const char* name) {
        jclass cfg = Cls("com/qorvex/ux7/engine/CfgGObj");
        jobject peer = env->CallStaticObjectMethod(
            cfg, Method(cfg, "FindByName", "(Ljava/lang/String;)Ljava/lang/Object;"), env->NewStringUTF(name));
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        // An unknown name gives a null peer, which becomes 0 here; callers rely on 0 meaning that
        // no such setting was found.
        if (!peer) return 0;
        // FindByName is declared to return a plain Object, so the field is looked up on the peer's
        // own runtime class.
        return env->GetIntField(peer, env->GetFieldID(env->GetObjectClass(peer), "handle", "I"));
    }
    jstring Text(const char* text) { return env->NewStringUTF(text); }
};

TEST_F(CoreP4Natives, ObjectsOfTheHostBoundary) {
    EXPECT_EQ(CallInt("com/qorvex/ux7/engine/GObj", "version", "()I"), 0x20000);
    EXPECT_EQ(CallInt("com/qorvex/ux7/engine/GObj", "LinkCount", "(I)I", 0), 0);
}

TEST_F(CoreP4Natives, RenderingStartsAndAFrameRuns) {
    // The two arguments come back in the printed line checked below: 32 as ColourBits and 24 as
    // ZBits.
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    const Lines lines = testhost::TakePrintedLines();
    // Fatal, since the checks below index into the lines and would read past the end of a shorter
    // list.
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "\n*** Looking for Advanced CPU Instructions... \n");
    EXPECT_EQ(lines[6], "ColourBits 32, ABits 8, ZBits 24\n");
    // The counter is compared with its value before the three calls, so frames run earlier in the
    // same process don't matter.
    const int frames = RenderManager.frameCounter;
    EXPECT_EQ(CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I"), 0);
    CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
    CallVoid("com/qorvex/ux7/engine/Renders", "PostRenders", "()V");
    EXPECT_EQ(RenderManager.frameCounter, frames + 1);
}

TEST_F(CoreP4Natives, SettingsAnswerThroughTheirHandles) {
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    const char* ints = "com/qorvex/ux7/engine/CfgIntEngine";
    const jint mip = SettingHandle("TEXMIPFILTER");
    ASSERT_NE(mip, 0);
    EXPECT_EQ(CallInt(ints, "SetState", "(II)I", mip, 3), 3);
    EXPECT_EQ(CallInt(ints, "GetState", "(I)I", mip), 3);
    // State 3 must show up in bits 21 and 22 of the texture flags: 3 << 21 is 0x600000, and
    // shifting back and masking with 3 gives 3 again.
    EXPECT_EQ((static_cast<uint32_t>(CallInt("com/qorvex/ux7/engine/RenderContext", "TexGetFlags", "()I")) >> 21) & 3u,
              3u);
    EXPECT_EQ(SettingHandle("NoSuchSetting"), 0);
    // A number that is no valid handle gives 0 plus an exception. The 0 alone proves nothing, as
    // it could also be a state, so the exception is checked too.
    EXPECT_EQ(CallInt(ints, "GetState", "(I)I", 123456), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: internal pointer to object CfgIntEngine is corrupted");
}

TEST_F(CoreP4Natives, NamedObjectsReportTheirFailuresToTheHost) {
    testhost::TempDir dir;
    // The file exists and can be read; the load fails only because the class it names is not
    // found.
    dir.Write("odd.eff", "[ClassInfo]\nClassName NoSuchClass\n");
    QMX_SetDataRoot(dir.Path().c_str());
    jclass fobj = Cls("com/qorvex/ux7/engine/FObj");
    const jint h = env->CallStaticIntMethod(fobj, Method(fobj, "GetFObj", "(Ljava/lang/String;)I"), Text("odd.eff"));
    EXPECT_EQ(h, 0);
    // The whole list is compared, so the order counts and an extra printed line fails the test
    // too.
    EXPECT_EQ(testhost::TakePrintedLines(),
              (Lines{"INTERNAL ERROR: Class: NoSuchClass from section file odd.eff not found\n",
                     "WARNING: object 'odd.eff' of class 'FObjSect' not created\n"}));
    // The answer is false although the file is there on disk, so a file that yields no object does
    // not count as existing.
    EXPECT_FALSE(env->CallStaticBooleanMethod(fobj, Method(fobj, "Exist", "(Ljava/lang/String;)Z"), Text("odd.eff")));
    QMX_SetDataRoot("");
}

TEST_F(CoreP4Natives, EffectsAndClouds) {
    const char* eff = "com/qorvex/ux7/engine/Eff3D";
    // The name is stored by this call and used only by the later New, whose exception quotes it.
    CallVoid(eff, "initSetParamFileName", "(Ljava/lang/String;)V", Text("no/such.eff"));
    jclass c = Cls(eff);
    EXPECT_EQ(env->CallStaticObjectMethod(c, Method(c, "New", "()Lcom/qorvex/ux7/engine/Eff3D;")), nullptr);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: INTERNAL ERROR: Effect param file 'no/such.eff' NOT loaded\n");
    EXPECT_EQ(CallInt(eff, "PreRender", "(I)I", 77), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object Effect3D is corrupted");
    EXPECT_EQ(CallInt("com/qorvex/ux7/engine/EffClouds", "PreRender", "(I)I", 77), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object Clouds is corrupted");
    testhost::TakePrintedLines();
}

TEST_F(CoreP4Natives, LightsAndTheSun) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    const jint light = CallInt(lp, "New", "()I");
    ASSERT_NE(light, 0);
    // These values are exact in binary floating point and are only stored and read back, so the
    // comparison needs no tolerance.
    CallVoid(lp, "setPos", "(IFFF)V", light, 1.5f, 2.5f, 3.5f);
    jfloatArray pos = Floats({0, 0, 0});
    CallVoid(lp, "getPos", "(I[F)V", light, pos);
    EXPECT_EQ(Read(pos), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    CallVoid(lp, "addToRender", "(I)V", light);
    EXPECT_EQ(LightPoint_RenderCount(), 1);
    // The light is finalized while still listed for rendering, and the count must fall from 1 to
    // 0; otherwise the list would keep a light that is gone.
    CallVoid(lp, "Finalize", "(I)V", light);
    EXPECT_EQ(LightPoint_RenderCount(), 0);
    // Of the nine floats, the fourth, 0.4, is the one that must arrive as sunAmbient.
    CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", 1.0f, 0.0f, 0.0f, 0.4f, 0.7f, 0.9f, 1.0f,
             0.9f, 0.8f);
    EXPECT_EQ(SunState.sunAmbient, 0.4f);
}

TEST_F(CoreP4Natives, MeshesFromTheSample) {
    testhost::TempDir dir;
    std::filesystem::copy(std::filesystem::path(UX7_SOURCE_DIR) / "sample/data/3do", dir / "3do",
                          std::filesystem::copy_options::recursive);
    QMX_SetDataRoot(dir.Path().c_str());
    const char* mesh = "com/qorvex/ux7/engine/Mesh";
    jclass c = Cls(mesh);
    // Load is an instance method and needs a constructed peer, while the calls after it are static
    // and take the returned handle.
    jobject peer = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
    const jint crate = env->CallIntMethod(peer, env->GetMethodID(c, "Load", "(Ljava/lang/String;)I"),
                                          Text("3do/Sample/Crate/crate.sim"));
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_NE(crate, 0);
    EXPECT_EQ(CallInt(mesh, "DetectCollisionPoint", "(I[D[D)I", crate, Doubles({0, 0, 0, 0, 0, 0}),
                      Doubles({0, 0, 0.5})),
              1);
    EXPECT_EQ(CallFloat(mesh, "Scale", "(I)F", 4242), 0.0f);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object Mesh is corrupted");
    // All three arrays are null, yet the exception is about the count of 2049, so the count is
    // checked first.
    CallVoid("com/qorvex/ux7/engine/MeshShared", "RenderArray", "(ZI[I[D[F)V", JNI_FALSE, 2049, nullptr, nullptr,
             nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: r_arr: too many objs");

    // The crate's hierarchy through the HierMesh natives.
    const char* hier = "com/qorvex/ux7/engine/HierMesh";
    jclass hc = Cls(hier);
    jobject hpeer = env->NewObject(hc, env->GetMethodID(hc, "<init>", "()V"));
    const jint boxes = env->CallIntMethod(hpeer, env->GetMethodID(hc, "Load", "(Ljava/lang/String;)I"),
                                          Text("3do/Sample/Crate/crate.him"));
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_NE(boxes, 0);
    EXPECT_EQ(CallInt(hier, "Chunks", "(I)I", boxes), 2);
    EXPECT_EQ(CallInt(hier, "ChunkFindCheck", "(ILjava/lang/String;)I", boxes, Text("lid")), 1);
    // Nothing changes the pose between the two calls, so the value must repeat exactly.
    const jfloat pose = CallFloat(hier, "PoseCRC", "(I)F", boxes);
    EXPECT_EQ(CallFloat(hier, "PoseCRC", "(I)F", boxes), pose);
    // One above a live handle: even a number this close to a valid one must be refused.
    CallInt(hier, "Chunks", "(I)I", boxes + 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object hierMesh is corrupted");

    // Skinned meshes: a creation that fails and a forged handle.
    const char* smesh = "com/qorvex/ux7/engine/SMesh";
    jclass s = Cls(smesh);
    jobject skinned = env->NewObject(s, env->GetMethodID(s, "<init>", "()V"));
    // The returned handle is not checked here; the exception alone shows the failure, and it names
    // the skeleton, not the skin.
    env->CallIntMethod(skinned, env->GetMethodID(s, "Load", "(Ljava/lang/String;Ljava/lang/String;)I"), Text(""),
                       Text("3do/none.msh"));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ERROR: Missing filename of skeleton ''\n");
    CallInt(smesh, "HookNum", "(I)I", 4242);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object SkinedObj is corrupted");
    QMX_SetDataRoot("");
}

}  // namespace
