// The fixture of the HierMesh JVM suites: MeshJni with HierMesh peers made
// by their creating natives and helpers to call the static natives.
#pragma once

#include "mesh/objects/HierMeshObj.h"

#include "MeshJni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const char kHier[] = "com/qorvex/ux7/engine/HierMesh";
inline const char kCorrupted[] = "java.lang.RuntimeException: internal pointer to object hierMesh is corrupted";

// The host's text of an internal error.
inline std::string Internal(const std::string& text) { return "java.lang.RuntimeException: INTERNAL ERROR: " + text + "\n"; }

class HierMeshJni : public MeshJni {
protected:
    void SetUp() override {
        MeshJni::SetUp();
        Put("h/gear.msh", meshtest::StaticSkin().Text());
    }

    // A new HierMesh peer and one of its creating natives.
    template <class... A>
    jint Create(const char* name, const char* signature, A... args) {
        jclass c = Cls(kHier);
        jobject peer = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        const jint handle = env->CallIntMethod(peer, env->GetMethodID(c, name, signature), args...);
        env->ExceptionCheck();
        if (HierMeshObj* object = HandleAs<HierMeshObj>(handle)) {
            held.push_back(object);
            EXPECT_TRUE(env->IsSameObject(object->FindJavaObject(), peer)) << "bound to the calling peer";
        }
        return handle;
    }
    jint LoadPlane() { return Create("Load", "(Ljava/lang/String;)I", env->NewStringUTF("h/plane.him")); }
    // "h/two.him": two bodies (parts Nose and Tail, hooks Eye and Gun each),
    // Fore at the origin and Aft 4 m behind it under Fore, and a wing
    // without collision or hooks.
    jint LoadTwoBodies() {
        Put("h/two.him", "[_ROOT_]\nVisibilitySphere 20\nCollisionObject sphere 15\n" +
                             meshtest::HimChunk("Fore", "_ROOT_", "body", 0, 0, 0) +
                             meshtest::HimChunk("Aft", "Fore", "body", -4, 0, 0) +
                             meshtest::HimChunk("Wing", "Fore", "wing", 0, 2, 0));
        return Create("Load", "(Ljava/lang/String;)I", env->NewStringUTF("h/two.him"));
    }
    static HierMeshObj* Object(jint handle) { return HandleAs<HierMeshObj>(handle); }

    template <class... A>
    jint HInt(const char* name, const char* signature, A... args) {
        return CallInt(kHier, name, signature, args...);
    }
    template <class... A>
    jfloat HFloat(const char* name, const char* signature, A... args) {
        return CallFloat(kHier, name, signature, args...);
    }
    template <class... A>
    void HVoid(const char* name, const char* signature, A... args) {
        CallVoid(kHier, name, signature, args...);
    }
    template <class... A>
    jobject HObject(const char* name, const char* signature, A... args) {
        jclass c = Cls(kHier);
        jobject result = env->CallStaticObjectMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();
        return result;
    }
    // A subtree walk's answer (empty for null).
    std::vector<jint> Walk(const char* native, jint h, const char* prefix) {
        jobject found =
            HObject(native, "(ILjava/lang/String;)[I", h, prefix ? env->NewStringUTF(prefix) : static_cast<jstring>(nullptr));
        return found ? Read(static_cast<jintArray>(found)) : std::vector<jint>{};
    }
    jint Find(jint h, const char* name) {
        return HInt("ChunkFindCheck", "(ILjava/lang/String;)I", h, env->NewStringUTF(name));
    }
    std::vector<jint> Chunks(jint h, std::vector<const char*> names) {
        std::vector<jint> out;
        for (const char* name : names) out.push_back(Find(h, name));
        return out;
    }
    void Select(jint h, const char* name) {
        HInt("SetCurChunkByName", "(ILjava/lang/String;)I", h, env->NewStringUTF(name));
    }
    std::string CurrentName(jint h) { return Text(HObject("ChunkName", "(I)Ljava/lang/String;", h)); }
    std::vector<double> Matrix(const char* native, jint h) {
        jdoubleArray out = Doubles(std::vector<double>(16, -7.0));
        HVoid(native, "(I[D)V", h, out);
        return Read(out);
    }
};
