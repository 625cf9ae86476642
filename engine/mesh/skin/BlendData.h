// Bone blending of a skin's level of detail: before a boned level is drawn,
// each face group's vertices, normals and space vectors are moved by the
// current matrices of the group's bones, rigidly by one bone or as a
// weighted sum over two or up to four. Every level carries the four tables;
// the drawers pick one per face group by its bone count (1: BlendData1BoneIdx,
// 2: BlendData2BoneIdx, 3 and more: BlendData4BoneIdx; a level without bones
// BlendData1Bone). A group's vertex j uses entry blendStart + j.
//
// Order of a draw: the caller sets the descriptor's outPrepared to -1 and
// calls PrepareOutput on the tables it will use (the first fills the output
// fields); then per face group it fills the group (VertexData::FillGroup),
// sets the group's first vertex and count in the descriptor and calls
// BlendGroup. Positions move by the full matrix, normals and space vectors by
// its rotation part; nothing is made unit again and weights are used as
// stored.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"
#include "mesh/anim/BoneChannels.h"
#include "mesh/skin/VertexArrayDesc.h"

#include <cstdint>

class SectFile;

// The skinning matrices, one per skeleton bone: the bone's current placement
// in the object's root frame times its inverse bind matrix, so that a
// bind-pose vertex goes to its posed place. Filled by the skinned object
// before each draw; process-wide, engine thread only.
extern Matrix4f SkinningMatrices[kSkelMaxBones];

class BlendData {
public:
    virtual ~BlendData() = default;
    // Reads the level's table ('prefix' as the level's sections).
    virtual void Load(SectFile& file, int vertexCount, const char* prefix) {}
    virtual void PrepareOutput(VertexArrayDesc& desc) = 0;
    // One vertex (position and normal, six floats; in and out may be the
    // same) of index 'index' within a group with that blend start and bones.
    virtual void BlendVertex(int index, const float* in, float* out, int blendStart, const int32_t* bones) const = 0;
    // The descriptor's group, from the input arrays into the output arrays.
    virtual void BlendGroup(VertexArrayDesc& desc, int blendStart, const int32_t* bones) const = 0;
};

// A level without bones: the output is the input, blending leaves it.
class BlendData1Bone : public BlendData {
public:
    void PrepareOutput(VertexArrayDesc& desc) override;
    void BlendVertex(int index, const float* in, float* out, int blendStart, const int32_t* bones) const override;
    void BlendGroup(VertexArrayDesc& desc, int blendStart, const int32_t* bones) const override {}
};

// The tables moving vertices by bones share the preparation and the group
// walk; each has its own rule per vertex.
class BlendDataBones : public BlendData {
public:
    // Separate input arrays fail ("Unexpected non-posnor"); input in the
    // scratch is blended in place; static input is copied per group into
    // the scratch, its own arrays staying as they are.
    void PrepareOutput(VertexArrayDesc& desc) override;
    void BlendVertex(int index, const float* in, float* out, int blendStart, const int32_t* bones) const override;
    void BlendGroup(VertexArrayDesc& desc, int blendStart, const int32_t* bones) const override;

protected:
    // Moves one vertex (position p, normal n, space vectors s or null) in
    // place.
    virtual void Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const = 0;
    // Entries of the table; -1 for a rule that reads none.
    virtual int Entries() const = 0;
    // Raises unless entries blendStart .. blendStart + count - 1 exist.
    void CheckEntries(int blendStart, int count) const;
};

// Every vertex follows the group's first bone.
class BlendData1BoneIdx : public BlendDataBones {
protected:
    void Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const override;
    int Entries() const override { return -1; }
};

// Per vertex the weight w of the group's first bone; the second gets 1 - w.
class BlendData2BoneIdx : public BlendDataBones {
public:
    // "[<prefix>VertexBlending_2Bones]", one weight per line; absent: empty.
    void Load(SectFile& file, int vertexCount, const char* prefix) override;

    Array<float> weights;

protected:
    void Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const override;
    int Entries() const override { return weights.count; }
};

// Per vertex up to four weights with their places in the group's bone list;
// a weight of 0 after the last bone ends the list.
class BlendData4BoneIdx : public BlendDataBones {
public:
    struct Record {
        float weights[4];
        uint8_t entries[4];  // places in the group's bone list, 0 to 15
    };

    // "[<prefix>VertexBlending_4Bones]": per line n (1 to 4), then n pairs
    // of a place and a weight; absent: empty.
    void Load(SectFile& file, int vertexCount, const char* prefix) override;

    Array<Record> records;

protected:
    void Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const override;
    int Entries() const override { return records.count; }
};
