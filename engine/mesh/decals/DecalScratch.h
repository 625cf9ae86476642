// The library's decal scratch, in which the geometry of one decal is
// collected before it is added to a decal set, the decal records a
// hierarchical mesh grabbed from one chunk for another, and the decal
// material table. Engine thread only; the scratch keeps its storage between
// decals.
#pragma once

#include "foundation/containers/ArrayExp.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/decals/DecalSet.h"
#include "texture/materials/Material.h"

// The clipper's limits on one collection.
constexpr int kDecalScratchMaxVertices = 10000;
constexpr int kDecalScratchMaxTriangles = 3000;
// Entries of the decal material table.
constexpr int kDecalMaxMaterials = 255;

struct DecalScratchRec {
    ArrayExp<DecalItem> items{50};
    ArrayExp<DecalVertex> vertices{300};
    ArrayExp<uint8_t> vertexBytes{300};
    ArrayExp<DecalTriangle> triangles{300};
    ArrayExp<DecalRecord> grabbed{50};

    // Empties items, vertices, bytes and triangles (grabbed stays).
    void Clear() {
        items.SetCount(0);
        vertices.SetCount(0);
        vertexBytes.SetCount(0);
        triangles.SetCount(0);
    }
};

extern DecalScratchRec DecalScratch;

// The decal materials, indexed by code >> 1; their links are released at
// unload.
ArrayExp<GObjRef<TMaterial>>& DecalMaterials();
