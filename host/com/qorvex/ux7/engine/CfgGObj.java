package com.qorvex.ux7.engine;

/** A setting of the engine, found by name; its peers are made by the engine with their handle. */
public class CfgGObj {
    public final int handle;

    public CfgGObj(int handle) {
        this.handle = handle;
    }

    public static native Object FindByName(String name);
}
