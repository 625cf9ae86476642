package com.qorvex.ux7.engine;

/** A code page of the engine (8-bit codes to Unicode), as the host binds its natives; peers are made by the engine with their handle. */
public class CodePage {
    public final int handle;

    public CodePage(int handle) {
        this.handle = handle;
    }

    public static native CodePage getApp();

    public static native CodePage getSystemAnsi();

    public static native CodePage getSystemOem();

    public static native CodePage get(String name);

    public static native void setApp(String name);

    public static native int Translate(int handle, int code);

    public static native int Size(int handle);

    public static native String NameCP(int handle);
}
