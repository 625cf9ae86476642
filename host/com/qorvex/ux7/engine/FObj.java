package com.qorvex.ux7.engine;

/** The natives of the engine's named objects, as the host binds them; the peers of textures are made with their handle. */
public class FObj {
    public final int handle;

    public FObj(int handle) {
        this.handle = handle;
    }

    public static native long Hash(int handle);

    public static native int ReLoad(int handle);

    public static native String Name(int handle);

    public static native void Rename(int handle, String name);

    public static native int GetFObj(String name);

    public static native int GetFObj(String parent, String sub);

    public static native int GetFObj(long hash);

    public static native boolean Exist(String name);

    public static native boolean Exist(long hash);

    public static native int NextFObj(int handle);
}
