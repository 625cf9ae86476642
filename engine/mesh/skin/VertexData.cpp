/*
 * Checks face group ranges and fills descriptors for vertex data, and implements the single-frame
 * kind. Load picks one of two layouts: six-float records when the data are dynamic or hardware
 * transform and lighting is on, otherwise separate position and normal arrays. Later methods tell
 * the two apart by whether the interleaved array has elements. Static data are handed out by
 * pointer, while dynamic data need FillDescriptor first, to size the scratch, and then FillGroup
 * for the groups to be drawn. SetDynamic switches an object from the first path to the second.
 */
#include "mesh/skin/VertexData.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "mesh/skin/SkinSections.h"
#include "mesh/skin/VertexScratch.h"
#include "render/manager/RenderManager.h"

#include <cmath>
#include <cstring>

// ---- Shared ----

void VertexData::GroupRange(const FaceGroups& groups, int group, int vertexCount, int& first, int& count) {
    if (group < 0 || group >= groups.count) ErrInternal("VertexData: no face group %i", group);
    first = groups[group].firstVertex;
    count = groups[group].vertexCount;
    // The sum is made in 64 bits, since 2147483647 + 1 in 32 bits would overflow and could slip
    // under the limit.
    if (first < 0 || count < 0 || int64_t{first} + count > vertexCount)
        ErrInternal("VertexData: face group %i lies outside the vertices", group);
}

int VertexData::GroupVertex(const FaceGroups& groups, int group, int index, int vertexCount) {
    int first, count;
    GroupRange(groups, group, vertexCount, first, count);
    if (index < 0 || index >= count) ErrInternal("VertexData: no vertex %i in face group %i", index, group);
    // Group indices become level indices: with firstVertex 100 and vertexCount 20, index 5 gives
    // 105 and index 20 is refused above.
    return first + index;
}

void VertexData::DescribeOwn(VertexArrayDesc& desc, float* records, float* space) {
    DescribeInterleaved(desc, records, space, 1);
}

void VertexData::DescribeScratch(VertexArrayDesc& desc, int count) {
    DescribeInterleaved(desc, VertexScratch.Grow(count), nullptr, 0);
}

void VertexData::DescribeInterleaved(VertexArrayDesc& desc, float* records, float* space, int isStatic) {
    desc.isStatic = desc.ownArrays = isStatic;
    desc.interleaved = 1;
    desc.positions = records;
    // Normals start three floats into the first record; the null test keeps missing records from
    // yielding a bogus non-null pointer.
    desc.normals = records ? records + 3 : nullptr;
    desc.positionStride = desc.normalStride = 24;
    desc.spaceVectors = space;
}

namespace {

void CopyBounds(const CollisBounds& bounds, Vec3f& min, Vec3f& max) {
    min = bounds.min;
    max = bounds.max;
}

// Makes 'count' normals 'stride' floats apart unit; a normal without length
// fails with its vertex index.
void NormaliseNormals(float* first, int count, int stride, const char* sectionName) {
    for (int i = 0; i < count; ++i) {
        // The stride counts floats, not bytes as in the descriptor: 6 steps over interleaved
        // records, 3 over a plain normal array.
        float* n = first + static_cast<ptrdiff_t>(i) * stride;
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length <= 0.0f) ErrInternal("VertexData: Data in in section %s are corrupted (v:%i)", sectionName, i);
        n[0] /= length;
        n[1] /= length;
        n[2] /= length;
    }
}

}  // namespace

// ---- VertexDataSimple ----

int VertexDataSimple::MorphTargetCount() const { ErrGeneral("#morph for simple"); }

void VertexDataSimple::Bounds(int frame, Vec3f& min, Vec3f& max) const { CopyBounds(bounds, min, max); }

void VertexDataSimple::Load(SectFile& file, const FaceGroups& groups, const char* prefix) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sVertices_Frame%i]", prefix, 0);
    // Later methods choose the layout by interleaved.count, so arrays left from an earlier load
    // have to go first.
    interleaved.Clear();
    positions.Clear();
    normals.Clear();
    spaceVectors.Clear();
    const bool hardwareTL = (RenderFlags & kRfHardwareTL) != 0;
    if (dynamic || hardwareTL) {
        vertexCount = ReadRecords(file, name, 6, interleaved);
        NormaliseNormals(interleaved.data + 3, vertexCount, 6, name);
        if (hardwareTL) {
            char spaceName[kSkinSectionNameSize];
            SkinSectionName(spaceName, "[%sSpace_Frame%i]", prefix, 0);
            const int space = file.FindSect(spaceName);
            if (space >= 0) {
                // Space vectors are optional: without the section the array stays empty and
                // FillDescriptor reports none. The 36 is nine floats in bytes.
                SizeFloats(spaceVectors, vertexCount, 9);
                file.GetDataBlock(space, 9, vertexCount, spaceVectors.data, 36);
            }
        }
        // The 24-byte stride steps from position to position past the normals; the separate array
        // below needs only 12.
        bounds.Compute(interleaved.data, vertexCount, 24);
    } else {
        const int section = RequiredSection(file, name);
        vertexCount = file.NumLines(section);
        SizeFloats(positions, vertexCount, 3);
        SizeFloats(normals, vertexCount, 3);
        file.GetData2Block(section, vertexCount, 3, positions.data, 12, 3, normals.data, 12);
        NormaliseNormals(normals.data, vertexCount, 3, name);
        bounds.Compute(positions.data, vertexCount, 12);
    }
    ReadTexCoords(file, prefix, vertexCount, texCoords);
}

void VertexDataSimple::FillDescriptor(VertexArrayDesc& desc) {
    desc.texCoords = texCoords.data;
    desc.vertexCount = vertexCount;
    if (dynamic) {
        DescribeScratch(desc, vertexCount);
        // DescribeScratch has just set this pointer to null, so the order matters.
        if (spaceVectors.count > 0) desc.spaceVectors = SpaceScratch.Grow(vertexCount);
    } else if (interleaved.count > 0) {
        DescribeOwn(desc, interleaved.data, spaceVectors.count > 0 ? spaceVectors.data : nullptr);
    } else {
        // Separate arrays are described by hand, as the shared helpers set up only 24-byte
        // records.
        desc.isStatic = 1;
        desc.interleaved = 0;
        desc.positions = positions.data;
        desc.normals = normals.data;
        desc.positionStride = desc.normalStride = 12;
        desc.spaceVectors = nullptr;
        desc.ownArrays = 1;
    }
}

void VertexDataSimple::GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u,
                                 float& v) const {
    const int vertex = GroupVertex(groups, group, index, vertexCount);
    if (interleaved.count > 0) {
        std::memcpy(out, interleaved.data + vertex * 6, 6 * sizeof(float));
    } else {
        std::memcpy(out, positions.data + vertex * 3, 3 * sizeof(float));
        std::memcpy(out + 3, normals.data + vertex * 3, 3 * sizeof(float));
    }
    u = texCoords[vertex * 2];
    v = texCoords[vertex * 2 + 1];
}

void VertexDataSimple::FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) {
    // Static descriptors point at the object's own arrays, which already hold the vertices, so
    // nothing is copied.
    if (!dynamic || desc.isStatic || interleaved.count == 0) return;
    int first, count;
    GroupRange(groups, group, vertexCount, first, count);
    // Groups keep their level-wide place in the scratch: one starting at vertex 10 is written from
    // float 60 on.
    std::memcpy(desc.positions + first * 6, interleaved.data + first * 6, static_cast<size_t>(count) * 6 * sizeof(float));
    if (desc.spaceVectors && spaceVectors.count > 0)
        std::memcpy(desc.spaceVectors + first * 9, spaceVectors.data + first * 9,
                    static_cast<size_t>(count) * 9 * sizeof(float));
}

void VertexDataSimple::SetDynamic() {
    if (dynamic) return;
    if (interleaved.count == 0) {
        Array<float> joined;
        SizeFloats(joined, vertexCount, 6);
        for (int i = 0; i < vertexCount; ++i) {
            std::memcpy(joined.data + i * 6, positions.data + i * 3, 3 * sizeof(float));
            std::memcpy(joined.data + i * 6 + 3, normals.data + i * 3, 3 * sizeof(float));
        }
        interleaved.Swap(joined);
        // Descriptors filled earlier still point at these arrays and must be filled again after
        // the change.
        positions.Clear();
        normals.Clear();
        spaceVectors.Clear();
    }
    dynamic = 1;
}

// The pointer leads into the object's own storage, so it is good only until Load or SetDynamic
// replaces the arrays.
const float* VertexDataSimple::Position(int vertex) const {
    return interleaved.count > 0 ? interleaved.data + vertex * 6 : positions.data + vertex * 3;
}
