// Natives of the host class com/qorvex/ux7/engine/EffClouds. Every native
// stores its env first.
#include "effects/CurrentClouds.h"
#include "effects/clouds/Clouds1.h"
#include "foundation/host/NativeCall.h"

namespace {

constexpr const char* kLabel = "clouds";

// The layer of a handle, or null after "internal pointer to object Clouds
// is corrupted".
Clouds1* Layer(jint handle) { return HandleOrComplain<Clouds1>(handle, "Clouds"); }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_EffClouds_Load(JNIEnv* env, jobject self, jint type,
                                                                jfloat height) {
    // The native builds the layer in two steps, construction and then loading, and hands out a
    // handle after both succeed.
    return NativeCall(env, "create clouds", jint(0), [&]() -> jint {
        Clouds1* layer = new Clouds1(type, height);
        try {
            layer->Load(Clouds1::kDataFile);
        } catch (...) {
            // A failed load drops the new layer here and passes the exception on, so the host
            // receives no handle to a half-built field.
            layer->Release();
            throw;
        }
        // The host object is tied to the layer after loading, so a failed load leaves no tie
        // behind.
        layer->SetJavaObject(self);
        return layer->Handle();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_EffClouds_Destroy(JNIEnv* env, jclass, jint handle) {
    NativeCall(env, kLabel, [&] {
        // At once, whatever its links; its handle goes with it.
        if (Clouds1* layer = Layer(handle)) GObj::SafeDelete(layer);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_EffClouds_SetType(JNIEnv* env, jclass, jint handle, jint type) {
    NativeCall(env, kLabel, [&] {
        // This stores the number and nothing else; unlike SetHeight it rebuilds no landscape.
        if (Clouds1* layer = Layer(handle)) layer->SetType(type);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_EffClouds_SetHeight(JNIEnv* env, jclass, jint handle,
                                                                     jfloat height) {
    NativeCall(env, kLabel, [&] {
        if (Clouds1* layer = Layer(handle)) layer->SetHeight(height);
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_EffClouds_GetRandomCloudPos(JNIEnv* env, jclass, jint handle,
                                                                                 jfloatArray xyz) {
    return NativeCall(env, kLabel, jboolean(JNI_FALSE), [&]() -> jboolean {
        Clouds1* layer = Layer(handle);
        // The array is checked for three floats before the layer is asked, since the copy below
        // writes elements 0 to 2.
        if (!layer || !CheckHostArray(env, xyz, 3, "EffClouds.GetRandomCloudPos")) return JNI_FALSE;
        float p[3];
        // An empty camera cell gives false and leaves the host's array as it was; p holds no value
        // in that case.
        if (!layer->RandomCloudPos(p)) return JNI_FALSE;
        env->SetFloatArrayRegion(xyz, 0, 3, p);
        return JNI_TRUE;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_EffClouds_GetVisibility(JNIEnv* env, jclass, jint handle,
                                                                           jfloat, jfloat, jfloat, jfloat x,
                                                                           jfloat y, jfloat z) {
    // The first three floats of the signature are ignored; the point tested is the last three. A
    // bad handle gives 0, the same answer as a fully hidden point.
    return NativeCall(env, kLabel, jfloat(0), [&]() -> jfloat {
        Clouds1* layer = Layer(handle);
        return layer ? layer->Visibility(Vec3f{x, y, z}) : 0.0f;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_EffClouds_PreRender(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jint(0), [&]() -> jint {
        Clouds1* layer = Layer(handle);
        if (!layer) return 0;
        const int result = layer->PreRender();
        // The current layer follows the answer of this frame: 2 makes this layer current, 0 clears
        // whichever layer was. A bad handle returned earlier and leaves the current layer alone.
        if (result) {
            CurrentClouds = layer;
        } else {
            ClearCurrentClouds();
        }
        return result;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_EffClouds_Render(JNIEnv* env, jclass, jint handle) {
    NativeCall(env, kLabel, [&] {
        // Call PreRender first in the frame, because it sets the visible range that Render works
        // with.
        if (Clouds1* layer = Layer(handle)) layer->Render();
    });
}

}  // extern "C"
