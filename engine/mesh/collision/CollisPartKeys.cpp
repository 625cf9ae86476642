/*
 * Builds the section keys used to load a collision part. The fixed stems are set once during
 * static initialisation; the suffix and the numbered vertex stem are composed on each call.
 */
#include "mesh/collision/CollisPartKeys.h"

#include <cstdio>

namespace {

CollisPartKeys MakeKeys() {
    CollisPartKeys keys;
    keys.common.Set("[CoCommon");
    keys.vertices.Set("[CoVer");
    keys.neighbours.Set("[CoNei");
    keys.neighbourCounts.Set("[CoNeiCnt");
    keys.faces.Set("[CoFac");
    return keys;
}

const CollisPartKeys keys = MakeKeys();

}  // namespace

const CollisPartKeys& CollisKeys() { return keys; }

// Block 0, part 2 gives "_b0p2]", which joined to the common stem names the section
// "[CoCommon_b0p2]".
void CollisPartSuffix(int block, int part, SectionKey& out) {
    char text[32];
    std::snprintf(text, sizeof text, "_b%ip%i]", block, part);
    out.Set(text);
}

void CollisVertexStem(int frame, SectionKey& out) {
    char number[16];
    std::snprintf(number, sizeof number, "%i", frame);
    SectionKey digits;
    digits.Set(number);
    out.SetJoined(keys.vertices, digits);
}
