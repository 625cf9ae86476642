package com.qorvex.test;

import com.qorvex.ux7.engine.GObj;
import java.util.concurrent.atomic.AtomicInteger;

/** A peer that hands its engine object to the deletion queue when the collector finalises it. */
public class FinalizingPeer {
    public static final AtomicInteger finalized = new AtomicInteger();

    private final int handle;

    public FinalizingPeer(int handle) {
        this.handle = handle;
    }

    @Override
    @SuppressWarnings("deprecation")
    protected void finalize() {
        GObj.Finalize(handle);
        finalized.incrementAndGet();
    }

    /** Collects and finalises until 'count' peers were finalised or the tries run out. */
    public static boolean collectUntil(int count, int tries) {
        for (int i = 0; i < tries && finalized.get() < count; ++i) {
            System.gc();
            System.runFinalization();
        }
        return finalized.get() >= count;
    }
}
