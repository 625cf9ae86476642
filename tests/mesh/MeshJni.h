// The fixture of the mesh JVM suites: the host's off-screen context, the
// engine library loaded into the JVM, a fresh data folder holding the
// plane's files (MeshObjectFiles.h), and helpers to make Mesh peers and
// call their natives.
#pragma once

#include "foundation/host/NativeCall.h"
#include "mesh/objects/MeshObj.h"
#include "platform/Qmx.h"

#include "MeshObjectFiles.h"
#include "RenderNatives.h"
#include "TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

class MeshJni : public RenderNatives {
protected:
    static constexpr const char* kMesh = "com/qorvex/ux7/engine/Mesh";
    // What a native says of a handle that is no Mesh.
    static constexpr const char* kMeshCorrupted =
        "java.lang.RuntimeException: internal pointer to object Mesh is corrupted";

    void SetUp() override {
        RenderNatives::SetUp();
        CurEnv = nullptr;
        std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "data");
        QMX_SetDataRoot((dir / "data").c_str());
        meshtest::WritePlaneFiles(
            [this](const std::string& name, const std::string& content) { Put(name, content); }, textured);
    }
    void TearDown() override {
        for (GObj* object : held) object->Release();
        held.clear();
        QMX_SetDataRoot("");
        RenderNatives::TearDown();
    }
    void Put(const std::string& name, const std::string& content) { dir.Write("data/" + name, content); }

    // A new Mesh peer and its Load.
    jint Load(const std::string& name, jobject* peer = nullptr) {
        jclass c = Cls(kMesh);
        jobject mesh = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        const jint handle = env->CallIntMethod(mesh, env->GetMethodID(c, "Load", "(Ljava/lang/String;)I"),
                                               env->NewStringUTF(name.c_str()));
        env->ExceptionCheck();
        if (handle) Hold(handle);
        if (peer) *peer = mesh;
        return handle;
    }
    // The engine object of a handle, released at the end of the test.
    void Hold(jint handle) {
        if (MeshObj* mesh = HandleAs<MeshObj>(handle)) held.push_back(mesh);
    }
    static MeshObj* Object(jint handle) { return HandleAs<MeshObj>(handle); }

    template <class... A>
    jint Int(const char* name, const char* signature, A... args) {
        return CallInt(kMesh, name, signature, args...);
    }
    template <class... A>
    jfloat Float(const char* name, const char* signature, A... args) {
        return CallFloat(kMesh, name, signature, args...);
    }
    template <class... A>
    void Void(const char* name, const char* signature, A... args) {
        CallVoid(kMesh, name, signature, args...);
    }
    template <class... A>
    jobject Object(const char* name, const char* signature, A... args) {
        jclass c = Cls(kMesh);
        jobject result = env->CallStaticObjectMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();
        return result;
    }
    using RenderNatives::Read;
    std::vector<double> Read(jdoubleArray a) {
        std::vector<double> values(static_cast<size_t>(env->GetArrayLength(a)));
        env->GetDoubleArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return values;
    }
    std::string Text(jobject s) {
        if (!s) return "(null)";
        const char* chars = env->GetStringUTFChars(static_cast<jstring>(s), nullptr);
        std::string text(chars);
        env->ReleaseStringUTFChars(static_cast<jstring>(s), chars);
        return text;
    }

    testhost::TempDir dir;
    std::vector<GObj*> held;
    bool textured = false;  // set before SetUp for drawn materials
};
