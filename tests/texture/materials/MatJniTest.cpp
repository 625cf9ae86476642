// The natives of Mat called through a real JVM, on the host's off-screen
// context: bad handles and short arrays, every parameter code and the
// texture utilities.
#include "foundation/host/NativeCall.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/AnimatedTexture.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"
#include "TextureFixtures.h"
#include "TextureNatives.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;

// Drives the static natives of Mat through JNI and checks both what the host sees (results,
// arrays, exceptions) and what changed in the engine object behind the handle. A handle is an int
// that stands for a linked engine object. Most parameter calls act on the layer last chosen with
// SetLayer, which the material itself remembers, so the order of calls matters in nearly every
// test. A failing native gives a neutral value and leaves an exception pending, which the test
// takes before it goes on.
constexpr const char* kMat = "com/qorvex/ux7/engine/Mat";

// Gives each test a material with layers 0 and 2 and keeps the handles it was given, so that the
// links can be handed back at the end.
class MatNatives : public TextureNatives {
protected:
    void SetUp() override {
        TextureNatives::SetUp();
        // The images all differ in size, so a width and height tell which texture answered.
        Put("d/t.tga", fixtures::TgaOf(2, 2, 3, fixtures::Ramp(4, 3)));
        Put("d/u.tga", fixtures::TgaOf(3, 1, 3, fixtures::Ramp(3, 3)));
        Put("d/f0.tga", fixtures::TgaOf(4, 2, 3, Bytes(24, 1)));
        Put("d/f1.tga", fixtures::TgaOf(1, 1, 3, Bytes(3, 2)));
        Put("d/l.txl", "[ClassInfo]\nClassName TAnimatedTextureList\n[General]\nnFrames 2\nTime 4\nLoop 1\n"
                       "[Images]\nf0.tga\nf1.tga\n");
        // Layer 1 is left out on purpose: it serves as the missing layer. Layer 0 holds a plain
        // texture seen up to 100, layer 2 an animated list.
        Put("d/m.mat", "[ClassInfo]\nClassName TMaterial\n[LightParams]\nAmbient 0.5\n"
                       "[Layer0]\nTextureName t.tga\ntfBlend 1\nVisibleDistanceFar 100\n"
                       "[Layer2]\nTextureName l.txl\n");
        material = Object("d/m.mat");
        // A fatal failure here makes googletest skip the test body, while TearDown still runs and
        // unlinks what was loaded.
        ASSERT_NE(material, 0);
    }
    void TearDown() override {
        // Every link has to go before the objects are counted, and before the base closes down
        // what the calls run on. An object still listed afterwards means that some native kept or
        // lost a link.
        for (jint handle : handles) CallVoid("com/qorvex/ux7/engine/GObj", "Unlink", "(I)V", handle);
        EXPECT_EQ(fixtures::ListedObjects(), 0);
        TextureNatives::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) { dir.Write(name, bytes); }
    // FObj.GetFObj: the host's link, dropped at the end.
    jint Object(const char* name) {
        const jint handle = CallInt("com/qorvex/ux7/engine/FObj", "GetFObj", "(Ljava/lang/String;)I", Text(name));
        // A handle of 0 carries no link. Asking for the same file twice records two links, and
        // both are dropped.
        if (handle) handles.push_back(handle);
        return handle;
    }
    jstring Text(const char* text) { return env->NewStringUTF(text); }
    // Reaches the engine object directly, to check state that the natives do not show.
    TMaterial* Material() { return HandleAs<TMaterial>(material); }
    // Takes the pending exception and clears it, giving an empty text if there is none. It has to
    // come before the next ordinary JNI call, since few of those are allowed while an exception is
    // pending.
    std::string Exception() { return testhost::TakeException(); }
    static std::string Runtime(const std::string& text) { return "java.lang.RuntimeException: " + text; }

    template <class... A>
    jobject CallObject(const char* name, const char* signature, A... args) {
        jclass c = Cls(kMat);
        jobject result = env->CallStaticObjectMethod(c, Method(c, name, signature), args...);
        // Only looks whether something was thrown and doesn't clear it, so Exception() can still
        // take it.
        env->ExceptionCheck();
        return result;
    }
    std::string GetName(jint handle) {
        auto text = static_cast<jstring>(CallObject("Get", "(IC)Ljava/lang/String;", handle, jchar(0)));
        // Null comes back both for a texture without a name and for a failed call; the exception
        // tells the two apart.
        if (!text) return "(null)";
        const char* chars = env->GetStringUTFChars(text, nullptr);
        // The characters belong to the JVM until they are released, so they are copied first.
        std::string copy = chars;
        env->ReleaseStringUTFChars(text, chars);
        return copy;
    }
    // Mat overloads Get and Set by the type of the code: byte for floats, int for ints, short for
    // booleans, char for names. The signature picks the overload, so the same number means
    // something else in each.
    float GetF(jint code) { return CallFloat(kMat, "Get", "(IB)F", material, jbyte(code)); }
    float SetF(jint code, float value) { return CallFloat(kMat, "Set", "(IBF)F", material, jbyte(code), value); }
    jint GetI(jint code) { return CallInt(kMat, "Get", "(II)I", material, code); }
    jint SetI(jint code, jint value) { return CallInt(kMat, "Set", "(III)I", material, code, value); }
    void SetLayer(jint layer) { CallVoid(kMat, "SetLayer", "(II)V", material, layer); }

    std::vector<jint> handles;
    jint material = 0;
};

TEST_F(MatNatives, HandlesThatAreNoMaterial) {
    // A live object of another class, which a mere check for null would let through.
    const jint texture = Object("d/u.tga");
    ASSERT_NE(texture, 0);
    const std::string corrupted = Runtime("internal pointer to object TMaterial is corrupted");
    // No object, an object of the wrong class and a number that was never handed out must all fail
    // alike, with the same message.
    for (jint handle : {jint(0), texture, jint(0x7fff1234)}) {
        EXPECT_FALSE(CallBool(kMat, "IsValidLayer", "(II)Z", handle, 0));
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kMat, "SetLayer", "(II)V", handle, 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kMat, "PreRender", "(IFFFF)I", handle, 0.0f, 0.0f, 0.0f, 1.0f), 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kMat, "PreRender", "(I)I", handle), 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallFloat(kMat, "Get", "(IB)F", handle, jbyte(20)), 0.0f);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kMat, "Set", "(III)I", handle, 0, 5), 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_FALSE(CallBool(kMat, "Get", "(IS)Z", handle, jshort(0)));
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(GetName(handle), "(null)");
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kMat, "UpdateImage", "(IIII[B)V", handle, 1, 1, 3, env->NewByteArray(3));
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kMat, "GrabFromScreen", "(IIIII)V", handle, 0, 0, 1, 1);
        EXPECT_EQ(Exception(), corrupted);
    }
}

TEST_F(MatNatives, PeersOfMaterialsAndTextures) {
    // A material's peer is a Mat, a texture's an FObj, each with its handle.
    const jint texture = Object("d/u.tga");
    jclass gobj = Cls("com/qorvex/ux7/engine/GObj");
    jmethodID peerOf = Method(gobj, "getJavaObject", "(I)Ljava/lang/Object;");
    for (const auto& c : {std::pair<jint, const char*>{material, "com/qorvex/ux7/engine/Mat"},
                          std::pair<jint, const char*>{texture, "com/qorvex/ux7/engine/FObj"}}) {
        jobject peer = env->CallStaticObjectMethod(gobj, peerOf, c.first);
        ASSERT_EQ(Exception(), "");
        ASSERT_NE(peer, nullptr) << c.second;
        EXPECT_TRUE(env->IsInstanceOf(peer, Cls(c.second))) << c.second;
        // The peer must lead back to the very handle it was asked for.
        EXPECT_EQ(env->GetIntField(peer, env->GetFieldID(Cls(c.second), "handle", "I")), c.first);
        // The peer's link goes as the host collects it.
        CallVoid("com/qorvex/ux7/engine/GObj", "Finalize", "(I)V", c.first);
    }
    // Follows the Finalize calls and comes before TearDown, which expects no object to be left.
    CallVoid("com/qorvex/ux7/engine/GObj", "DeleteCppObjects", "()V");
}

TEST_F(MatNatives, CopiesSavedWithCrLfOrAByteOrderMarkLoadAsTheFile) {
    const std::string lf = "[ClassInfo]\nClassName TMaterial\n[LightParams]\nAmbient 0.25\n[Layer0]\nTextureName t.tga\n";
    std::string crlf;
    // Only the line ends change, so any difference in the result comes from them.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The UTF-8 byte order mark. It stands directly before the first section header, which must
    // still be recognised.
    const std::string mark = "\xEF\xBB\xBF";
    // Throws away earlier lines, so that the check at the end sees only what these loads print.
    testhost::TakePrintedLines();
    const std::pair<const char*, std::string> copies[] = {
        {"d/lf.mat", lf}, {"d/crlf.mat", crlf}, {"d/mark_lf.mat", mark + lf}, {"d/mark_crlf.mat", mark + crlf}};
    for (const auto& copy : copies) {
        Put(copy.first, copy.second);
        const jint handle = Object(copy.first);
        ASSERT_NE(handle, 0) << copy.first;
        // 0.25 differs from the 0.5 of the fixture's material, so the value must come from this
        // copy.
        EXPECT_EQ(CallFloat(kMat, "Get", "(IB)F", handle, jbyte(20)), 0.25f) << copy.first;
        EXPECT_TRUE(CallBool(kMat, "IsValidLayer", "(II)Z", handle, 0)) << copy.first;
    }
    EXPECT_EQ(testhost::TakePrintedLines(), std::vector<std::string>{});
}

TEST_F(MatNatives, LayersAndTheirSelection) {
    EXPECT_TRUE(CallBool(kMat, "IsValidLayer", "(II)Z", material, 0));
    EXPECT_FALSE(CallBool(kMat, "IsValidLayer", "(II)Z", material, 1));
    EXPECT_TRUE(CallBool(kMat, "IsValidLayer", "(II)Z", material, 2));
    EXPECT_TRUE(CallBool(kMat, "IsValidLayer", "(II)Z", material, 34)) << "34 answers as 2";
    // The index wraps at 32 in this query: 33 stands for 1, which is missing, and 34 for 2.
    EXPECT_FALSE(CallBool(kMat, "IsValidLayer", "(II)Z", material, 33));
    SetLayer(2);
    EXPECT_EQ(Material()->selectedLayer, Material()->layers[2]);
    SetLayer(1);
    EXPECT_EQ(Exception(), Runtime("In material d/m.mat layer 1 not valid"));
    // A failed choice also drops the earlier one, so later calls report a missing layer instead of
    // changing layer 2.
    EXPECT_EQ(Material()->selectedLayer, nullptr);
    SetLayer(-1);
    EXPECT_EQ(Exception(), Runtime("In material d/m.mat layer -1 not valid"));
}

TEST_F(MatNatives, FloatCodes) {
    // Light parameters need no layer; layer codes do; a bad code is reported first.
    EXPECT_EQ(GetF(20), 0.5f);
    // Code 0 belongs to a layer and none is chosen yet, so the value is only the neutral 0.
    EXPECT_EQ(GetF(0), 0.0f);
    EXPECT_EQ(Exception(), Runtime("In material d/m.mat layer not set"));
    // Still without a layer, yet the code is what gets reported.
    for (int bad : {15, 19, 25, -1}) {
        EXPECT_EQ(GetF(bad), 0.0f);
        EXPECT_EQ(Exception(), Runtime("Bad operation in acces object d/m.mat")) << bad;
    }
    // Set answers with the value it replaced, here the default of 1.
    EXPECT_EQ(SetF(21, 1.75f), 1.0f);
    EXPECT_EQ(Material()->diffuse, 1.75f);
    EXPECT_EQ(SetF(23, 64.0f), 1.0f);

    SetLayer(0);
    EXPECT_EQ(GetF(1), 100.0f);
    EXPECT_EQ(SetF(1, 50.0f), 100.0f);
    EXPECT_EQ(GetF(2), 2.0f);
    EXPECT_EQ(GetF(3), 2.0f);
    // Width and height can only be read; setting one is refused as a bad code.
    EXPECT_EQ(SetF(2, 5.0f), 0.0f);
    EXPECT_EQ(Exception(), Runtime("Bad operation in acces object d/m.mat"));
    EXPECT_EQ(GetF(5), 0.0f) << "a plain texture has no time";
    EXPECT_EQ(SetF(4, 0.5f), 0.0f);
    EXPECT_EQ(Material()->layers[0]->frame, 0.5f);

    // Colour bytes: clamped, times 255, truncated.
    EXPECT_FLOAT_EQ(SetF(7, 1.5f), 1.0f);
    EXPECT_EQ(Material()->layers[0]->colorScale & 0xffu, 255u);
    // The result is the old byte turned back into a float, 255 / 255. The new one is 0.5 * 255 =
    // 127.5, cut to 127 or 0x7F in the lowest byte.
    EXPECT_FLOAT_EQ(SetF(7, 0.5f), 1.0f);
    EXPECT_EQ(Material()->layers[0]->colorScale, 0xFFFFFF7Fu);
    EXPECT_EQ(GetF(7), 127.0f * (1.0f / 255.0f));
    // Code 10 is the highest byte; -3 is held to 0 and the other three bytes stay.
    EXPECT_FLOAT_EQ(SetF(10, -3.0f), 1.0f);
    EXPECT_EQ(Material()->layers[0]->colorScale, 0x00FFFF7Fu);

    // Coordinate scales keep the identity flag true to them.
    EXPECT_TRUE(GetI(0) & static_cast<jint>(tfIdentityCoords));
    EXPECT_EQ(SetF(13, 2.0f), 1.0f);
    EXPECT_FALSE(GetI(0) & static_cast<jint>(tfIdentityCoords));
    // Code 13 is neutral at 1 and code 11 at 0. With both there the flag comes back, and 0.25 for
    // code 12 takes it away again.
    SetF(13, 1.0f);
    SetF(11, 0.0f);
    EXPECT_TRUE(GetI(0) & static_cast<jint>(tfIdentityCoords));
    SetF(12, 0.25f);
    EXPECT_FALSE(GetI(0) & static_cast<jint>(tfIdentityCoords));

    // An animated list: its first frame's size, its time and rate.
    SetLayer(2);
    // f0.tga is 4 x 2, while f1.tga is 1 x 1.
    EXPECT_EQ(GetF(2), 4.0f);
    EXPECT_EQ(GetF(3), 2.0f);
    EXPECT_EQ(GetF(5), 4.0f);
    // Loading derived the rate as 1 / 4 from the time. After that the two are independent, so a
    // new time of 8 does not make it 0.125.
    EXPECT_EQ(GetF(6), 0.25f);
    EXPECT_EQ(SetF(5, 8.0f), 4.0f);
    EXPECT_EQ(GetF(6), 0.25f) << "the rate stays until set";
    EXPECT_EQ(SetF(6, 2.0f), 0.25f);
    EXPECT_EQ(GetF(6), 2.0f);
}

// The frame, the rate that moves it, the colour bytes and the specular power
// become ints: a value that is not a finite number (NaN only, for a colour
// byte) leaves the parameter as it was and gives it back; a finite one is
// stored, and held to the ints or the floats where it is used.
TEST_F(MatNatives, FloatCodesThatBecomeIntsKeepTheirValueForOnesThatAreNotFinite) {
    SetLayer(2);
    TMaterial* m = Material();
    MaterialLayer* list = m->layers[2];
    SetF(4, 0.5f);
    SetF(7, 0.5f);
    testhost::TakePrintedLines();
    // The rows run in order and build on each other: for code 7 infinity stores 1, minus infinity
    // stores 0, and the last NaN then finds 0 and keeps it.
    const struct {
        int code;
        float value;
        float stored;  // what Get answers afterwards
    } cases[] = {
        {4, std::nanf(""), 0.5f},         {4, HUGE_VALF, 0.5f},         {4, -HUGE_VALF, 0.5f},
        {6, std::nanf(""), 0.25f},        {6, HUGE_VALF, 0.25f},        {23, std::nanf(""), 1.0f},
        {23, -HUGE_VALF, 1.0f},           {7, std::nanf(""), 127.0f / 255.0f},
        {7, HUGE_VALF, 1.0f},             {7, -HUGE_VALF, 0.0f},        {7, std::nanf(""), 0.0f},
        {23, 3e38f, 3e38f},               {6, 3e38f, 3e38f},
    };
    for (const auto& c : cases) {
        const float before = GetF(c.code);
        // The old value comes back whether or not the new one was taken, so the result alone does
        // not show a refusal.
        EXPECT_EQ(SetF(c.code, c.value), before) << c.code << " " << c.value;
        EXPECT_FLOAT_EQ(GetF(c.code), c.stored) << c.code << " " << c.value;
    }
    EXPECT_EQ(Exception(), "");
    // Several values were refused above, but the warning may not repeat for each of them.
    ExpectNonFiniteWarningAtMostOnce("Mat.Set(IBF)");

    MaterialLightParams light{};
    m->GetLightParams(&light);
    // The stored float stays 3e38; only its use as an int is held to the range. A plain cast of
    // such a value is undefined in C++.
    EXPECT_EQ(light.specularPow, INT_MAX);
    SetF(23, -3e38f);
    m->GetLightParams(&light);
    EXPECT_EQ(light.specularPow, INT_MIN);

    // The frame that the rate of 3e38 per second moves is held at the
    // largest float, and the list still has a frame for it.
    const int64_t time = QMX_GetCurrentGameTime();
    QMX_SetGameTime(1000);
    // Sets the starting stamp, so that each step below covers exactly 2 seconds.
    m->UpdateAnimation();
    for (int64_t t : {3000, 5000}) {
        QMX_SetGameTime(t);
        EXPECT_EQ(m->UpdateAnimation(), 1);
        // Two seconds at 3e38 add 6e38, more than a float can hold, and without the limit the
        // frame would become infinite.
        EXPECT_EQ(list->frame, FLT_MAX) << t;
    }
    auto* frames = dynamic_cast<TAnimatedTextureList*>(list->texture);
    ASSERT_NE(frames, nullptr);
    // The largest float is a whole number, so its fraction is 0 and the loop shows its first
    // frame.
    EXPECT_EQ(frames->FrameAt(list->frame), frames->frames[0]);
    QMX_SetGameTime(time);
}

TEST_F(MatNatives, IntAndBooleanCodes) {
    // Without a layer every int and boolean code reports the missing layer first.
    EXPECT_EQ(GetI(7), 0);
    EXPECT_EQ(Exception(), Runtime("In material d/m.mat layer not set"));
    EXPECT_FALSE(CallBool(kMat, "Get", "(IS)Z", material, jshort(3)));
    EXPECT_EQ(Exception(), Runtime("In material d/m.mat layer not set"));

    SetLayer(0);
    EXPECT_EQ(GetI(0), static_cast<jint>(tfBlend | tfIdentityCoords));
    // The new flags replace the old ones as a whole, and the old ones are returned.
    EXPECT_EQ(SetI(0, 0x44), static_cast<jint>(tfBlend | tfIdentityCoords));
    EXPECT_EQ(GetI(0), 0x44);
    EXPECT_EQ(GetI(1), kTexKindRGB);
    // Code 1 adds bits and leaves the texture's kind in place. Unlike code 0 it answers 0 and not
    // the earlier value.
    EXPECT_EQ(SetI(1, 0x800010), 0);
    EXPECT_EQ(GetI(1), kTexKindRGB | 0x10) << "never the grey bit";
    // A plain texture reports 0 frames; the list in layer 2 reports its 2 below.
    EXPECT_EQ(GetI(2), 0);
    EXPECT_EQ(SetI(2, 1), 0);
    EXPECT_EQ(Exception(), Runtime("Bad operation in acces object d/m.mat"));
    EXPECT_EQ(GetI(3), 0);
    EXPECT_EQ(Exception(), Runtime("Bad operation in acces object d/m.mat"));
    SetLayer(2);
    EXPECT_EQ(GetI(2), 2);

    // Disabling a layer: PreRender no longer counts it.
    SetLayer(0);
    EXPECT_TRUE(CallBool(kMat, "Get", "(IS)Z", material, jshort(0)));
    EXPECT_TRUE(CallBool(kMat, "Set", "(ISZ)Z", material, jshort(0), JNI_FALSE));
    EXPECT_FALSE(CallBool(kMat, "Get", "(IS)Z", material, jshort(0)));
    // Layer 2 is still visible, so the result stays 1 and only bit 2, value 4, is set.
    EXPECT_EQ(CallInt(kMat, "PreRender", "(I)I", material), 1);
    EXPECT_EQ(Material()->visibleLayers, 4u);
    EXPECT_FALSE(CallBool(kMat, "Set", "(ISZ)Z", material, jshort(1), JNI_TRUE));
    EXPECT_EQ(Exception(), Runtime("Bad operation in acces object d/m.mat"));
}

TEST_F(MatNatives, PreRenderAtAPosition) {
    // With the camera at the origin the distance is simply the length of the position.
    PlaceCamera({0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    // Layer 0 up to 100, layer 2 up to 10000.
    EXPECT_EQ(CallInt(kMat, "PreRender", "(IFFFF)I", material, 50.0f, 0.0f, 0.0f, 1.0f), 1);
    // One bit for each visible layer: 1 for layer 0 plus 4 for layer 2.
    EXPECT_EQ(Material()->visibleLayers, 5u);
    EXPECT_EQ(CallInt(kMat, "PreRender", "(IFFFF)I", material, 0.0f, 3000.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(Material()->visibleLayers, 4u);
    // Beyond both limits no layer is left, and the call says that there is nothing to draw.
    EXPECT_EQ(CallInt(kMat, "PreRender", "(IFFFF)I", material, 0.0f, 0.0f, 20000.0f, 1.0f), 0);
}

TEST_F(MatNatives, TexturesByName) {
    SetLayer(0);
    EXPECT_EQ(GetName(material), "d/t.tga");
    EXPECT_EQ(CallInt(kMat, "Set", "(ICLjava/lang/String;)I", material, jchar(0), Text("d/u.tga")), 0);
    EXPECT_EQ(GetName(material), "d/u.tga");
    auto* t = dynamic_cast<TTexture2D*>(Material()->layers[0]->texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->layerFlags, tfBlend | tfIdentityCoords) << "made with the layer's flags";
    // The flags are handed to the loader through a global. It must be 0 again, or the next texture
    // loaded would take them over.
    EXPECT_EQ(PendingTexFlags, 0u);
    // A name that does not load leaves the layer as it was.
    CallInt(kMat, "Set", "(ICLjava/lang/String;)I", material, jchar(0), Text("d/none.tga"));
    EXPECT_EQ(GetName(material), "d/u.tga");
    EXPECT_EQ(Exception(), "");
    // This name does load, but as a material, so it can't become a layer's texture. TearDown also
    // notices if the link taken for the attempt is kept.
    CallInt(kMat, "Set", "(ICLjava/lang/String;)I", material, jchar(0), Text("d/m.mat"));
    EXPECT_EQ(GetName(material), "d/u.tga");
    CallInt(kMat, "Set", "(ICLjava/lang/String;)I", material, jchar(1), Text("d/t.tga"));
    EXPECT_EQ(Exception(), Runtime("Bad operation in acces object d/m.mat"));
}

TEST_F(MatNatives, UpdateImage) {
    // 2 x 2 texels of 3 bytes, exactly what the calls below need.
    jbyteArray pixels = env->NewByteArray(12);
    // The missing layer is reported although the size and the array are right.
    CallVoid(kMat, "UpdateImage", "(IIII[B)V", material, 2, 2, kTexKindRGB, pixels);
    EXPECT_EQ(Exception(), Runtime("In material d/m.mat layer not set"));
    SetLayer(0);
    jbyteArray shortPixels = env->NewByteArray(11);
    CallVoid(kMat, "UpdateImage", "(IIII[B)V", material, 2, 2, kTexKindRGB, shortPixels);
    EXPECT_EQ(Exception(), Runtime("Mat.UpdateImage: array of 11 elements, 12 needed"));
    // The short array is refused before anything changes, so the layer still has its file's
    // texture.
    EXPECT_EQ(GetName(material), "d/t.tga");

    const jbyte values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    env->SetByteArrayRegion(pixels, 0, 12, values);
    CallVoid(kMat, "UpdateImage", "(IIII[B)V", material, 2, 2, kTexKindRGB, pixels);
    EXPECT_EQ(Exception(), "");
    auto* t = dynamic_cast<TTexture2D*>(Material()->layers[0]->texture);
    ASSERT_NE(t, nullptr);
    // The picture goes into a new texture without a name instead of overwriting the one from the
    // file, which other layers may share by name.
    EXPECT_EQ(t->Name(), nullptr);
    // The layer holds the only link, so replacing the texture again frees it.
    EXPECT_EQ(t->linkCount, 1);
    EXPECT_EQ(t->layerFlags, tfBlend | tfIdentityCoords);
    EXPECT_EQ(fixtures::ReadLevel(t->glName, 0, GL_RGB), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(GetName(material), "(null)");
    EXPECT_FALSE(FObj::Exist("d/t.tga")) << "the file's texture lost its last link";

    // A kind that has no upload reaches the host as the engine's error.
    CallVoid(kMat, "UpdateImage", "(IIII[B)V", material, 2, 2, 9, pixels);
    EXPECT_EQ(Exception(), Runtime("INTERNAL ERROR: Texture2D: pix sz\n"));
    CallVoid(kMat, "UpdateImage", "(IIII[B)V", material, 0, 2, kTexKindRGB, pixels);
    EXPECT_EQ(Exception(), Runtime("Mat.UpdateImage: size 0 x 2"));
}

TEST_F(MatNatives, GrabFromScreen) {
    // A single known colour makes every grabbed texel predictable.
    gl.ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // No layer was chosen: the grab goes to layer 0 by itself.
    CallVoid(kMat, "GrabFromScreen", "(IIIII)V", material, 0, 0, 2, 2);
    EXPECT_EQ(Exception(), "");
    auto* t = dynamic_cast<TTexture2D*>(Material()->layers[0]->texture);
    EXPECT_EQ(fixtures::ReadLevel(t->glName, 0, GL_RGB), (Bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));

    // This material has only layer 1, so layer 0 is missing and there is no place for the picture.
    Put("d/n.mat", "[ClassInfo]\nClassName TMaterial\n[Layer1]\nTextureName t.tga\n");
    const jint other = Object("d/n.mat");
    CallVoid(kMat, "GrabFromScreen", "(IIIII)V", other, 0, 0, 2, 2);
    EXPECT_EQ(Exception(), Runtime("In material d/n.mat layer not set"));
}

TEST_F(MatNatives, ImageInformation) {
    // Filled with -1, so that a written 0 can be told from an untouched element.
    jintArray info = Ints({-1, -1, -1});
    EXPECT_TRUE(CallBool(kMat, "tgaInfo", "(Ljava/lang/String;[I)Z", Text("d/u.tga"), info));
    EXPECT_EQ(Read(info), (std::vector<jint>{3, 1, kTexKindRGB}));
    EXPECT_FALSE(CallBool(kMat, "tgaInfo", "(Ljava/lang/String;[I)Z", Text("d/none.tga"), info));
    // A failed read still writes the array, with zeros, so the host can't take old numbers for a
    // result.
    EXPECT_EQ(Read(info), (std::vector<jint>{0, 0, 0}));
    testhost::TakePrintedLines();
    jintArray shortInfo = Ints({-1, -1});
    EXPECT_FALSE(CallBool(kMat, "tgaInfo", "(Ljava/lang/String;[I)Z", Text("d/u.tga"), shortInfo));
    EXPECT_EQ(Exception(), Runtime("Mat.tgaInfo: array of 2 elements, 3 needed"));
    // An array that is too short is refused before the first write.
    EXPECT_EQ(Read(shortInfo), (std::vector<jint>{-1, -1}));
}

TEST_F(MatNatives, LoadingTextures) {
    jintArray info = Ints({0, 0, 0});
    EXPECT_TRUE(CallBool(kMat, "LoadTextureFromTga", "(Ljava/lang/String;I[I)Z", Text("d/u.tga"), 0, info));
    const std::vector<jint> got = Read(info);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[1], 1);
    EXPECT_NE(got[2], 0);
    // The third element is a GL texture name; asking GL for its size proves that the upload took
    // place.
    EXPECT_EQ(fixtures::LevelSize(static_cast<GLuint>(got[2]), 0), "3x1");
    EXPECT_FALSE(CallBool(kMat, "LoadTextureFromTga", "(Ljava/lang/String;I[I)Z", Text("d/none.tga"), 0, info));
    EXPECT_EQ(Read(info), (std::vector<jint>{0, 0, 0}));
    EXPECT_FALSE(CallBool(kMat, "LoadTextureFromTga", "(Ljava/lang/String;I[I)Z", Text("d/u.tga"), 0, Ints({1})));
    EXPECT_EQ(Exception(), Runtime("Mat.LoadTextureFromTga: array of 1 elements, 3 needed"));

    Put("d/big.tga", fixtures::TgaOf(10, 6, 3, Bytes(180, 3)));
    jintArray size = Ints({0, 0});
    auto names = static_cast<jintArray>(CallObject("LoadTextureAsArrayFromTga", "(Ljava/lang/String;IIII[I)[I",
                                                   Text("d/big.tga"), 0, 8, 8, 2, size));
    ASSERT_NE(names, nullptr);
    // The 10 x 6 image is spread over six textures here; the size array gets the size of the whole
    // image.
    EXPECT_EQ(env->GetArrayLength(names), 6);
    EXPECT_EQ(Read(size), (std::vector<jint>{10, 6}));
    // With 4 in place of 8 the same image is refused: the answer is null and the size is zeroed.
    EXPECT_EQ(CallObject("LoadTextureAsArrayFromTga", "(Ljava/lang/String;IIII[I)[I", Text("d/big.tga"), 0, 4, 4, 2,
                         size),
              nullptr);
    EXPECT_EQ(Read(size), (std::vector<jint>{0, 0}));
    testhost::TakePrintedLines();

    // Deleting them: the count is checked against the array.
    GLRecorder recorder;
    // One more than the array holds. The recorder shows that not even the six valid names were
    // deleted.
    CallVoid(kMat, "DeleteTextureArray", "([II)V", names, 7);
    EXPECT_EQ(Exception(), Runtime("Mat.DeleteTextureArray: array of 6 elements, 7 needed"));
    EXPECT_TRUE(recorder.Named("DeleteTextures").empty());
    CallVoid(kMat, "DeleteTextureArray", "([II)V", names, 6);
    EXPECT_EQ(recorder.Named("DeleteTextures").size(), 6u);
    // Answers with the new setting, not the one before it.
    EXPECT_FALSE(CallBool(kMat, "enableDeleteTextureID", "(Z)Z", JNI_FALSE));
    EXPECT_EQ(TextureDeleteEnabled, 0);
    recorder.Clear();
    // A count below the array's length is allowed, so it is only the switch that keeps GL from
    // being called.
    CallVoid(kMat, "DeleteTextureArray", "([II)V", names, 2);
    EXPECT_TRUE(recorder.Named("DeleteTextures").empty());
    // The switch is global; left off, later tests would delete no textures.
    EXPECT_TRUE(CallBool(kMat, "enableDeleteTextureID", "(Z)Z", JNI_TRUE));
}

TEST_F(MatNatives, GreyScaleLoading) {
    // Any value other than -1, so that the reset by the next call shows.
    Material()->animStamp = 1234;
    CallVoid(kMat, "setGrayScaleLoading", "(Z)V", JNI_TRUE);
    EXPECT_TRUE(CallBool(kMat, "isGrayScaleLoading", "()Z"));
    EXPECT_EQ(Material()->animStamp, -1);
    EXPECT_TRUE(TexUploadOptions & kUploadGrey);
    // The textures are reloaded at the material's next animation update.
    auto* t = dynamic_cast<TTexture2D*>(Material()->layers[0]->texture);
    // Turning the option on does not touch loaded textures by itself.
    EXPECT_FALSE(t->TexImageFlags & kTexImageGrey);
    // A new frame number, so that the material updates its animation in this call.
    RenderManager.frameCounter = 10;
    CallInt(kMat, "PreRender", "(I)I", material);
    EXPECT_TRUE(t->TexImageFlags & kTexImageGrey);
    // The option is global too and would make later tests load grey textures.
    CallVoid(kMat, "setGrayScaleLoading", "(Z)V", JNI_FALSE);
    EXPECT_FALSE(CallBool(kMat, "isGrayScaleLoading", "()Z"));
}

}  // namespace
