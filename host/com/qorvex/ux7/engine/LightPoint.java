package com.qorvex.ux7.engine;

/** A dynamic point light of the host, as the host binds its natives. */
public class LightPoint {
    public static native int New();

    public static native void Finalize(int handle);

    public static native void setPos(int handle, float x, float y, float z);

    public static native void setColor(int handle, float r, float g, float b);

    public static native void setEmit(int handle, float intensity, float range);

    public static native void getPos(int handle, float[] out);

    public static native void getColor(int handle, float[] out);

    public static native void getEmit(int handle, float[] out);

    public static native void addToRender(int handle);

    public static native void clearRender();

    public static native void setOffset(float dx, float dy, float dz);
}
