// The shared box part of the box tests: one frame of 8 corners, each corner
// a neighbour of the 7 others. Its topology is built on first use; its
// corners move whenever the size differs from the previous call's.
#pragma once

#include "mesh/collision/CollisPart.h"

// The box part for half size h, lower height zl and upper height zh: its
// corners, in vertex order, (h, h, zh), (-h, h, zh), (-h, -h, zh),
// (h, -h, zh), then the same at zl.
const CollisPart& CollisBoxPart(float h, float zl, float zh);
