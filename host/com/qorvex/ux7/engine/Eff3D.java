package com.qorvex.ux7.engine;

/** A 3-D effect of the engine, as the host binds its natives; peers made by the engine get their handle. */
public class Eff3D {
    protected int handle;

    public Eff3D(int handle) {
        this.handle = handle;
    }

    protected Eff3D() {
    }

    public int handle() {
        return handle;
    }

    public static native Eff3D New();

    public static native int PreRender(int handle);

    public static native void Render(int handle);

    public static native void SetPos(int handle, float[] xyz);

    public static native void SetAnglesATK(int handle, float[] atk);

    public static native void SetXYZATK(int handle, float x, float y, float z, float azimuth, float tangage,
            float kren);

    public static native void Pause(int handle, boolean on);

    public static native boolean IsPaused(int handle);

    public static native void SetIntesity(int handle, float intensity);

    public static native float GetIntesity(int handle);

    public static native void Finish(int handle);

    public static native float TimeLife(int handle);

    public static native float TimeFinish(int handle);

    public static native boolean IsTimeReal(int handle);

    public static native void initSetBoundBox(float ax, float ay, float az, float bx, float by, float bz);

    public static native void initSetPos(float x, float y, float z);

    public static native void initSetSize(float size);

    public static native void initSetProcessTime(float seconds);

    public static native void initSetAnglesATK(float azimuth, float tangage, float kren);

    public static native void initSetSubType(int subType);

    public static native void initSetTypeTimer(boolean realTime);

    public static native void initSetMaterialName(String name);

    public static native void initSetParamFileName(String name);
}
