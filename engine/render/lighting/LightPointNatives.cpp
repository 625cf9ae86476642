// Natives of the host class com/qorvex/ux7/engine/LightPoint. A light is
// known to the host by a handle of the light table, never by its address: a
// light the host has freed is found no more.
//
// None of them stores its env up front: New, clearRender and setOffset never
// do, the others only when their handle names no light, just before raising
// the handle error.
//
// A light's place and reach become the map cells it lights, its colour and
// intensity colour bytes: a value that is not a finite number has none, and
// the light keeps what it had.
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "render/lighting/LightPoint.h"

namespace {

// The light of a handle; a missing one raises the handle error (the env is
// stored only then).
TLightPoint* LightOrComplain(JNIEnv* env, jint handle) {
    TLightPoint* light = LightPoint_Find(handle);
    if (!light) {
        CurEnv = env;
        ThrowJavaRuntimeException("internal pointer to object LightPoint is corrupted");
    }
    return light;
}

// The work on the light of a handle, under the handler.
template <class Work>
void OnLight(JNIEnv* env, jint handle, Work&& work) {
    NativeCallKeepEnv("LightPoint", [&] {
        if (TLightPoint* light = LightOrComplain(env, handle)) work(light);
    });
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_LightPoint_New(JNIEnv*, jclass) {
    return NativeCallKeepEnv("LightPoint", jint(0), [] {
        TLightPoint* light = new TLightPoint{};
        const jint handle = LightPoint_Register(light);
        if (!handle) delete light;
        return handle;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_Finalize(JNIEnv* env, jclass, jint handle) {
    OnLight(env, handle, [handle](TLightPoint*) { LightPoint_Free(handle); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_setPos(JNIEnv* env, jclass, jint handle, jfloat x,
                                                                   jfloat y, jfloat z) {
    OnLight(env, handle, [&](TLightPoint* light) {
        static NonFiniteWarning warning("LightPoint.setPos");
        if (!warning.AllFinite(x, y, z)) return;
        light->pos[0] = x;
        light->pos[1] = y;
        light->pos[2] = z;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_setColor(JNIEnv* env, jclass, jint handle, jfloat r,
                                                                     jfloat g, jfloat b) {
    OnLight(env, handle, [&](TLightPoint* light) {
        static NonFiniteWarning warning("LightPoint.setColor");
        if (!warning.AllFinite(r, g, b)) return;
        light->color[0] = r;
        light->color[1] = g;
        light->color[2] = b;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_setEmit(JNIEnv* env, jclass, jint handle,
                                                                    jfloat intensity, jfloat range) {
    OnLight(env, handle, [&](TLightPoint* light) {
        static NonFiniteWarning warning("LightPoint.setEmit");
        if (!warning.AllFinite(intensity, range)) return;
        light->intensity = intensity;
        light->range = range;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_getPos(JNIEnv* env, jclass, jint handle,
                                                                   jfloatArray out) {
    OnLight(env, handle, [&](TLightPoint* light) {
        const jfloat v[3] = {static_cast<jfloat>(light->pos[0]), static_cast<jfloat>(light->pos[1]),
                             static_cast<jfloat>(light->pos[2])};
        WriteHostArray(env, out, v, 3, "LightPoint.getPos");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_getColor(JNIEnv* env, jclass, jint handle,
                                                                     jfloatArray out) {
    OnLight(env, handle, [&](TLightPoint* light) { WriteHostArray(env, out, light->color, 3, "LightPoint.getColor"); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_getEmit(JNIEnv* env, jclass, jint handle,
                                                                    jfloatArray out) {
    OnLight(env, handle, [&](TLightPoint* light) {
        const jfloat v[2] = {light->intensity, light->range};
        WriteHostArray(env, out, v, 2, "LightPoint.getEmit");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_addToRender(JNIEnv* env, jclass, jint handle) {
    OnLight(env, handle, [](TLightPoint* light) { LightPoint_AddToRender(light); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_clearRender(JNIEnv*, jclass) {
    NativeCallKeepEnv("LightPoint", [] { LightPoint_ClearRender(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_LightPoint_setOffset(JNIEnv*, jclass, jfloat dx, jfloat dy,
                                                                      jfloat dz) {
    NativeCallKeepEnv("LightPoint", [&] {
        static NonFiniteWarning warning("LightPoint.setOffset");
        if (!warning.AllFinite(dx, dy, dz)) return;
        LightPoint_SetOffset(dx, dy, dz);
    });
}

}  // extern "C"
