// The reader of mesh files: fills a Skin from its ".msh" section file, in
// the order the format asks (frames type, bones, levels of detail with
// their materials, face groups, vertices, blending tables, faces, planes and
// shadow geometry, then material names, radius, switch distances,
// collision blocks and hooks). Every count and index is checked before it
// sizes or indexes anything; a damaged file raises its message.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/files/SectFile.h"

#include <cstdint>

class Skeleton;
class Skin;
struct SkinLod;

class SkinLoader {
public:
    // Fills 'skin' (whose skeleton, when set, makes it boned) from the file.
    SkinLoader(Skin& skin, const char* fileName);

    void Read();

private:
    struct PoolName {
        char text[256];
    };

    void ReadFramesType();
    void ReadBones();
    int ReadLodDistances(Array<float>& distances);
    void ReadLevel(int lod, const char* prefix);
    void ReadMaterials(SkinLod& level, const char* prefix);
    void ReadFaceGroups(SkinLod& level, const char* prefix, int& vertexCount, int& faceCount);
    void ReadFaces(SkinLod& level, int lod, const char* prefix, int vertexCount, int faceCount);
    void ComputeFacePlanes(SkinLod& level);
    void ReadShadow(SkinLod& level, const char* prefix);
    void ReadCollision();
    void ReadHooks();

    Skin& skin;
    const char* fileName;
    Skeleton* bones;  // the skin's skeleton, or null
    SectFile file;
    // Line j of "[Bones]" -> skeleton bone.
    Array<int32_t> fileBones;
    // Distinct material names of all levels, in order of first use.
    Array<PoolName> pool;
    int poolCount = 0;
};
