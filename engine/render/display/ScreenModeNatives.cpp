// Natives of the host class com/qorvex/qmx/ScreenMode: the display modes of
// the desktop, listed, tested and switched for full-screen play. They leave
// CurEnv as the last native set it.
#include "foundation/host/NativeCall.h"
#include "platform/Display.h"

#include <cstring>

namespace {

bool Succeeded(LONG result) { return result == DISP_CHANGE_SUCCESSFUL || result == DISP_CHANGE_RESTART; }

void ZeroMode(DEVMODEA& mode) {
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
}

void WriteMode(JNIEnv* env, jintArray out, const DEVMODEA& mode, const char* what) {
    const jint v[3] = {static_cast<jint>(mode.dmPelsWidth), static_cast<jint>(mode.dmPelsHeight),
                       static_cast<jint>(mode.dmBitsPerPel)};
    WriteHostArray(env, out, v, 3, what);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_qorvex_qmx_ScreenMode_EGet(JNIEnv* env, jclass, jint index, jintArray out) {
    return NativeCallKeepEnv("ScreenMode_EGet", jboolean(JNI_FALSE), [&]() -> jboolean {
        if (!CheckHostArray(env, out, 3, "ScreenMode.EGet")) return JNI_FALSE;
        DEVMODEA mode;
        ZeroMode(mode);
        // -1 and -2 name the current and the registry mode; other indices past
        // the list fail in the enumeration.
        if (!EnumDisplaySettingsA(nullptr, static_cast<DWORD>(index), &mode)) return JNI_FALSE;
        if (!Succeeded(ChangeDisplaySettingsA(&mode, CDS_TEST))) return JNI_FALSE;
        WriteMode(env, out, mode, "ScreenMode.EGet");
        return JNI_TRUE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_qmx_ScreenMode_ESet(JNIEnv* env, jclass, jintArray wanted) {
    return NativeCallKeepEnv("ScreenMode_ESet", jboolean(JNI_FALSE), [&]() -> jboolean {
        if (!wanted) {
            // Back to the mode stored in the registry.
            ChangeDisplaySettingsA(nullptr, 0);
            return JNI_TRUE;
        }
        if (!CheckHostArray(env, wanted, 3, "ScreenMode.ESet")) return JNI_FALSE;
        jint size[3];
        env->GetIntArrayRegion(wanted, 0, 3, size);
        const DWORD width = static_cast<DWORD>(size[0]), height = static_cast<DWORD>(size[1]);
        const DWORD bits = static_cast<DWORD>(size[2]);

        DEVMODEA chosen;
        ZeroMode(chosen);
        chosen.dmBitsPerPel = 0;
        chosen.dmPelsWidth = 10000;
        chosen.dmPelsHeight = 10000;
        chosen.dmDisplayFrequency = static_cast<DWORD>(-1);
        // The last listed mode of that size wins, whatever its refresh rate.
        for (DWORD i = 0;; ++i) {
            DEVMODEA mode;
            ZeroMode(mode);
            if (!EnumDisplaySettingsA(nullptr, i, &mode)) break;
            mode.dmFields &= ~static_cast<DWORD>(DM_DISPLAYORIENTATION);
            const LONG test = ChangeDisplaySettingsA(&mode, CDS_TEST);
            if (Succeeded(test) && mode.dmBitsPerPel == bits && mode.dmPelsWidth == width &&
                mode.dmPelsHeight == height) {
                chosen = mode;
            }
        }
        if (chosen.dmBitsPerPel == 0) return JNI_FALSE;
        // The driver's default refresh rate.
        chosen.dmDisplayFrequency = 0;
        if (!Succeeded(ChangeDisplaySettingsA(&chosen, CDS_TEST))) return JNI_FALSE;
        // A switch that fails is reported as a failure.
        return Succeeded(ChangeDisplaySettingsA(&chosen, 0)) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_qmx_ScreenMode_EGetCurrent(JNIEnv* env, jclass, jintArray out) {
    NativeCallKeepEnv("ScreenMode_EGetCurrent", [&] {
        DEVMODEA mode;
        ZeroMode(mode);
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
        WriteMode(env, out, mode, "ScreenMode.EGetCurrent");
    });
}

}  // extern "C"
