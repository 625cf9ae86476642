// Vec4d: four doubles.
#pragma once

// Has no constructor: the values are indeterminate until set.
struct Vec4d {
    double x, y, z, w;

    void Set(double vx, double vy, double vz, double vw) {
        x = vx;
        y = vy;
        z = vz;
        w = vw;
    }
};
