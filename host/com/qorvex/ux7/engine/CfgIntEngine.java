package com.qorvex.ux7.engine;

/** A multi-state setting of the engine, as the host binds its natives. */
public class CfgIntEngine extends CfgGObj {
    public CfgIntEngine(int handle) {
        super(handle);
    }

    public static native String Name(int handle);

    public static native boolean IsPermanent(int handle);

    public static native int FirstState(int handle);

    public static native int CountStates(int handle);

    public static native int DefaultState(int handle);

    public static native String NameState(int handle, int state);

    public static native int GetStateStatus(int handle, int state);

    public static native int GetState(int handle);

    public static native int SetState(int handle, int state);
}
