// The example host's window: what the simulator's own window code does
// before and around the engine's natives. The engine draws into whatever
// context the host has made current; this host's window is the platform's
// off-screen window (an RGBA buffer with depth and stencil), which it
// clears at the start of a frame and reads back like a screen shot. The
// game clock is the host's too: it sets it per frame, so that effects move
// by the frame's time and not by how fast the machine draws.
#include "platform/Qmx.h"
#include "platform/Wvk.h"
#include "platform/WvkTest.h"

#include <jni.h>

#include <cstdint>
#include <vector>

namespace {

int windowWidth = 0;
int windowHeight = 0;

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_qorvex_demo_HostWindow_open(JNIEnv*, jclass, jint width, jint height) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return JNI_FALSE;
    if (!WvkTest_CreateContext(width, height)) return JNI_FALSE;
    windowWidth = width;
    windowHeight = height;
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_qorvex_demo_HostWindow_close(JNIEnv*, jclass) {
    WvkTest_DestroyContext();
    windowWidth = windowHeight = 0;
}

JNIEXPORT void JNICALL Java_com_qorvex_demo_HostWindow_clear(JNIEnv*, jclass, jfloat r, jfloat g, jfloat b) {
    if (!wglGetCurrentContext()) return;
    wvk::gl.ClearColor(r, g, b, 1.0f);
    // A clear writes only what the write masks let through, and the engine's
    // frame may end with depth writes off (a projective shadow, for one):
    // the depth buffer would keep the last frame's depths and hide the next
    // frame's ground.
    wvk::gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    wvk::gl.DepthMask(GL_TRUE);
    wvk::gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The window's pixels as 0xAARRGGBB, top row first (as an image is stored);
// false without a window or when the array is too short.
JNIEXPORT jboolean JNICALL Java_com_qorvex_demo_HostWindow_readPixels(JNIEnv* env, jclass, jintArray argb) {
    if (!wglGetCurrentContext() || !argb || windowWidth <= 0) return JNI_FALSE;
    const size_t w = static_cast<size_t>(windowWidth), h = static_cast<size_t>(windowHeight);
    if (static_cast<size_t>(env->GetArrayLength(argb)) < w * h) return JNI_FALSE;
    std::vector<uint8_t> rgba(w * h * 4);
    wvk::gl.Finish();
    wvk::gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    wvk::gl.ReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<jint> out(w * h);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = rgba.data() + (h - 1 - y) * w * 4;  // GL's rows run bottom up
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 4 * x;
            out[y * w + x] = static_cast<jint>(0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    }
    env->SetIntArrayRegion(argb, 0, static_cast<jsize>(out.size()), out.data());
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_qorvex_demo_HostWindow_setGameTime(JNIEnv*, jclass, jlong ms) {
    QMX_SetGameTime(static_cast<int64_t>(ms));
}

}  // extern "C"
