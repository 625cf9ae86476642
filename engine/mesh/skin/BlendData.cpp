/*
 * Moves skin vertices by the current bone matrices, in place in the output arrays. PrepareOutput
 * decides where a draw's output lies, BlendGroup brings a group's input there and calls the
 * table's Move for each vertex, and Move picks bones and weights and ends in MoveRigid or
 * MoveWeighted. Both read the shared SkinningMatrices, which must be filled beforehand. The Load
 * methods fill the weight tables from sections of the skin's file, and CheckEntries keeps a group
 * from reading past them.
 */
#include "mesh/skin/BlendData.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "mesh/skin/SkinSections.h"
#include "mesh/skin/VertexScratch.h"

#include <cstring>

Matrix4f SkinningMatrices[kSkelMaxBones];

namespace {

// out = M p (the full matrix), written after all reads, so out may be p.
void MovePoint(const Matrix4f& M, const float* p, float* out) {
    // Elements 12 to 14 hold the translation, so a pure shift by 5 along x takes x = 1 to 6.
    const float x = p[0], y = p[1], z = p[2];
    out[0] = M.m[0] * x + M.m[4] * y + M.m[8] * z + M.m[12];
    out[1] = M.m[1] * x + M.m[5] * y + M.m[9] * z + M.m[13];
    out[2] = M.m[2] * x + M.m[6] * y + M.m[10] * z + M.m[14];
}

// out = R v (the rotation part).
void MoveVector(const Matrix4f& M, const float* v, float* out) {
    const float x = v[0], y = v[1], z = v[2];
    out[0] = M.m[0] * x + M.m[4] * y + M.m[8] * z;
    out[1] = M.m[1] * x + M.m[5] * y + M.m[9] * z;
    out[2] = M.m[2] * x + M.m[6] * y + M.m[10] * z;
}

// The rigid move of a vertex by one bone.
void MoveRigid(int bone, float* p, float* n, float* s) {
    // The bone is an index into the skeleton's matrices, already looked up in the group's list by
    // the caller.
    const Matrix4f& M = SkinningMatrices[bone];
    MovePoint(M, p, p);
    MoveVector(M, n, n);
    if (s) {
        // The space vectors are three vectors of three floats, nine floats per vertex.
        for (int k = 0; k < 3; ++k) MoveVector(M, s + 3 * k, s + 3 * k);
    }
}

// Weighted sums over bones: sum += w (M p), sum += w (R v).
void AddPoint(float* sum, float w, const Matrix4f& M, const float* p) {
    float moved[3];
    MovePoint(M, p, moved);
    for (int c = 0; c < 3; ++c) sum[c] += w * moved[c];
}

void AddVector(float* sum, float w, const Matrix4f& M, const float* v) {
    float moved[3];
    MoveVector(M, v, moved);
    for (int c = 0; c < 3; ++c) sum[c] += w * moved[c];
}

// The weighted move of one vertex by 'count' bones.
void MoveWeighted(const int32_t* bones, const float* weights, int count, float* p, float* n, float* s) {
    // The sums build up apart from the vertex because each bone must start from the unmoved input.
    // With weights 0.25 and 0.75 and bones taking x to 4 and 8, the result is 1 + 6 = 7.
    float sp[3] = {0, 0, 0}, sn[3] = {0, 0, 0}, ss[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int b = 0; b < count; ++b) {
        const Matrix4f& M = SkinningMatrices[bones[b]];
        AddPoint(sp, weights[b], M, p);
        AddVector(sn, weights[b], M, n);
        if (s) {
            for (int k = 0; k < 3; ++k) AddVector(ss + 3 * k, weights[b], M, s + 3 * k);
        }
    }
    std::memcpy(p, sp, sizeof sp);
    std::memcpy(n, sn, sizeof sn);
    if (s) std::memcpy(s, ss, sizeof ss);
}

}  // namespace

// ---- BlendData1Bone ----

void BlendData1Bone::PrepareOutput(VertexArrayDesc& desc) {
    // A value of 0 or more means that another table has already set up this draw's output.
    if (desc.outPrepared >= 0) return;
    desc.outInterleaved = desc.interleaved;
    desc.outPositions = desc.positions;
    desc.outNormals = desc.normals;
    desc.outPositionStride = desc.positionStride;
    desc.outNormalStride = desc.normalStride;
    desc.outSpaceVectors = desc.spaceVectors;
    desc.outPrepared = 0;
}

void BlendData1Bone::BlendVertex(int index, const float* in, float* out, int blendStart, const int32_t* bones) const {
    // Position and normal, six floats; memmove allows the two ranges to overlap.
    if (out != in) std::memmove(out, in, 6 * sizeof(float));
}

// ---- The tables moving by bones ----

void BlendDataBones::PrepareOutput(VertexArrayDesc& desc) {
    if (desc.outPrepared >= 0) return;
    // BlendGroup steps through records of six floats with the normal right after the position, so
    // separate arrays would not fit.
    if (!desc.interleaved) ErrGeneral("Unexpected non-posnor");
    desc.outInterleaved = 1;
    if (!desc.isStatic) {
        // Already this draw's scratch: blended in place.
        desc.outPositions = desc.positions;
        desc.outNormals = desc.normals;
        desc.outPositionStride = desc.positionStride;
        desc.outNormalStride = desc.normalStride;
        desc.outSpaceVectors = desc.spaceVectors;
    } else {
        // Room for all vertices, not just one group, because each group writes at its own first
        // vertex.
        float* records = VertexScratch.Grow(desc.vertexCount);
        desc.outPositions = records;
        desc.outNormals = records ? records + 3 : nullptr;
        // Bytes per record: six floats of four bytes.
        desc.outPositionStride = desc.outNormalStride = 24;
        desc.outSpaceVectors = desc.spaceVectors ? SpaceScratch.Grow(desc.vertexCount) : nullptr;
    }
    desc.outPrepared = 0;
}

void BlendDataBones::CheckEntries(int blendStart, int count) const {
    const int entries = Entries();
    if (entries < 0) return;
    // The sum is taken in 64 bits so that a huge blendStart cannot wrap past the test. With 100
    // entries, start 90 and count 10 pass, while count 11 fails.
    if (blendStart < 0 || int64_t{blendStart} + count > entries)
        ErrInternal("BlendData: entries %i..%i outside the table (%i)", blendStart, blendStart + count - 1, entries);
}

void BlendDataBones::BlendVertex(int index, const float* in, float* out, int blendStart,
                                 const int32_t* bones) const {
    CheckEntries(blendStart + index, 1);
    // Working on a copy leaves the input untouched and lets out be the same memory as in.
    float v[6];
    std::memcpy(v, in, sizeof v);
    Move(index, v, v + 3, nullptr, blendStart, bones);
    std::memcpy(out, v, sizeof v);
}

void BlendDataBones::BlendGroup(VertexArrayDesc& desc, int blendStart, const int32_t* bones) const {
    const int first = desc.groupFirstVertex, count = desc.groupVertexCount;
    if (desc.outPrepared < 0) ErrInternal("BlendData: output not prepared");
    if (first < 0 || count < 0 || int64_t{first} + count > desc.vertexCount)
        ErrInternal("BlendData: group %i+%i outside the vertices (%i)", first, count, desc.vertexCount);
    CheckEntries(blendStart, count);
    // Offsets count floats: a group starting at vertex 10 begins at float 60 here and at float 90
    // in the space vectors.
    float* out = desc.outPositions + static_cast<ptrdiff_t>(first) * 6;
    float* space = desc.outSpaceVectors ? desc.outSpaceVectors + static_cast<ptrdiff_t>(first) * 9 : nullptr;
    // Input that is not static already lies in the output arrays, so only static data needs
    // copying before the moves.
    if (desc.isStatic) {
        // The vertex data's own arrays stay as they are.
        std::memcpy(out, desc.positions + static_cast<ptrdiff_t>(first) * 6, static_cast<size_t>(count) * 6 * sizeof(float));
        if (space && desc.spaceVectors)
            std::memcpy(space, desc.spaceVectors + static_cast<ptrdiff_t>(first) * 9,
                        static_cast<size_t>(count) * 9 * sizeof(float));
    }
    // j counts from the group's start, and table entries are found by blendStart + j, independent
    // of the group's first vertex.
    for (int j = 0; j < count; ++j) Move(j, out + j * 6, out + j * 6 + 3, space ? space + j * 9 : nullptr, blendStart, bones);
}

// ---- BlendData1BoneIdx ----

void BlendData1BoneIdx::Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const {
    // The one bone is the same for the whole group, so neither index nor blendStart matters.
    MoveRigid(bones[0], p, n, s);
}

// ---- BlendData2BoneIdx ----

void BlendData2BoneIdx::Load(SectFile& file, int vertexCount, const char* prefix) {
    // Cleared before the lookup, so a missing section leaves no stale weights; a nonempty group
    // using the table then fails in CheckEntries.
    weights.Clear();
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sVertexBlending_2Bones]", prefix);
    const int section = file.FindSect(name);
    if (section < 0) return;
    const int lines = file.NumLines(section);
    weights.SetSize(lines);
    if (lines > 0) file.GetDataBlock(section, 1, lines, weights.data, 4);
}

void BlendData2BoneIdx::Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const {
    const float w = weights[blendStart + index];
    // Exact weights take one bone.
    if (w == 0.0f) {
        // Weight 0 for the first bone means the second takes the vertex whole.
        MoveRigid(bones[1], p, n, s);
    } else if (w == 1.0f) {
        MoveRigid(bones[0], p, n, s);
    } else {
        // A stored 0.25 becomes the pair 0.25 and 0.75, so the two sum to one.
        const float pair[2] = {w, 1.0f - w};
        MoveWeighted(bones, pair, 2, p, n, s);
    }
}

// ---- BlendData4BoneIdx ----

void BlendData4BoneIdx::Load(SectFile& file, int vertexCount, const char* prefix) {
    records.Clear();
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sVertexBlending_4Bones]", prefix);
    const int section = file.FindSect(name);
    if (section < 0) return;
    const int lines = file.NumLines(section);
    records.SetSize(lines);
    char value[256];
    for (int i = 0; i < lines; ++i) {
        file.GetElemByIdx(section, i, value, sizeof value);
        int n;
        SectValue_GetInts("blend4", value, &n, 1);
        if (n < 1 || n > 4) ErrInternal("Strange number of bones in blended vertex");
        Record& record = records[i];
        // Zeroing matters because Move finds the end of the list by a weight of 0. A line "2 0 0.7
        // 3 0.3" gives the weights 0.7, 0.3, 0, 0 and the entries 0, 3, 0, 0.
        std::memset(&record, 0, sizeof record);
        for (int k = 0; k < n && k < 4; ++k) {
            int entry;
            // Null in place of a text reads on in the line handed over with the count, so each
            // place must be read before its weight.
            SectValue_GetInts("blend4", nullptr, &entry, 1);
            // Tested while still an int, since the cast to uint8_t below would turn 256 into 0.
            if (entry < 0 || entry > 15) ErrInternal("Wrong bone's index in 4-blended vertex");
            record.entries[k] = static_cast<uint8_t>(entry);
            SectValue_GetFloats("blend4", nullptr, &record.weights[k], 1);
        }
        // A weight of 0 after the last bone ends the list (zero-filled above).
    }
}

void BlendData4BoneIdx::Move(int index, float* p, float* n, float* s, int blendStart, const int32_t* bones) const {
    const Record& r = records[blendStart + index];
    // The second weight decides: without it the first bone takes the vertex
    // whole, whatever its own weight.
    if (r.weights[1] <= 0.0f) {
        MoveRigid(bones[r.entries[0]], p, n, s);
        return;
    }
    int32_t picked[4];
    int count = 2;
    // The first weight that is not positive ends the list: 0.5, 0.5, 0, 0.2 uses two bones and
    // ignores the fourth weight.
    if (r.weights[2] > 0.0f) count = r.weights[3] > 0.0f ? 4 : 3;
    // Entries are places in the group's list, not skeleton bones: entries 0 and 3 in the list 7,
    // 8, 9, 12 pick bones 7 and 12.
    for (int k = 0; k < count; ++k) picked[k] = bones[r.entries[k]];
    MoveWeighted(picked, r.weights, count, p, n, s);
}
