// Hooks: named frames of a skin that other objects attach to.
#include "mesh/Skin.h"

namespace {

// With 4 frames, -1 becomes 0 and 7 becomes 3. The frame count must be positive, or the result
// would be -1.
int ClampHookFrame(int f, int frames) { return f < 0 ? 0 : f >= frames ? frames - 1 : f; }

}  // namespace

int Skin::HookMatrixAt(int hook, Matrix4f& out, const Matrix4f* bones, int f0, int f1, float t) const {
    // 'out' is left untouched when 0 is returned.
    if (hook < 0 || hook >= hooks.count || hookFrameCount <= 0) return 0;
    const int frames = hookFrameCount;
    Matrix4f local;
    if (framesType == kFramesAnimation && frames > 1) {
        // Frames outside the hook's are taken as its nearest.
        const int a = ClampHookFrame(f0, frames), b = ClampHookFrame(f1, frames);
        if (t <= 0.0f) {
            local = HookMatrix(hook, a);
        } else if (t >= 1.0f) {
            local = HookMatrix(hook, b);
        } else {
            local.Slerp(HookMatrix(hook, a), HookMatrix(hook, b), t);
        }
    } else {
        local = HookMatrix(hook, 0);
    }
    const int bone = hooks[hook].bone;
    if (bone < 0) {
        out = local;
    } else if (bones) {
        // The stored matrix of a bone hook is relative to its bone's bind placement, so the bone's
        // current matrix goes on the left.
        out.Mul(bones[bone], local);
    } else if (2 * bone + 1 < boneMatrices.count) {
        // Without a pose, the bind placement undoes the inverse applied at load.
        out.Mul(BindPlacement(bone), local);
    } else {
        out = local;
    }
    return 1;
}
