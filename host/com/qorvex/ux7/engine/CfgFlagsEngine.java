package com.qorvex.ux7.engine;

/** A set of flags of the engine, as the host binds its natives. */
public class CfgFlagsEngine extends CfgGObj {
    public CfgFlagsEngine(int handle) {
        super(handle);
    }

    public static native String Name(int handle);

    public static native boolean IsPermanent(int handle);

    public static native int FirstFlag(int handle);

    public static native int CountFlags(int handle);

    public static native boolean GetDefaultFlag(int handle, int i);

    public static native String NameFlag(int handle, int bit);

    public static native boolean IsPermanentFlag(int handle, int bit);

    public static native boolean IsEnabledFlag(int handle, int bit);

    public static native int GetFlagStatus(int handle, int bit);

    public static native boolean Get(int handle, int i);

    public static native boolean Set(int handle, int i, boolean value);
}
