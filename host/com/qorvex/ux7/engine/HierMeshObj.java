package com.qorvex.ux7.engine;

/** The host's peer of a hierarchical mesh object, made by the engine with its handle. */
public class HierMeshObj {
    public final int handle;

    public HierMeshObj(int handle) {
        this.handle = handle;
    }
}
