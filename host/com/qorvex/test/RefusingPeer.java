package com.qorvex.test;

/** A peer class whose constructor throws. */
public class RefusingPeer {
    public RefusingPeer(int handle) {
        throw new IllegalStateException("peer refused for " + handle);
    }
}
