// Section keys of the collision part sections of mesh files, built once
// when the library loads. A part's section is a stem, for "[CoVer" the frame
// number, and the part suffix "_b<block>p<part>]".
#pragma once

#include "foundation/files/SectFile.h"

struct CollisPartKeys {
    SectionKey common;     // "[CoCommon"
    SectionKey vertices;   // "[CoVer"
    SectionKey neighbours; // "[CoNei"
    SectionKey neighbourCounts;  // "[CoNeiCnt"
    SectionKey faces;      // "[CoFac"
};

const CollisPartKeys& CollisKeys();

// The suffix key of part p of block b: "_b<b>p<p>]".
void CollisPartSuffix(int block, int part, SectionKey& out);
// The key of frame f's vertex section before the suffix: "[CoVer<f>".
void CollisVertexStem(int frame, SectionKey& out);
