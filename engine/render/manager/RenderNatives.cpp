// Natives of the host class com/qorvex/ux7/engine/Render: the render
// manager's immediate calls. The point transforms use the camera's matrices
// and leave CurEnv as the last native set it.
#include "foundation/host/NativeCall.h"
#include "render/camera/Camera.h"
#include "render/camera/HostPoints.h"

namespace {

// The inverse view of Render.transform3fInv, stored by a call with n <= 0.
Matrix4f inverseView = [] {
    Matrix4f m;
    m.SetIdentity();
    return m;
}();

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_transformVirt3f(JNIEnv* env, jclass, jfloatArray points,
                                                                        jint n) {
    NativeCallKeepEnv("Render_transformVirt3f",
                      [&] { TransformHostPoints(env, points, n, Camera.virtView, "Render.transformVirt3f"); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_transform3f(JNIEnv* env, jclass, jfloatArray points,
                                                                    jint n) {
    NativeCallKeepEnv("Render_transform3f",
                      [&] { TransformHostPoints(env, points, n, Camera.worldView, "Render.transform3f"); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_transform3fInv(JNIEnv* env, jclass, jfloatArray points,
                                                                       jint n) {
    NativeCallKeepEnv("Render_transform3fInv", [&] {
        if (n <= 0) {
            Camera.worldView.InvertTo(inverseView);
            return;
        }
        TransformHostPoints(env, points, n, inverseView, "Render.transform3fInv");
    });
}

}  // extern "C"
