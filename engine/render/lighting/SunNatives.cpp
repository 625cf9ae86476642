// Natives of the host class com/qorvex/ux7/engine/Sun. setNative leaves
// CurEnv as the last native set it.
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "render/lighting/Sun.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Sun_setNative(JNIEnv*, jclass, jfloat dx, jfloat dy, jfloat dz,
                                                               jfloat ambient, jfloat diffuse, jfloat specular,
                                                               jfloat r, jfloat g, jfloat b) {
    NativeCallKeepEnv("Sun_setNative", [&] {
        // The sun's levels and colour become colour bytes: one that is not a
        // finite number has none, and the sun stays as it was.
        static NonFiniteWarning warning("Sun.setNative");
        if (!warning.AllFinite(dx, dy, dz, ambient, diffuse, specular, r, g, b)) return;
        SetSun(dx, dy, dz, ambient, diffuse, specular, r, g, b);
    });
}

}  // extern "C"
