package com.qorvex.ux7.engine;

/** The engine's cloud layer, as the host binds its natives. */
public class EffClouds {
    protected int handle;

    public EffClouds(int handle) {
        this.handle = handle;
    }

    public EffClouds(int type, float height) {
        handle = Load(type, height);
    }

    public int handle() {
        return handle;
    }

    private native int Load(int type, float height);

    public static native void Destroy(int handle);

    public static native void SetType(int handle, int type);

    public static native void SetHeight(int handle, float height);

    public static native boolean GetRandomCloudPos(int handle, float[] xyz);

    public static native float GetVisibility(int handle, float a, float b, float c, float x, float y, float z);

    public static native int PreRender(int handle);

    public static native void Render(int handle);
}
