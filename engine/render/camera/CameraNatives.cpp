// Natives of the host class com/qorvex/ux7/engine/Camera.
//
// The readers and the point transforms leave CurEnv as the last native set
// it; the others store their env first. SetOrtho2D, SetOrtho, SetFOV and
// SetViewportCrop name a failure of the camera update by the build's labels
// (p4/CoreVariant.h).
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "p4/CoreVariant.h"
#include "render/camera/Camera.h"
#include "render/camera/HostPoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_SetCameraPos(JNIEnv* env, jclass, jdoubleArray loc) {
    NativeCall(env, "Camera_SetCameraPos", [&] {
        // The array holds x, y, z, azimuth, tangage and kren. If the check fails, the camera and
        // its world mode stay untouched.
        if (!CheckHostArray(env, loc, 6, "Camera.SetCameraPos")) return;
        jdouble v[6];
        env->GetDoubleArrayRegion(loc, 0, 6, v);
        // The camera keeps its place and angles for a value that is not a
        // finite number, and for one whose float copy would not be one; the
        // rest of the placement (the world mode's end, the planes of the
        // projection in force) is done as at its place.
        static NonFiniteWarning warning("Camera.SetCameraPos");
        // The comparison is false for NaN and infinity as well as for a finite double such as
        // 1e39, which a float cannot hold. One such value replaces all six, so a new position is
        // never mixed with old angles.
        for (const jdouble value : v) {
            if (std::fabs(value) <= FLT_MAX) continue;
            warning.Warn();
            const jdouble kept[6] = {Camera.position[0], Camera.position[1], Camera.position[2],
                                     Camera.azimuth,     Camera.tangage,     Camera.kren};
            std::copy(kept, kept + 6, v);
            break;
        }
        // The position goes on in double, because the camera splits off its whole-number origin
        // before rounding; only the angles are narrowed here.
        Camera.SetCameraPos(v, static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5]));
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_ActivateWorldMode(JNIEnv* env, jclass, jint relative) {
    // No origin is returned here. In relative mode the host must subtract the x and y it reads
    // through GetVirtOrigin from what it draws.
    NativeCall(env, "Camera_ActivateWorldMode", [&] { Camera.ActivateWCM(relative, nullptr, nullptr); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_DeactivateWorldMode(JNIEnv* env, jclass) {
    NativeCall(env, "Camera_DeactivateWorldMode", [] { Camera.DeactivateWCM(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_GetVirtOrigin(JNIEnv* env, jclass, jfloatArray out) {
    NativeCallKeepEnv("Camera_GetVirtOrigin", [&] {
        // Two values are enough, as the origin's z is 0. They change with SetCameraPos, so values
        // read before it do not fit the new virtView.
        const jfloat v[2] = {Camera.virtOrigin.x, Camera.virtOrigin.y};
        WriteHostArray(env, out, v, 2, "Camera.GetVirtOrigin");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_GetUniformDistParams(JNIEnv* env, jclass, jfloatArray out) {
    NativeCallKeepEnv("Camera_GetUniformDistParams", [&] {
        // The scale comes first, then the offset, so the host can compute scale x distance +
        // offset as UniformDistance does. A new projection replaces both.
        const jfloat v[2] = {Camera.uniformScale, Camera.uniformOffset};
        WriteHostArray(env, out, v, 2, "Camera.GetUniformDistParams");
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Camera_SetViewportCrop(JNIEnv* env, jclass, jfloat aspect,
                                                                        jint screenWidth, jint screenHeight,
                                                                        jint viewX, jint viewY, jint viewWidth,
                                                                        jint viewHeight, jint cropX, jint cropY,
                                                                        jint cropWidth, jint cropHeight) {
    // The jint(0) passed here equals SetViewportCrop's own answer when no viewport remains, so the
    // host reads 0 as no new viewport in force.
    return NativeCall(env, ThisCoreVariant().camera.viewportCrop, jint(0), [&] {
        return static_cast<jint>(Camera.SetViewportCrop(aspect, screenWidth, screenHeight, viewX, viewY, viewWidth,
                                                        viewHeight, cropX, cropY, cropWidth, cropHeight));
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_SetFOV(JNIEnv* env, jclass, jfloat fov, jfloat nearDistance,
                                                               jfloat farDistance) {
    // The result depends on the viewport size and margins in force, so the viewport has to be set
    // before the projection, and the projection again after a change of size.
    NativeCall(env, ThisCoreVariant().camera.fov, [&] { Camera.SetFOV(fov, nearDistance, farDistance); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_SetOrtho(JNIEnv* env, jclass, jfloat width,
                                                                 jfloat nearDistance, jfloat farDistance) {
    // The width is that of the whole viewport in world units; the height follows from the
    // viewport's shape and the pixel aspect.
    NativeCall(env, ThisCoreVariant().camera.ortho, [&] { Camera.SetOrtho(width, nearDistance, farDistance); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_SetOrtho2D(JNIEnv* env, jclass, jfloat x0, jfloat x1,
                                                                   jfloat y0, jfloat y1, jfloat nearDistance,
                                                                   jfloat farDistance) {
    // The host gives edges in the order x0, x1, y0, y1, while the camera wants left, bottom, width
    // and height: 100, 900, 50, 650 becomes 100, 50, 800, 600. This call also puts the camera at
    // the origin.
    NativeCall(env, ThisCoreVariant().camera.ortho2D,
               [&] { Camera.SetOrtho2D(x0, y0, x1 - x0, y1 - y0, nearDistance, farDistance); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Camera_isSphereVisibleF(JNIEnv*, jclass, jfloat x, jfloat y,
                                                                             jfloat z, jfloat r) {
    return NativeCallKeepEnv("Camera_isSphereVisibleF", jboolean(JNI_FALSE), [&]() -> jboolean {
        // IsSphereVisible wants a centre relative to the virtual origin. The coordinates arrive as
        // floats, so a fraction already lost far from the world's origin does not come back;
        // isSphereVisibleD takes doubles for that case.
        const Vec3f centre{x - Camera.virtOrigin.x, y - Camera.virtOrigin.y, z - Camera.virtOrigin.z};
        return Camera.IsSphereVisible(centre, r) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Camera_isSphereVisibleD(JNIEnv*, jclass, jdouble x, jdouble y,
                                                                             jdouble z, jfloat r) {
    return NativeCallKeepEnv("Camera_isSphereVisibleD", jboolean(JNI_FALSE), [&]() -> jboolean {
        // The subtraction before rounding keeps far positions exact.
        const Vec3f centre{static_cast<float>(x - Camera.virtOrigin.x), static_cast<float>(y - Camera.virtOrigin.y),
                           static_cast<float>(z - Camera.virtOrigin.z)};
        return Camera.IsSphereVisible(centre, r) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Camera_ComputeDistByUniformDist(JNIEnv* env, jclass, jfloat u) {
    return NativeCall(env, "Camera_ComputeDistByUniformDist", jfloat(0), [u] {
        // The inverse of UniformDistance: scale 0.5 and offset 0 turn 500 into 1000. In both
        // orthographic modes the scale is 0 and no distance can be derived, so u comes back
        // unchanged instead of a division by zero.
        return Camera.uniformScale > 0.0f ? (u - Camera.uniformOffset) / Camera.uniformScale : u;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_SetTargetSpeed(JNIEnv*, jclass, jfloat x, jfloat y,
                                                                       jfloat z) {
    // The speed is stored as given, and SetCameraPos leaves it as it is.
    NativeCallKeepEnv("Camera_SetTargetSpeed", [&] { Camera.targetSpeed.SetXYZ(x, y, z); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_transformVirt3f(JNIEnv* env, jclass, jfloatArray points,
                                                                        jint n) {
    // The points must be relative to the virtual origin: with the camera at x = 1234.75, a world x
    // of 1240 is passed as 6. The result is in GL eye space.
    NativeCallKeepEnv("Camera_transformVirt3f",
                      [&] { TransformHostPoints(env, points, n, Camera.virtView, "Camera.transformVirt3f"); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Camera_transform3f(JNIEnv* env, jclass, jfloatArray points,
                                                                    jint n) {
    // Takes absolute world points. Far from the world's origin worldView has a large translation
    // in float, so transformVirt3f gives finer results there.
    NativeCallKeepEnv("Camera_transform3f",
                      [&] { TransformHostPoints(env, points, n, Camera.worldView, "Camera.transform3f"); });
}

}  // extern "C"
