// Hierarchy files ("him"): the description of a hierarchical mesh, a tree
// of up to 250 named chunks, each a mesh placed in its parent. A HIM is
// parsed once and shared by name; the hierarchical meshes built from it copy
// its chunk records and point at its Hierarchy.
//
// The file is a text section file with ";" comments. "[_ROOT_]" comes first
// with "VisibilitySphere" (> 0) and an optional "CollisionObject sphere <r>";
// every other section is a chunk named after its section, with "Parent" (an
// earlier chunk, or _ROOT_), "Mesh" (a ".msh" beside the file), "Attaching"
// (12 floats: the x, y and z axes and the position in the parent) and the
// optional flags "Hidden", "Slippery" and "Separable".
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/objects/FObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/Skin.h"
#include "mesh/hierarchy/Hierarchy.h"

#include <cstdint>

enum : uint8_t {
    kChunkHidden = 1,
    kChunkSlippery = 2,
    kChunkSeparable = 4,
};

struct HIMChunk {
    GObjRef<Skin> mesh;  // one link; empty for the root
    uint8_t flags = 0;
    Matrix4f attaching;  // column-major placement in the parent

    HIMChunk() { attaching.SetIdentity(); }
};

class HIM : public FObj {
public:
    HIM() = default;
    ~HIM() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "HIM"
    GObj* Clone() override { return nullptr; }
    // Parse of the object's name; false on any raised error.
    bool Load() override;
    bool ReLoad() override { return false; }

    // Reads the file into this object, replacing what it held.
    void Parse(const char* fileName);

    float visR = 0.0f;  // visibility-sphere radius
    float colR = 0.0f;  // collision-sphere radius; 0 for none
    Hierarchy hierarchy;
    Array<HIMChunk> chunks;  // per node position
};
