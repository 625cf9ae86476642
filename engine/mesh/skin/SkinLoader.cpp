/*
 * Fills a Skin from a sectioned mesh file and raises an error where the data contradicts itself.
 * The frames type and the bones are read first, because the level, collision and hook steps branch
 * on them. Two members carry state between steps: fileBones turns the file's bone numbering into
 * the skeleton's, and pool gathers the material names of all levels until they are handed to the
 * skin. Within a level, materials, face groups, vertices, blending tables, faces and shadow data
 * follow in that order, since later parts are sized by or checked against earlier ones.
 */
#include "mesh/skin/SkinLoader.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"
#include "mesh/Skin.h"
#include "mesh/skin/SkinSections.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Distance of an open last level.
constexpr float kOpenDistance = 90000.0f;

// Reads up to 'count' ints of a value; missing ones stay 0.
void ReadIntsOrZero(char* value, int* out, int count) {
    // Zeroes come first, so a line that ends early leaves the rest defined: "120" read as two ints
    // gives 120 and 0. Passing the value starts a new scan and passing null continues it, which is
    // why the first int is read apart from the others.
    for (int i = 0; i < count; ++i) out[i] = 0;
    if (!SectValue_HasMore(value)) return;
    SectValue_GetInts("fgroups", value, out, 1);
    for (int i = 1; i < count && SectValue_HasMore(nullptr); ++i) SectValue_GetInts("fgroups", nullptr, out + i, 1);
}

// A placement of twelve floats (x, y and z axes, origin) from line 'line'.
void ReadPlacement(SectFile& file, int section, int line, Matrix4f& out) {
    char value[256];
    file.GetElemByIdx(section, line, value, sizeof value);
    SectValue_GetMatrix(value, out);
}

// The section names' prefix of a level of detail: "" for the first,
// "LOD<n>_" for the others.
void LodPrefix(char (&prefix)[16], int lod) {
    // The prefix is put inside the section's brackets, so level 2 reads "[LOD2_Materials]" where
    // level 0 reads "[Materials]".
    if (lod == 0) {
        prefix[0] = '\0';
    } else {
        std::snprintf(prefix, sizeof prefix, "LOD%i_", lod);
    }
}

}  // namespace

// The skeleton is taken from the skin here, so it has to be set on the skin before the loader is
// made. A null pointer marks a skin without bones in all later steps.
SkinLoader::SkinLoader(Skin& skin, const char* fileName)
    : skin(skin), fileName(fileName), bones(skin.skeleton.Get()) {}

void SkinLoader::Read() {
    // What an earlier load left is dropped first, so steps that return early, such as a file
    // without hooks, do not leave old data behind.
    skin.lods.Clear();
    skin.boneMatrices.Clear();
    skin.hooks.Clear();
    skin.hookMatrices.Clear();
    skin.hookFrameCount = 0;
    skin.collision.Clear();
    skin.SetHeightMap(nullptr);
    file.Load(fileName, ';');

    ReadFramesType();
    ReadBones();

    Array<float> distances;
    const int count = ReadLodDistances(distances);
    // Levels are sized by the levels whose material sections exist (and one
    // more, which then fails in its turn), not by the count alone.
    int present = 0;
    char prefix[16];
    char name[kSkinSectionNameSize];
    while (present < count) {
        LodPrefix(prefix, present);
        SkinSectionName(name, "[%sMaterials]", prefix);
        if (file.FindSect(name) < 0) break;
        ++present;
    }
    // With 5 distances and material sections for 2 levels, 3 levels are made, and reading level 2
    // ends the load before index 3 is touched.
    skin.lods.SetSize(present < count ? present + 1 : count);
    pool.SetSize(kMaxSkinMaterials);
    poolCount = 0;
    skin.shadowFlag = 0;
    // Pool entries keep the order of first use over the levels, so this loop's order also decides
    // the skin's material indices.
    for (int i = 0; i < count; ++i) {
        LodPrefix(prefix, i);
        skin.lods[i].distance = distances[i];
        ReadLevel(i, prefix);
    }

    const char* names[kMaxSkinMaterials];
    for (int i = 0; i < poolCount; ++i) names[i] = pool[i].text;
    // The pointers lead into the pool, and Set copies the texts, so the pool can be cleared only
    // afterwards.
    skin.materials.Set(fileName, names, poolCount);
    pool.Clear();

    float radius = 0.0f;
    for (int i = 0; i < skin.lods.count; ++i) {
        const VertexData& data = *skin.lods[i].vertexData;
        // The largest radius over all frames of all levels is kept, so one value bounds the skin
        // whichever level or frame is drawn.
        for (int f = 0; f < data.FrameCount(); ++f) radius = std::fmax(radius, data.Radius(f, -1, 0.0f));
    }
    skin.radius = radius;
    skin.lodBaseDistance = -1.0f;
    skin.RemapLodDistances();

    ReadCollision();
    // Hooks come after the levels and bones because their frame count is taken from the first
    // level's vertex data and their matrices from the bones' inverse placements.
    ReadHooks();
    skin.SetHeightMap(nullptr);
}

void SkinLoader::ReadFramesType() {
    char value[256];
    file.GetElem(file.GetSect("[Common]"), "FramesType", value, sizeof value);
    const char* type = SectValue_GetString("common", value);
    if (Str_EqualNoCase(type, "Single")) {
        skin.framesType = kFramesSingle;
    } else if (Str_EqualNoCase(type, "Animation")) {
        skin.framesType = kFramesAnimation;
    } else if (Str_EqualNoCase(type, "Morph")) {
        skin.framesType = kFramesMorph;
    } else {
        ErrInternal("Unknown frames type in %s", fileName);
    }
}

// Matches the file's bones to the skeleton by name and stores two matrices for each. fileBones[j]
// is the skeleton index of the file's bone j; face groups and collision blocks name bones by j and
// are translated through it.
void SkinLoader::ReadBones() {
    if (!bones) {
        if (file.FindSect("[Bones]") >= 0) ErrInternal("Skin: unexpected bones in .msh");
        return;
    }
    const int section = file.GetSect("[Bones]");
    const int count = file.NumLines(section);
    if (count <= 0) ErrInternal("Skin: [Bones] is empty");
    // Equal counts together with the check for repeats below mean that the names cover the whole
    // skeleton, so no bone is left without its matrices.
    if (count != bones->BoneCount()) ErrInternal("Skin: #bones mismatch with skeleton");
    fileBones.SetSize(count);
    Array<uint8_t> used;
    used.SetSize(count);
    char value[256];
    for (int j = 0; j < count; ++j) {
        file.GetElemByIdx(section, j, value, sizeof value);
        const char* boneName = SectValue_GetString("bonenname", value);
        const int bone = bones->BoneIndex(boneName);
        if (bone < 0) ErrInternal("Skin: unknown used bone %s", boneName);
        if (used[bone]) ErrInternal("Skin: bone %s referenced twice", boneName);
        used[bone] = 1;
        fileBones[j] = bone;
    }
    const int placements = file.GetSect("[BonesLocInRootCS]");
    skin.boneMatrices.SetSize(2 * count);
    for (int j = 0; j < count; ++j) {
        Matrix4f placement;
        ReadPlacement(file, placements, j, placement);
        Matrix4f inverse = placement;
        if (!inverse.Invert()) ErrInternal("Wrong locator for bone #%i in file %s", j, fileName);
        const int bone = fileBones[j];
        // Placements follow the file's order but are stored by skeleton index, inverse first. If
        // file bone 0 is skeleton bone 3, its inverse goes to entry 6 and its placement to entry
        // 7.
        skin.boneMatrices[2 * bone] = inverse;
        skin.boneMatrices[2 * bone + 1] = placement;
    }
}

// The number of distances sets the number of levels. A file without the section has one level,
// open to kOpenDistance.
int SkinLoader::ReadLodDistances(Array<float>& distances) {
    const int section = file.FindSect("[LOD]");
    if (section < 0) {
        distances.SetSize(1);
        distances[0] = kOpenDistance;
        return 1;
    }
    const int count = file.NumLines(section);
    if (count <= 0) ErrInternal("Missing LOD distnaces in %s", fileName);
    distances.SetSize(count);
    char value[256];
    for (int i = 0; i < count; ++i) {
        file.GetElemByIdx(section, i, value, sizeof value);
        float d;
        SectValue_GetFloats("lod", value, &d, 1);
        // Only the last level may be open.
        if (d <= 0.0f) {
            // Distances of 50, 200, 0 are stored as 50, 200, 90000, while 50, 0, 200 fails at the
            // zero in the middle.
            if (i != count - 1) ErrInternal("Wrong LOD distance in %s", fileName);
            d = kOpenDistance;
        }
        distances[i] = d;
    }
    return count;
}

// Reads one level in order of dependence: the groups' material indices are checked against the
// material map, the vertex data is loaded with the groups, and the faces are checked against the
// vertex count.
void SkinLoader::ReadLevel(int lod, const char* prefix) {
    SkinLod& level = skin.lods[lod];
    ReadMaterials(level, prefix);
    int vertexCount, faceCount;
    ReadFaceGroups(level, prefix, vertexCount, faceCount);

    switch (skin.framesType) {
    // ReadFramesType has admitted just three types, so the default case stands for morph.
    case kFramesSingle: level.vertexData.reset(new (std::nothrow) VertexDataSimple(bones ? 1 : 0)); break;
    case kFramesAnimation: level.vertexData.reset(new (std::nothrow) VertexDataTween); break;
    default: level.vertexData.reset(new (std::nothrow) VertexDataMorph); break;
    }
    if (!level.vertexData) ErrInternal("Can't create vertex data object");
    level.vertexData->Load(file, level.groups, prefix);
    if (level.vertexData->VertexCount() != vertexCount) ErrInternal("# of vertices mismatch");

    level.blend1.Load(file, vertexCount, prefix);
    level.blend1Idx.Load(file, vertexCount, prefix);
    level.blend2Idx.Load(file, vertexCount, prefix);
    level.blend4Idx.Load(file, vertexCount, prefix);
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        int entries;
        // A group with one bone, or in a boneless skin, uses no table of entries and is skipped.
        // Groups with 3 or more bones share the 4-bone table.
        if (group.boneCount == 2) {
            entries = level.blend2Idx.weights.count;
        } else if (group.boneCount >= 3) {
            entries = level.blend4Idx.records.count;
        } else {
            continue;
        }
        // The group's vertices take consecutive entries from blendStart: a start of 100 with 20
        // vertices needs at least 120 entries. The sum is made in 64 bits, so a huge start cannot
        // wrap round and pass.
        if (group.blendStart < 0 || int64_t{group.blendStart} + group.vertexCount > entries)
            ErrInternal("File %s: Data in in section [xxxFaceGroups] are corrupted (LOD: %i)", fileName, lod);
    }

    ReadFaces(level, lod, prefix, vertexCount, faceCount);
    // Planes are stored only where positions stay fixed, as frames or bones would move the faces
    // off them. They need the final, level-wide face indices, so ReadFaces comes first.
    if (skin.framesType == kFramesSingle && !bones) ComputeFacePlanes(level);
    if (skin.framesType != kFramesMorph) ReadShadow(level, prefix);
}

// Adds the level's material names to the pool shared by all levels and records where each landed.
// With "glass" and "wood" in the pool, a level listing "steel" and "Glass" gets the map 2, 0, and
// the pool grows by "steel".
void SkinLoader::ReadMaterials(SkinLod& level, const char* prefix) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sMaterials]", prefix);
    const int section = file.GetSect(name);
    const int count = file.NumLines(section);
    level.materialMap.SetSize(count);
    char value[256];
    for (int i = 0; i < count; ++i) {
        file.GetElemByIdx(section, i, value, sizeof value);
        const char* material = SectValue_GetString("materials", value);
        // One pool entry per name, whatever its letter case.
        int index = 0;
        while (index < poolCount && !Str_EqualNoCase(pool[index].text, material)) ++index;
        if (index == poolCount) {
            if (poolCount == kMaxSkinMaterials) ErrInternal("Too many materials in %s", fileName);
            Str_CopySafe(pool[poolCount].text, material, sizeof pool[poolCount].text);
            ++poolCount;
        }
        level.materialMap[i] = index;
    }
}

// The section's first line holds the level's vertex and face totals, and each further line
// describes one group. The totals are returned to ReadLevel, which holds the vertex data and the
// faces to them.
void SkinLoader::ReadFaceGroups(SkinLod& level, const char* prefix, int& vertexCount, int& faceCount) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sFaceGroups]", prefix);
    const int section = file.GetSect(name);
    const int lines = file.NumLines(section);
    char value[256];
    int totals[2] = {0, 0};
    if (lines > 0) {
        file.GetElemByIdx(section, 0, value, sizeof value);
        ReadIntsOrZero(value, totals, 2);
    }
    vertexCount = totals[0];
    faceCount = totals[1];
    if (vertexCount < 3 || faceCount < 1) ErrInternal("Wrong or missing #vertices, #faces in section %s", name);
    if (lines < 2) ErrInternal("Not enough data in section %s", name);

    const int boneEntries = fileBones.count;
    level.groups.SetSize(lines - 1);
    int64_t vertices = 0, faces = 0;
    for (int g = 0; g < level.groups.count; ++g) {
        FaceGroup& group = level.groups[g];
        // In a skin without bones the bone fields are not read, so they keep these zeros, and a
        // bone count of 0 marks the group as unblended.
        std::memset(&group, 0, sizeof group);
        file.GetElemByIdx(section, g + 1, value, sizeof value);
        int v[5];
        SectValue_GetInts("fgroups", value, v, 5);
        group.material = v[0];
        group.firstVertex = v[1];
        group.vertexCount = v[2];
        group.firstFace = v[3];
        group.faceCount = v[4];
        // The running sums make the groups tile the level without gaps or overlaps: after a first
        // group of 40 vertices, the second must start at vertex 40. The material is an index into
        // this level's own map, not into the pool.
        bool broken = group.material < 0 || group.material >= level.materialMap.count ||
                      group.firstVertex != vertices || group.firstFace != faces || group.vertexCount < 3 ||
                      group.faceCount < 1;
        if (!broken && bones) {
            // The null value goes on along the same line, so the reads must keep the line's order:
            // five ints, bone count, bone list, then the blending start.
            SectValue_GetInts("fgroups", nullptr, &group.boneCount, 1);
            broken = group.boneCount < 1 || group.boneCount > kFaceGroupMaxBones || group.boneCount > boneEntries;
        }
        if (broken) ErrInternal("FGroups1: Data in in section %s are corrupted", name);
        if (bones) {
            for (int b = 0; b < group.boneCount; ++b) {
                int entry;
                SectValue_GetInts("fgroups", nullptr, &entry, 1);
                if (entry < 0 || entry >= boneEntries) ErrInternal("FGroups2: Data in in section %s are corrupted", name);
                // The file's bone number is replaced by the skeleton's here, so later users of the
                // group need no translation.
                group.bones[b] = fileBones[entry];
            }
            // The places beyond the group's bones repeat its first: a blending
            // entry naming one stays inside the skinning matrices.
            for (int b = group.boneCount; b < kFaceGroupMaxBones; ++b) group.bones[b] = group.bones[0];
            // The line carries a blending start only for a group of several bones; with one bone
            // the field stays 0.
            if (group.boneCount > 1) SectValue_GetInts("fgroups", nullptr, &group.blendStart, 1);
        }
        // The sums are 64-bit, so large counts in a damaged file cannot overflow before the totals
        // are compared.
        vertices += group.vertexCount;
        faces += group.faceCount;
    }
    if (vertices != vertexCount || faces != faceCount) ErrInternal("FGroups3: Data in in section %s are corrupted", name);
}

// Loads three vertex indices per face and rewrites them from group-relative to level-wide, the
// form that the vertex lookups and face planes use.
void SkinLoader::ReadFaces(SkinLod& level, int lod, const char* prefix, int vertexCount, int faceCount) {
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sFaces]", prefix);
    const int section = file.GetSect(name);
    // Sized by what the section holds; the block reader refuses any other
    // count than the declared one.
    const int lines = file.NumLines(section);
    level.faces.SetSize(lines * 3);
    file.GetDataBlock(section, 3, faceCount, level.faces.data, 6);
    // Indices are relative to their group's first vertex (16-bit sums).
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        // In a group starting at vertex 100, a stored index of 5 becomes 105.
        const uint16_t shift = static_cast<uint16_t>(group.firstVertex);
        for (int f = group.firstFace; f < group.firstFace + group.faceCount; ++f) {
            for (int k = 0; k < 3; ++k) level.faces[3 * f + k] = static_cast<uint16_t>(level.faces[3 * f + k] + shift);
        }
    }
    // The check follows the shift because only then can an index be compared with the level's
    // vertex count. Dividing by 3 turns the index position into the face number for the message.
    for (int i = 0; i < level.faces.count; ++i) {
        if (level.faces[i] >= vertexCount) ErrInternal("Faces: Data in in section %s are corrupted (face:%i)", name, i / 3);
    }
}

// Stores for each face a unit normal n and w = -(n . a), so n . p + w is the signed distance of a
// point p. The corners (0,0,5), (1,0,5), (0,1,5) give n = (0,0,1) and w = -5, and a point at z = 7
// lies at distance 2.
void SkinLoader::ComputeFacePlanes(SkinLod& level) {
    // The cast holds because the caller comes here only for single-frame skins, whose vertex data
    // ReadLevel made as VertexDataSimple.
    const auto& data = static_cast<const VertexDataSimple&>(*level.vertexData);
    const int count = level.FaceCount();
    level.facePlanes.SetSize(count);
    for (int f = 0; f < count; ++f) {
        Vec3f a, b, c;
        a.Set(data.Position(level.faces[3 * f]));
        b.Set(data.Position(level.faces[3 * f + 1]));
        c.Set(data.Position(level.faces[3 * f + 2]));
        Vec3f ab, ac, n;
        ab.SetDiff(b, a);
        ac.SetDiff(c, a);
        n.SetCross(ab, ac);
        const float length = std::sqrt(n.LengthSq());
        // A face without area keeps a zero normal, which avoids a division by zero and gives an
        // all-zero plane.
        if (length > 0.0f) n.Scale(1.0f / length, n);
        level.facePlanes[f].Set(n.x, n.y, n.z, -n.Dot(a));
    }
}

void SkinLoader::ReadShadow(SkinLod& level, const char* prefix) {
    // A boned skin's volumes come from its posed vertices.
    if (bones) {
        // The flag belongs to the whole skin: one level with shadow data is enough to set it, and
        // levels without leave it as it is.
        skin.shadowFlag = 1;
        return;
    }
    char name[kSkinSectionNameSize];
    SkinSectionName(name, "[%sShVertices_Frame%i]", prefix, 0);
    // The section of frame 0 decides whether the level has shadow geometry; without it the level
    // keeps no shadow data and the load goes on.
    if (file.FindSect(name) < 0) return;
    skin.shadowFlag = 1;
    if (skin.framesType == kFramesSingle) {
        level.shadowData.reset(new (std::nothrow) VertexShadowDataSimple);
    } else {
        level.shadowData.reset(new (std::nothrow) VertexShadowDataTween);
    }
    if (!level.shadowData) ErrInternal("Can't create shadow vertex data object");
    level.shadowData->Load(file, prefix);
    SkinSectionName(name, "[%sShFaces]", prefix);
    const int section = file.GetSect(name);
    const int lines = file.NumLines(section);
    level.shadowFaces.SetSize(lines * 3);
    if (lines > 0) file.GetDataBlock(section, 3, lines, level.shadowFaces.data, 6);
    // Shadow faces index the shadow's own vertices, not the drawn ones, so they are checked
    // against that count.
    const int shadowVertices = level.shadowData->VertexCount();
    for (int i = 0; i < level.shadowFaces.count; ++i) {
        if (level.shadowFaces[i] >= shadowVertices)
            ErrInternal("ShFaces: Data in in section %s are corrupted (face:%i)", name, i / 3);
    }
}

// Makes one collision slot per skeleton bone, or a single one without bones, and loads the file's
// blocks into them. A file without a block count leaves the slots unloaded.
void SkinLoader::ReadCollision() {
    const int slots = bones ? bones->BoneCount() : 1;
    skin.collision.SetSize(slots);
    const int common = file.FindSect("[CoCommon]");
    char value[256];
    if (common < 0 || !file.FindElem(common, "NBlocks", value, sizeof value)) return;
    const int blocks = SectValue_GetInt(value);
    // Without bones there is one slot, so the count must be exactly 1. With bones it may be
    // smaller than the skeleton, and some bones then have no block.
    if (blocks < 1 || blocks > slots) ErrInternal("Collisions: Number of cblocks is wrong");
    Array<uint8_t> taken;
    taken.SetSize(slots);
    for (int j = 0; j < blocks; ++j) {
        int slot = 0;
        if (bones) {
            char sectionName[32];
            std::snprintf(sectionName, sizeof sectionName, "[CoCommon_b%i]", j);
            file.GetElem(file.GetSect(sectionName), "ParentBone", value, sizeof value);
            const int entry = SectValue_GetInt(value);
            if (entry < 0 || entry >= fileBones.count) ErrInternal("Collisions: Parent bone is wrong");
            slot = fileBones[entry];
            if (taken[slot]) ErrInternal("Skin Collis: bone %s referenced twice", bones->BoneName(slot));
            taken[slot] = 1;
        }
        // The block is read under its number in the file but stored under its bone's skeleton
        // index, so the two numbers may differ.
        skin.collision[slot].LoadBlock(file, j);
    }
}

// Reads the hooks' names and parents, then one placement per hook and frame.
void SkinLoader::ReadHooks() {
    const SkinLod& first = skin.lods[0];
    const int frames = skin.framesType == kFramesMorph ? first.vertexData->MorphTargetCount() + 1
                                                       : first.vertexData->TweenFrameCount();
    // A morph skin has a frame for the base shape besides one per target. The count is stored even
    // when the file has no hooks.
    skin.hookFrameCount = frames;
    const int section = file.FindSect("[Hooks]");
    if (section < 0) return;
    const int count = file.NumLines(section);
    skin.hooks.SetSize(count);
    char value[256];
    for (int h = 0; h < count; ++h) {
        SkinHook& hook = skin.hooks[h];
        file.GetElemByIdx(section, h, value, sizeof value);
        Str_CopySafe(hook.name, SectValue_GetString("hookname", value), sizeof hook.name);
        const char* parent = SectValue_GetString("hookparent", nullptr);
        // -1 marks a hook on the skin itself, which HookMatrixAt returns without a bone product.
        hook.bone = -1;
        if (!Str_EqualNoCase(parent, "<BASE>")) {
            if (!bones) ErrInternal("Bone-based hook in non-boned mesh");
            hook.bone = bones->BoneIndex(parent);
            if (hook.bone < 0) ErrInternal("Unknown parent bone (%s) in hook (%s)", parent, hook.name);
        }
    }
    if (count == 0) return;
    const int placements = file.GetSect("[HookLoc]");
    const int64_t lines = int64_t{count} * frames;
    // The line count is checked before the matrices are sized, so a file with too few placements
    // fails before storage for them is made.
    if (lines > file.NumLines(placements)) {
        // The section file's own message for the first line it lacks.
        file.GetElemByIdx(placements, file.NumLines(placements), value, sizeof value);
    }
    skin.hookMatrices.SetSize(static_cast<int>(lines));
    for (int h = 0; h < count; ++h) {
        const SkinHook& hook = skin.hooks[h];
        for (int f = 0; f < frames; ++f) {
            Matrix4f placement;
            ReadPlacement(file, placements, h * frames + f, placement);
            // A bone hook follows its bone: one product with the bone's
            // current matrix places it.
            Matrix4f& out = skin.hookMatrices[h * frames + f];
            if (hook.bone < 0) {
                out = placement;
            } else {
                // At the bind pose the bone's matrix and this inverse cancel out, which gives back
                // the placement in the file.
                out.Mul(skin.InverseBind(hook.bone), placement);
            }
        }
    }
}
