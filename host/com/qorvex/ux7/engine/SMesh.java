package com.qorvex.ux7.engine;

import com.qorvex.core.AnimationSlot;

/**
 * A skinned mesh: a boned skin posed by its animation slots. Load binds the new engine object to this peer; every
 * other native takes its handle. Locations are x, y, z, yaw, pitch, roll; matrices are written row by row.
 */
public class SMesh {
    public int handle;

    public SMesh() {
    }

    public SMesh(int handle) {
        this.handle = handle;
    }

    public native int Load(String skeleton, String skin);

    public static native int LoadAnimation(int handle, String name);

    public static native int PreRender(int handle);

    public static native int PreRenderXYZ(int handle, double x, double y, double z);

    public static native void Render(int handle);

    public static native void RenderShadowVolume(int handle);

    public static native void RenderShadowProjective(int handle);

    public static native void RenderShadowVolumeHQ(int handle);

    public static native void SetPosXYZYPR(int handle, double x, double y, double z, float yaw, float pitch,
            float roll);

    public static native float DetectCollisionLine(int handle, double[] location, double[] start, double[] end);

    public static native int DetectCollisionPoint(int handle, double[] location, double[] point);

    public static native int HookNum(int handle);

    public static native int HookFind(int handle, String name);

    public static native String HookName(int handle, int index);

    public static native void HookMatrix(int handle, int index, double[] matrix);

    public static native int HookFaceFind(int handle, double[] matrix, double[] result);

    public static native void HookFaceMatrix(int handle, int face, double[] matrix);

    public static native int AddAnimation(int handle, int animation, int mode, int percent);

    public static native void AddAnimationSlot(int handle, AnimationSlot slot);

    public static native void DelAnimationSlot(int handle, int index);

    public static native int GetNAnimationSlots(int handle);

    public static native void GetAnimationSlot(int handle, int index, AnimationSlot slot);

    public static native int GetAnimationLength(int handle, int animation);

    public static native float[] GetAnchorPosQuatFPS(int handle, int animation);
}
