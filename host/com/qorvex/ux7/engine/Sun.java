package com.qorvex.ux7.engine;

/** The sun of the current scene, as the host binds its native. */
public class Sun {
    public static native void setNative(float dx, float dy, float dz, float ambient, float diffuse, float specular,
            float r, float g, float b);
}
