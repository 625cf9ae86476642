package com.qorvex.core;

/**
 * One animation slot of a skinned mesh as the host edits it: the animation's index, its start, fade-in end,
 * fade-out start and end times, its ordering block and sub-block (0 to 255) and its weight in percent.
 */
public class AnimationSlot {
    public int id;
    public int tmSt;
    public int tmIn;
    public int tmOu;
    public int tmEn;
    public int block;
    public int subblock;
    public int perc;
}
