// The effects' JVM suites: the render suites' host fixture (off-screen
// context, the engine library in the JVM), rendering begun through the
// host, a data root of the test's own, the pending set-up, the frame counter
// and the camera at known values. Engine objects the host made are found by
// their handles and deleted at the end. (Header only: the unit suite, which
// shares this folder's helpers, loads no library.)
#pragma once

#include "effects/Effect3D.h"
#include "foundation/host/NativeCall.h"
#include "foundation/objects/FObj.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"

#include "RenderNatives.h"
#include "TempDir.h"

#include <string>
#include <vector>

namespace fxtest {

class EffectNatives : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        QMX_SetDataRoot(dir.Path().c_str());
        QMX_SetGameTime(10000);
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        testhost::TakePrintedLines();
        PendingEffect = TEffect3DInit();
        RenderManager.frameCounter = 100;
        PlaceCamera({0, 0, 0, 0, 0, 0});
    }
    void TearDown() override {
        for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
            if (GObj* object = HandleAs<GObj>(*it)) GObj::SafeDelete(object);
        }
        handles.clear();
        TRenderManager& rm = RenderManager;
        rm.sprites.count = rm.sortedList.count = rm.sortedFaces.count = 0;
        PendingEffect = TEffect3DInit();
        EXPECT_EQ(FObjHashTable::Count(), 0) << "objects left behind";
        QMX_SetDataRoot("");
        RenderNatives::TearDown();
    }

    void Put(const std::string& name, const std::string& text) const { dir.Write(name, text); }
    jstring Text(const char* text) { return env->NewStringUTF(text); }
    // The int field "handle" of a host object (0 for null).
    jint HandleOf(jobject peer) {
        if (!peer) return 0;
        return env->GetIntField(peer, env->GetFieldID(env->GetObjectClass(peer), "handle", "I"));
    }
    // A host object of the class made with its no-argument constructor (the
    // creating native runs); its handle is kept for the clean-up.
    jobject Create(const char* cls) {
        jclass c = Cls(cls);
        jobject peer = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        env->ExceptionCheck();  // a failure stays pending for TakeException
        if (peer) Keep(HandleOf(peer));
        return peer;
    }
    // Remembers a handle whose object is deleted at the end.
    jint Keep(jint handle) {
        if (handle) handles.push_back(handle);
        return handle;
    }

    testhost::TempDir dir;
    std::vector<jint> handles;
};

}  // namespace fxtest
