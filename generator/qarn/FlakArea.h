// A dangerous area of the world model: the centre of a group of anti-aircraft
// guns and the side that mans them (1 red, any other value blue).
#pragma once

#include <cstdint>

struct FlakArea {
    double X;
    double Y;
    int32_t Side;
};
