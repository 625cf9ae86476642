/*
 * Reads a named bone tree from a section file into a Hierarchy and registers the class for "ske"
 * files. Load runs Parse on the object's own name and turns anything thrown into false. Parse
 * settles the bone count first, then adds the bones by section number, so the index of a bone is
 * the number in its section name.
 */
#include "mesh/anim/Skeleton.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

#include <cstdio>

namespace {

CppClassRec skeletonRec("Skeleton");

class SkeletonLink : public FObjLink {
public:
    SkeletonLink() : FObjLink(&skeletonRec, "ske") {}
    FObj* Create(const char*) override { return new Skeleton; }
};

SkeletonLink skeletonLink;

const char kWho[] = "Skeleton";

}  // namespace

CppClassRec* Skeleton::GetCppClassRec() { return &skeletonRec; }

bool Skeleton::Load() {
    try {
        Parse(Name());
        return true;
    } catch (...) {
        // Parse clears the bones before it reads, so after a failure the earlier tree is gone.
        return false;
    }
}

void Skeleton::Parse(const char* fileName) {
    bones.Clear();
    SectFile file;
    file.Load(fileName, ';');

    char value[256];
    const int general = file.FindSect("[General]");
    // "[Common]" is consulted only when "[General]" or its entry is absent; GetElem and GetSect
    // then report a count that is in neither.
    if (general < 0 || !file.FindElem(general, "NumBones", value, sizeof value))
        file.GetElem(file.GetSect("[Common]"), "NumBones", value, sizeof value);
    const int count = SectValue_GetInt(value);
    // Both limits are tested before the tree is sized by the count.
    if (count <= 0) ErrInternal("%s: No bones in file '%s'", kWho, fileName);
    if (count > kHierarchyMaxNodes)
        ErrInternal("%s: Too many bones (%i, max is %i) in file '%s'", kWho, count, kHierarchyMaxNodes, fileName);
    bones.Init(count);

    for (int i = 0; i < count; ++i) {
        char sectionName[32];
        std::snprintf(sectionName, sizeof sectionName, "[Bone%i]", i);
        const int section = file.GetSect(sectionName);
        file.GetElem(section, "Name", value, sizeof value);
        // Room for 30 characters and the terminator. The name is copied out here because value is
        // reused for the parent.
        char name[31];
        Str_CopySafe(name, SectValue_GetString("bonename", value), sizeof name);
        char parent[256] = "";
        if (i > 0) {
            file.GetElem(section, "Parent", value, sizeof value);
            // An empty value names no bone: the tree then refuses it.
            if (SectValue_HasMore(value)) Str_CopySafe(parent, SectValue_GetString("parentname", value), sizeof parent);
        }
        // Siblings keep the order of their sections.
        bones.Add(0, i, name, parent);
    }
}
