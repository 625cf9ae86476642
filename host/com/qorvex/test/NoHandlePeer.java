package com.qorvex.test;

/** A peer class without the constructor taking a handle. */
public class NoHandlePeer {
    public NoHandlePeer() {}
}
