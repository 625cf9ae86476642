package com.qorvex.ux7.engine;

/** The natives of the engine's link-counted objects, as the host binds them. */
public class GObj {
    public static native int version();

    public static native void Finalize(int handle);

    public static native void DeleteCppObjects();

    public static native int LinkCount(int handle);

    public static native void Unlink(int handle);

    public static native boolean LinkLock(int handle);

    public static native void SetLinkLock(int handle, boolean flag);

    public static native String getCppClassName(int handle);

    public static native Object getJavaObject(int handle);

    public static native Object Clone(int handle);
}
