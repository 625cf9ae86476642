// The natives of RenderContext, Renders and EngineProfile called through a
// real JVM, on the host's off-screen context.
#include "foundation/sys/CpuFeatures.h"
#include "render/manager/RenderManager.h"

#include "RenderNatives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the Java-side natives by class name, method name and signature, then compares what comes
// back through the JVM with the native globals behind it: RenderFlags, RenderManager, FrameStats
// and FrameSseEnabled. Begin comes first in the tests that read the render flags or run frames.
// Arrays are filled with known values beforehand, so a native that writes nothing shows. A refused
// array is told by the text of the exception taken afterwards.
TEST_F(RenderNatives, BeginPrintsItsReportsToTheHost) {
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    const std::vector<std::string> lines = testhost::TakePrintedLines();
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "\n*** Looking for Advanced CPU Instructions... \n");
    EXPECT_EQ(lines[6], "ColourBits 32, ABits 8, ZBits 24\n");
    EXPECT_EQ(lines[7], "\n*** Looking for Render API Extensions ... \n");
    EXPECT_EQ(lines[13], "[x] 'GL_ARB_multitexture' extension - Multitexturing.\n");
    const jint flags = CallInt("com/qorvex/ux7/engine/RenderContext", "TexGetFlags", "()I");
    // jint is signed, so the word is turned back into 32 unsigned bits before it is compared.
    EXPECT_EQ(static_cast<uint32_t>(flags), RenderFlags);
    EXPECT_NE(RenderManager.sliderTexFlags, nullptr);
    CallVoid("com/qorvex/ux7/engine/RenderContext", "End", "()V");
}

TEST_F(RenderNatives, PolygonOffsetGoesThroughTheStateCache) {
    CallVoid("com/qorvex/ux7/engine/RenderContext", "SetPolygonOffset", "(FF)V", 1.5f, 4.0f);
    jfloatArray out = Floats({0, 0});
    CallVoid("com/qorvex/ux7/engine/RenderContext", "GetPolygonOffset", "([F)V", out);
    EXPECT_EQ(Read(out), (std::vector<float>{1.5f, 4.0f}));
    // One element where two are needed: the length is checked before the write, so the 9 has to
    // survive next to the exception.
    jfloatArray shortArray = Floats({9});
    CallVoid("com/qorvex/ux7/engine/RenderContext", "GetPolygonOffset", "([F)V", shortArray);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: RenderContext.GetPolygonOffset: array of 1 elements, 2 needed");
    EXPECT_EQ(Read(shortArray), std::vector<float>{9});
}

TEST_F(RenderNatives, FrameProtocolFromTheHost) {
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    // The second pass shows that a finished frame leaves the state ready for the next one: the SSE
    // flag goes to 1 and back to 0 again, and the counter ends at 2.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I"), 0);
        EXPECT_EQ(FrameSseEnabled, 1);
        CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
        CallVoid("com/qorvex/ux7/engine/Renders", "PostRenders", "()V");
        EXPECT_EQ(FrameSseEnabled, 0);
    }
    EXPECT_EQ(RenderManager.frameCounter, 2);
}

TEST_F(RenderNatives, EngineProfileHandsOverAndZeroesTheCounters) {
    // Eight different values, so that slots copied in the wrong order or twice would show.
    for (int i = 0; i < 8; ++i) FrameStats[i] = 10 + i;
    jintArray out = Ints(std::vector<jint>(8, -1));
    CallVoid("com/qorvex/ux7/engine/EngineProfile", "getLow", "([I)V", out);
    EXPECT_EQ(Read(out), (std::vector<jint>{10, 11, 12, 13, 14, 15, 16, 17}));
    CallVoid("com/qorvex/ux7/engine/EngineProfile", "getLow", "([I)V", out);
    EXPECT_EQ(Read(out), std::vector<jint>(8, 0));
    FrameStats[3] = 5;
    jintArray shortArray = Ints(std::vector<jint>(7, -1));
    CallVoid("com/qorvex/ux7/engine/EngineProfile", "getLow", "([I)V", shortArray);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: EngineProfile.getLow: array of 7 elements, 8 needed");
    EXPECT_EQ(FrameStats[3], 5) << "not read, not zeroed";
}

TEST_F(RenderNatives, RenderSettingsFromTheHost) {
    ForceCard(kNvCard);
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    jclass cfg = Cls("com/qorvex/ux7/engine/CfgGObj");
    // Finds a setting's Java peer by name and gives its native handle. A failed lookup is recorded
    // and gives 0; the early return keeps GetObjectClass from being called on a null peer.
    auto handle = [&](const char* name) {
        jobject peer = env->CallStaticObjectMethod(
            cfg, Method(cfg, "FindByName", "(Ljava/lang/String;)Ljava/lang/Object;"), env->NewStringUTF(name));
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        EXPECT_NE(peer, nullptr) << name;
        if (!peer) return jint(0);
        return env->GetIntField(peer, env->GetFieldID(env->GetObjectClass(peer), "handle", "I"));
    };
    const char* ints = "com/qorvex/ux7/engine/CfgIntEngine";
    const char* flags = "com/qorvex/ux7/engine/CfgFlagsEngine";
    // The mip filter lands in bits 21 and 22 of the render-flag word.
    const jint mip = handle("texmipfilter");
    EXPECT_EQ(CallInt(ints, "SetState", "(II)I", mip, 3), 3);
    auto texFlags = [&] {
        return static_cast<uint32_t>(CallInt("com/qorvex/ux7/engine/RenderContext", "TexGetFlags", "()I"));
    };
    // The field is two bits wide: state 3 is 3 << 21 = 0x600000, and the shift and mask bring it
    // back to 3.
    EXPECT_EQ((texFlags() >> 21) & 3u, 3u);
    // Allowing the extensions brings the card's into the word.
    const jint tex = handle("TexFlags");
    EXPECT_EQ(texFlags() & kRfExtensionBits, 0u);
    // Clearing flag 10 returns the new state, false, and lets in the extension bits, which were
    // all 0 just before.
    EXPECT_FALSE(CallBool(flags, "Set", "(IIZ)Z", tex, 10, JNI_FALSE));
    EXPECT_NE(texFlags() & kRfTexEnvCombine4NV, 0u);
    EXPECT_FALSE(CallBool(flags, "IsEnabledFlag", "(II)Z", tex, 0)) << "no paletted textures on this card";
    // 'Perfect' passed: the shaders' "1.x" is offered, "2.x" never.
    const jint shaders = handle("HardwareShaders");
    EXPECT_EQ(CallInt(ints, "GetStateStatus", "(II)I", shaders, 1), 7);
    // SetState answers with the state in force, not the one asked for: 2 is not offered, so 1
    // comes back.
    EXPECT_EQ(CallInt(ints, "SetState", "(II)I", shaders, 2), 1);
    EXPECT_EQ(CallInt(ints, "GetStateStatus", "(II)I", handle("ShadowsFlags"), 0), 1);
}

}  // namespace
