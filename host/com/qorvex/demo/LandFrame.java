package com.qorvex.demo;

import com.qorvex.ux7.engine.Landscape;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

/**
 * The landscape's part of a frame: Landscape.cPreRender before the objects' pre-render, cRender0 (terrain,
 * water, sky) before the objects and cRender1 (light splats, light map, fog overlay, trees) after them.
 *
 * <p>The natives are looked up by reflection on the host class Landscape; where the loaded library does not
 * bind them, the frame goes on without the landscape and {@link #missing()} says why.
 */
final class LandFrame {
    private final Method preRender;
    private final Method render0;
    private final Method render1;
    private String missing;

    LandFrame() {
        preRender = find("cPreRender", float.class, boolean.class, float[].class);
        render0 = find("cRender0", int.class);
        render1 = find("cRender1", int.class);
        if (preRender == null || render0 == null || render1 == null) {
            missing = "the host class Landscape does not declare cPreRender, cRender0 and cRender1 yet";
        }
    }

    /** Why the landscape is not drawn, or null while it is. */
    String missing() {
        return missing;
    }

    /**
     * Between Renders.PrePreRenders and Renders.PostPreRenders: the eye's altitude, towards the sun and the moon;
     * full on the first frame, for the whole sky and light cycle at once.
     */
    void preRender(float altitude, boolean full, float[] sunAndMoon) {
        call(preRender, altitude, full, sunAndMoon);
    }

    void render0() {
        call(render0, 0);
    }

    void render1() {
        call(render1, 0);
    }

    private static Method find(String name, Class<?>... parameters) {
        try {
            return Landscape.class.getMethod(name, parameters);
        } catch (NoSuchMethodException e) {
            return null;
        }
    }

    private void call(Method method, Object... arguments) {
        if (missing != null) return;
        try {
            method.invoke(null, arguments);
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause();
            if (cause instanceof UnsatisfiedLinkError) {
                missing = "ux7_core does not bind Landscape." + method.getName() + " yet";
                return;
            }
            if (cause instanceof RuntimeException) throw (RuntimeException) cause;
            if (cause instanceof Error) throw (Error) cause;
            throw new IllegalStateException(cause);
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        }
    }
}
