package com.qorvex.test;

/** Runs host calls on a second Java thread, as the host's finalizer thread does. */
public final class OtherThread {
    private OtherThread() {}

    /** Calls the static method 'name' (taking one int) of 'cls' for each argument on a new thread and waits. */
    public static void callStaticInt(Class<?> cls, String name, int[] arguments) throws Throwable {
        final java.lang.reflect.Method method = cls.getDeclaredMethod(name, int.class);
        method.setAccessible(true);
        final Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                for (int argument : arguments) {
                    method.invoke(null, argument);
                }
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "finalizer-like");
        thread.start();
        thread.join();
        if (failure[0] != null) {
            throw failure[0];
        }
    }
}
