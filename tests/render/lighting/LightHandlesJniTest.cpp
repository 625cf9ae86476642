// Light handles and the handles of every other engine object through the
// JVM: a handle of one table given to a native of another class behaves as
// a handle that names nothing (the native's failed type test).
#include "effects/Effect3D.h"
#include "platform/Qmx.h"
#include "render/lighting/LightPoint.h"

#include "RenderNatives.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kLight = "com/qorvex/ux7/engine/LightPoint";

class LightHandles : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        std::filesystem::copy(std::filesystem::path(UX7_SOURCE_DIR) / "sample/data", dir.Path(),
                              std::filesystem::copy_options::recursive);
        QMX_SetDataRoot(dir.Path().c_str());
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        testhost::TakePrintedLines();
        // Enough lights that their slots reach past the other objects'.
        for (int i = 0; i < 4096; ++i) lights.push_back(CallInt(kLight, "New", "()I"));
    }
    void TearDown() override {
        for (jint h : made) CallVoid("com/qorvex/ux7/engine/GObj", "Unlink", "(I)V", h);
        for (jint h : lights) CallVoid(kLight, "Finalize", "(I)V", h);
        PendingEffect = TEffect3DInit();
        QMX_SetDataRoot("");
        testhost::TakePrintedLines();
        RenderNatives::TearDown();
    }

    jstring Text(const char* text) { return env->NewStringUTF(text); }
    jint HandleOf(jobject peer) {
        if (!peer) return 0;
        return env->GetIntField(peer, env->GetFieldID(env->GetObjectClass(peer), "handle", "I"));
    }
    jobject Static(const char* cls, const char* name, const char* signature, ...) {
        jclass c = Cls(cls);
        va_list args;
        va_start(args, signature);
        jobject result = env->CallStaticObjectMethodV(c, Method(c, name, signature), args);
        va_end(args);
        env->ExceptionCheck();
        return result;
    }
    // A host object made with its no-argument constructor, then its loader.
    jint Loaded(const char* cls, const char* file) {
        jclass c = Cls(cls);
        jobject peer = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        const jint h = env->CallIntMethod(peer, env->GetMethodID(c, "Load", "(Ljava/lang/String;)I"), Text(file));
        EXPECT_FALSE(env->ExceptionCheck()) << file;
        return Keep(h);
    }
    jint Keep(jint handle) {
        EXPECT_NE(handle, 0);
        if (handle) made.push_back(handle);
        return handle;
    }
    jint Setting(const char* name) {
        return HandleOf(Static("com/qorvex/ux7/engine/CfgGObj", "FindByName", "(Ljava/lang/String;)Ljava/lang/Object;",
                               Text(name)));
    }
    // The light whose number is the object's when there is one (what a
    // shared numbering would confuse), else the first light.
    jint LightFor(jint object) const {
        const std::set<jint> numbers(lights.begin(), lights.end());
        return numbers.count(object) ? object : lights.front();
    }
    std::string Str(jobject text) {
        if (!text) return "null";
        const char* chars = env->GetStringUTFChars(static_cast<jstring>(text), nullptr);
        std::string s(chars);
        env->ReleaseStringUTFChars(static_cast<jstring>(text), chars);
        return "\"" + s + "\"";
    }

    testhost::TempDir dir;
    std::vector<jint> lights;
    std::vector<jint> made;
};

TEST_F(LightHandles, NoNativeOfAnotherClassTakesALightNorALightNativeAnotherObject) {
    const jint sliderInt = Setting("TexLandQual");
    const jint sliderFlags = Setting("TexFlags");
    const jint codePage = HandleOf(Static("com/qorvex/ux7/engine/CodePage", "getSystemAnsi", "()Lcom/qorvex/ux7/engine/CodePage;"));
    const jint mesh = Loaded("com/qorvex/ux7/engine/Mesh", "3do/Sample/Crate/crate.sim");
    const jint hier = Loaded("com/qorvex/ux7/engine/HierMesh", "3do/Sample/Crate/crate.him");
    jclass fobj = Cls("com/qorvex/ux7/engine/FObj");
    const jint material = Keep(env->CallStaticIntMethod(fobj, Method(fobj, "GetFObj", "(Ljava/lang/String;)I"),
                                                        Text("3do/Sample/Crate/wood.mat")));
    env->ExceptionCheck();
    CallVoid("com/qorvex/ux7/engine/Eff3D", "initSetParamFileName", "(Ljava/lang/String;)V",
             Text("effects/Sample/smoke.eff"));
    const jint effect = Keep(HandleOf(Static("com/qorvex/ux7/engine/Eff3D", "New", "()Lcom/qorvex/ux7/engine/Eff3D;")));
    ASSERT_EQ(testhost::TakeException(), "");
    for (jint h : {sliderInt, sliderFlags, codePage}) ASSERT_NE(h, 0);

    struct Row {
        const char* native;
        jint object;              // an object of the native's class (0: none made here)
        const char* classWord;    // the failed type test's word; null when it says nothing
        const char* neutral;      // what the native gives back then
        std::function<std::string(jint)> call;
    };
    const char* gobjCls = "com/qorvex/ux7/engine/GObj";
    auto str = [&](const char* cls, const char* name, const char* sig) {
        return [this, cls, name, sig](jint h) { return Str(Static(cls, name, sig, h)); };
    };
    auto integer = [&](const char* cls, const char* name, const char* sig) {
        return [this, cls, name, sig](jint h) { return std::to_string(CallInt(cls, name, sig, h)); };
    };
    const std::vector<Row> rows = {
        {"GObj.getCppClassName", sliderInt, nullptr, "null", str(gobjCls, "getCppClassName", "(I)Ljava/lang/String;")},
        {"GObj.LinkCount", mesh, nullptr, "0", integer(gobjCls, "LinkCount", "(I)I")},
        {"FObj.Name", material, nullptr, "null", str("com/qorvex/ux7/engine/FObj", "Name", "(I)Ljava/lang/String;")},
        {"CfgIntEngine.Name", sliderInt, "CfgIntEngine", "null",
         str("com/qorvex/ux7/engine/CfgIntEngine", "Name", "(I)Ljava/lang/String;")},
        {"CfgIntEngine.GetState", sliderInt, "CfgIntEngine", "0",
         integer("com/qorvex/ux7/engine/CfgIntEngine", "GetState", "(I)I")},
        {"CfgFlagsEngine.Name", sliderFlags, "CfgFlagsEngine", "null",
         str("com/qorvex/ux7/engine/CfgFlagsEngine", "Name", "(I)Ljava/lang/String;")},
        {"CodePage.Size", codePage, nullptr, "0", integer("com/qorvex/ux7/engine/CodePage", "Size", "(I)I")},
        {"Mesh.Scale", mesh, "Mesh", "0.000000",
         [&](jint h) { return std::to_string(CallFloat("com/qorvex/ux7/engine/Mesh", "Scale", "(I)F", h)); }},
        {"HierMesh.Chunks", hier, "hierMesh", "0", integer("com/qorvex/ux7/engine/HierMesh", "Chunks", "(I)I")},
        {"SMesh.HookNum", 0, "SkinedObj", "0", integer("com/qorvex/ux7/engine/SMesh", "HookNum", "(I)I")},
        {"Mat.IsValidLayer", material, "TMaterial", "false",
         [&](jint h) {
             return CallBool("com/qorvex/ux7/engine/Mat", "IsValidLayer", "(II)Z", h, 0) ? "true" : "false";
         }},
        {"Render.DrawSetMaterial0", material, "TMaterial", "false",
         [&](jint h) {
             return CallBool("com/qorvex/ux7/engine/Render", "DrawSetMaterial0", "(I)Z", h) ? "true" : "false";
         }},
        {"Landscape.cRenderBridgeRoad", material, "TMaterial", "",
         [&](jint h) {
             CallVoid("com/qorvex/ux7/engine/Landscape", "cRenderBridgeRoad", "(IIIIIIF)V", h, 0, 0, 0, 1, 0, 1.0f);
             return std::string();
         }},
        {"TTFont.Height", 0, "TTFont", "0", integer("com/qorvex/ux7/engine/TTFont", "Height", "(I)I")},
        {"Eff3D.PreRender", effect, "Effect3D", "0", integer("com/qorvex/ux7/engine/Eff3D", "PreRender", "(I)I")},
        {"EffClouds.PreRender", 0, "Clouds", "0", integer("com/qorvex/ux7/engine/EffClouds", "PreRender", "(I)I")},
    };
    for (const Row& row : rows) {
        const jint light = LightFor(row.object);
        EXPECT_EQ(row.call(light), row.neutral) << row.native << " given light " << light;
        EXPECT_EQ(testhost::TakeException(), row.classWord ? std::string("java.lang.RuntimeException: internal pointer to object ") +
                                                                 row.classWord + " is corrupted"
                                                           : std::string())
            << row.native << " given light " << light;
    }

    // The lights' own natives, given each of those objects.
    const std::string lightCorrupted = "java.lang.RuntimeException: internal pointer to object LightPoint is corrupted";
    jfloatArray out = Floats({7, 7, 7});
    const std::vector<std::pair<const char*, std::function<void(jint)>>> lightRows = {
        {"setPos", [&](jint h) { CallVoid(kLight, "setPos", "(IFFF)V", h, 1.0f, 2.0f, 3.0f); }},
        {"setColor", [&](jint h) { CallVoid(kLight, "setColor", "(IFFF)V", h, 1.0f, 2.0f, 3.0f); }},
        {"setEmit", [&](jint h) { CallVoid(kLight, "setEmit", "(IFF)V", h, 1.0f, 2.0f); }},
        {"getPos", [&](jint h) { CallVoid(kLight, "getPos", "(I[F)V", h, out); }},
        {"getColor", [&](jint h) { CallVoid(kLight, "getColor", "(I[F)V", h, out); }},
        {"getEmit", [&](jint h) { CallVoid(kLight, "getEmit", "(I[F)V", h, out); }},
        {"addToRender", [&](jint h) { CallVoid(kLight, "addToRender", "(I)V", h); }},
        {"Finalize", [&](jint h) { CallVoid(kLight, "Finalize", "(I)V", h); }},
    };
    const int listed = LightPoint_RenderCount();
    for (jint object : {sliderInt, sliderFlags, codePage, mesh, hier, material, effect}) {
        for (const auto& [name, call] : lightRows) {
            call(object);
            EXPECT_EQ(testhost::TakeException(), lightCorrupted) << "LightPoint." << name << " given object " << object;
        }
    }
    EXPECT_EQ(Read(out), (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(LightPoint_RenderCount(), listed);
    // Each light is still there and untouched.
    for (jint light : lights) {
        CallVoid(kLight, "getEmit", "(I[F)V", light, out);
        ASSERT_EQ(testhost::TakeException(), "") << light;
    }
}

}  // namespace
