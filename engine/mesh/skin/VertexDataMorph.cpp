/*
 * Blends a base frame with weighted per-vertex deltas. Load reads the base records, then goes over
 * the target sections twice to build one delta table with a run for each pair of face group and
 * target. SetMorphWeights has to come before FillDescriptor, which hands out the base array itself
 * when all weights are zero and the scratch otherwise. FillGroup then copies the group's base
 * vertices into the scratch and adds the weighted deltas, while GetVertex blends a single vertex
 * straight into the caller's buffer.
 */
#include "mesh/skin/VertexData.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"
#include "mesh/skin/SkinSections.h"

#include <cstring>

int VertexDataMorph::TweenFrameCount() const { ErrGeneral("#tween in morph"); }

const char* VertexDataMorph::FrameName(int i) const { return i >= 0 && i < targetCount ? names[i].text : ""; }

void VertexDataMorph::Bounds(int frame, Vec3f& min, Vec3f& max) const {
    min = bounds.min;
    max = bounds.max;
}

void VertexDataMorph::Load(SectFile& file, const FaceGroups& groups, const char* prefix) {
    const char* fileName = file.Name();
    char value[256];
    const int frameNames = file.GetSect("[FrameNames]");
    const int lines = file.NumLines(frameNames);
    if (lines < 2) ErrInternal("Wrong # frames in morph file %s", fileName);
    file.GetElem(file.GetSect("[Common]"), "NumFrames", value, sizeof value);
    // NumFrames counts the base too: five name lines need NumFrames 5 and give four targets.
    if (SectValue_GetInt(value) != lines) ErrInternal("# frames mismath in morph file %s", fileName);
    // Line 0 names the base frame, which is not kept.
    const int targets = lines - 1;
    names.SetSize(targets);
    for (int k = 0; k < targets; ++k) {
        // Target k takes name line k + 1 and, in ReadTarget, section frame k + 1, so names and
        // deltas stay paired.
        file.GetElemByIdx(frameNames, k + 1, value, sizeof value);
        Str_CopySafe(names[k].text, SectValue_GetString("frname", value), sizeof names[k].text);
    }

    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sVertices_Frame%i]", prefix, 0);
    vertexCount = ReadRecords(file, name, 6, base);
    bounds.Compute(base.data, vertexCount, 24);
    ReadTexCoords(file, prefix, vertexCount, texCoords);

    // Deltas are lines of seven values: vertex index, position delta, normal
    // delta; six values are the format of full frames, no longer read.
    SkinSectionName(name, "[%sVertices_Frame%i]", prefix, 1);
    const int first = file.FindSect(name);
    if (first >= 0 && file.NumLines(first) > 0) {
        file.GetElemByIdx(first, 0, value, sizeof value);
        int values = 0;
        float ignored;
        if (SectValue_HasMore(value)) {
            SectValue_GetFloats("vformat", value, &ignored, 1);
            // Counting goes on to 8 at most, which is enough to tell a line of seven values from a
            // longer one; passing null continues in the same text.
            for (values = 1; SectValue_HasMore(nullptr) && values <= 7; ++values)
                SectValue_GetFloats("vformat", nullptr, &ignored, 1);
        }
        if (values == 6) ErrInternal("Morph: obsolete (non-delta) format in %s", fileName);
        if (values != 7) ErrInternal("Unknown data format in section %s", name);
    }

    // Two passes: count each target's deltas per face group, then store them
    // in one table, group major and target minor.
    targetCount = targets;
    groupCount = groups.count;
    if (int64_t{groupCount} * targets > INT32_MAX) ErrNoMemory("Array[%i]", groupCount);
    runs.SetSize(groupCount * targets);
    for (int i = 0; i < runs.count; ++i) runs[i] = DeltaRun{0, 0};
    // targetCount must be set by now, as ReadTarget uses it as the row width of runs.
    for (int k = 0; k < targets; ++k) ReadTarget(file, groups, prefix, k, nullptr);
    int64_t total = 0;
    // Starts are running totals: counts 3, 0, 2 give starts 0, 3, 3 and a total of 5.
    for (int i = 0; i < runs.count; ++i) {
        runs[i].start = static_cast<int32_t>(total);
        total += runs[i].count;
        if (total > INT32_MAX) ErrNoMemory("Array[%i]", INT32_MAX);
    }
    deltas.SetSize(static_cast<int>(total));
    Array<int32_t> place;
    place.SetSize(runs.count);
    // Separate cursors advance during the second pass, so each run keeps its start for drawing.
    for (int i = 0; i < runs.count; ++i) place[i] = runs[i].start;
    for (int k = 0; k < targets; ++k) ReadTarget(file, groups, prefix, k, place.data);

    weights.SetSize(targets);
    for (int k = 0; k < targets; ++k) weights[k] = 0.0f;
}

void VertexDataMorph::ReadTarget(SectFile& file, const FaceGroups& groups, const char* prefix, int target,
                                 int32_t* place) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sVertices_Frame%i]", prefix, target + 1);
    const int section = RequiredSection(file, name);
    const int lines = file.NumLines(section);
    // Lines are expected in ascending vertex order: the group cursor only
    // moves forward, so a line behind the cursor counts to the cursor's group.
    int group = 0;
    char value[256];
    for (int line = 0; line < lines; ++line) {
        file.GetElemByIdx(section, line, value, sizeof value);
        int vertex;
        SectValue_GetInts("vindex", value, &vertex, 1);
        // Vertex indices later address the vertex records directly, so one out of range is stopped
        // here.
        if (vertex < 0 || vertex >= vertexCount) ErrInternal("Data corruption in section %s", name);
        while (group + 1 < groups.count && vertex >= groups[group].firstVertex + groups[group].vertexCount) ++group;
        // With 4 targets, target 2 of group 1 is run 1 * 4 + 2 = 6.
        const int run = group * targetCount + target;
        if (!place) {
            ++runs[run].count;
            continue;
        }
        // The cursor moves on after each store; this pass must pick the same runs as the count, or
        // entries would spill into a neighbouring run.
        MorphDelta& delta = deltas[place[run]++];
        delta.vertex = vertex;
        // Null continues in the line that vindex began, so these reads must stay in this order.
        SectValue_GetFloats("dvcoord", nullptr, delta.position, 3);
        SectValue_GetFloats("dvnorm", nullptr, delta.normal, 3);
    }
}

namespace {

// Moves a vertex (position and normal) by w times a delta.
void AddDelta(float* vertex, float w, const MorphDelta& delta) {
    for (int c = 0; c < 3; ++c) {
        vertex[c] += w * delta.position[c];
        vertex[3 + c] += w * delta.normal[c];
    }
}

}  // namespace

bool VertexDataMorph::AnyWeight() const {
    for (int k = 0; k < weights.count; ++k) {
        if (weights[k] != 0.0f) return true;
    }
    return false;
}

void VertexDataMorph::SetMorphWeights(const float* w, int count) {
    for (int k = 0; k < count && k < weights.count; ++k) weights[k] = w[k];
}

void VertexDataMorph::FillDescriptor(VertexArrayDesc& desc) {
    desc.texCoords = texCoords.data;
    desc.vertexCount = vertexCount;
    // The choice is fixed in the descriptor: if weights become non-zero later, FillGroup still
    // returns early for a static one until it is filled again.
    if (AnyWeight()) {
        DescribeScratch(desc, vertexCount);
    } else {
        DescribeOwn(desc, base.data, nullptr);
    }
}

void VertexDataMorph::GetVertex(const FaceGroups& groups, int group, int index, float* out, float& u,
                                float& v) const {
    const int vertex = GroupVertex(groups, group, index, vertexCount);
    std::memcpy(out, base.data + vertex * 6, 6 * sizeof(float));
    // The runs table has rows only for the groups present at load.
    if (group < groupCount) {
        for (int k = 0; k < targetCount; ++k) {
            const float w = weights[k];
            if (w == 0.0f) continue;
            const DeltaRun& run = Run(group, k);
            for (int d = run.start; d < run.start + run.count; ++d) {
                const MorphDelta& delta = deltas[d];
                if (delta.vertex != vertex) continue;
                AddDelta(out, w, delta);
                break;
            }
        }
    }
    u = texCoords[vertex * 2];
    v = texCoords[vertex * 2 + 1];
}

void VertexDataMorph::FillGroup(VertexArrayDesc& desc, const FaceGroups& groups, int group) {
    if (desc.isStatic) return;
    int first, count;
    GroupRange(groups, group, vertexCount, first, count);
    // A fresh base copy comes first because deltas are added in place, on whatever the scratch
    // holds.
    std::memcpy(desc.positions + first * 6, base.data + first * 6, static_cast<size_t>(count) * 6 * sizeof(float));
    if (group >= groupCount) return;
    // Normals are moved as they stand, not made unit again.
    for (int k = 0; k < targetCount; ++k) {
        const float w = weights[k];
        if (w == 0.0f) continue;
        const DeltaRun& run = Run(group, k);
        // Delta vertices are level-wide indices, so the offset counts from the start of the whole
        // array: vertex 12 is at float 72.
        for (int d = run.start; d < run.start + run.count; ++d) AddDelta(desc.positions + deltas[d].vertex * 6, w, deltas[d]);
    }
}
