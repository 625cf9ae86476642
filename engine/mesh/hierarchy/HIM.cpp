/*
 * Reads a hierarchy file into a tree of named chunks with their meshes, placements and flags.
 * Parsing makes two passes over the sections: the first adds names and parents to the Hierarchy,
 * whose last Add reorders the nodes, and the second fills the chunk records by final position. The
 * tree's fileOrder leads from a position back to its section.
 */
#include "mesh/hierarchy/HIM.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

#include <cstring>

namespace {

CppClassRec himRec("HIM");

class HIMLink : public FObjLink {
public:
    HIMLink() : FObjLink(&himRec, "him") {}
    FObj* Create(const char*) override { return new HIM; }
};

// Must stay below himRec, whose address it passes on: objects in one file are constructed in the
// order of their definitions.
HIMLink himLink;

}  // namespace

HIM::~HIM() noexcept(false) {
    chunks.Clear();
    hierarchy.Clear();
}

CppClassRec* HIM::GetCppClassRec() { return &himRec; }

bool HIM::Load() {
    try {
        Parse(Name());
        return true;
    } catch (...) {
        // Nothing is rolled back: what Parse had stored before the error stays until the next
        // Parse or the destructor.
        return false;
    }
}

void HIM::Parse(const char* fileName) {
    hierarchy.Clear();
    chunks.Clear();
    // The collision entry is optional, so without this reset a second parse could keep the old
    // radius.
    visR = colR = 0.0f;
    SectFile file;
    file.Load(fileName, ';');

    // The root must be section 0 because its keys are read from there and the chunk loops start at
    // 1.
    if (file.FindSect("[_ROOT_]", 0, 1) != 0) ErrInternal("HierMesh: _ROOT_ must be first chunk in %s", fileName);
    const int n = file.SectionCount();
    hierarchy.Init(n);
    chunks.SetSize(n);

    char value[256];
    char small[100];
    file.GetElem(0, "VisibilitySphere", small, sizeof small);
    visR = SectValue_GetFloat(small);
    if (!(visR > 0.0f)) ErrInternal("HIM, _ROOT_: Wrong R of vis. sphere");
    if (file.FindElem(0, "CollisionObject", value, sizeof value)) {
        const char* kind = SectValue_GetString("HIM, _ROOT_ collision", value);
        if (!Str_EqualNoCase(kind, "sphere")) ErrInternal("HIM, _ROOT_: Non-sphere collision");
        SectValue_GetFloats("HIM, _ROOT_ collision", nullptr, &colR, 1);
        if (!(colR > 0.0f)) ErrInternal("HIM, _ROOT_: Wrong R of col. sphere");
    }

    hierarchy.Add(1, 0, "_ROOT_", "");
    for (int i = 1; i < n; ++i) {
        char header[256];
        file.SectionName(i, header, sizeof header);
        // The name between the brackets.
        char* name = header[0] == '[' ? header + 1 : header;
        if (char* close = std::strchr(name, ']')) *close = '\0';
        file.GetElem(i, "Parent", value, sizeof value);
        hierarchy.Add(1, i, name, SectValue_Text("HIM, parent", value));
    }

    for (int p = 1; p < n; ++p) {
        // Siblings end up in reverse file order. With A and then B under the root, the positions
        // are root, B, A, so position 1 reads section 2.
        const int s = hierarchy.fileOrder[p];
        HIMChunk& chunk = chunks[p];
        file.GetElem(s, "Mesh", value, sizeof value);
        char meshName[260];
        Str_SiblingPath(meshName, fileName, SectValue_Text("HIM, mesh", value), ".msh", sizeof meshName);
        FObj* object = FObj::GetRelative("", meshName);
        Skin* skin = dynamic_cast<Skin*>(object);
        if (!skin) {
            if (object) object->Release();
            ErrInternal("MeshObj: Can't load mesh %s", meshName);
        }
        chunk.mesh.Assign(skin);
        // Gives back the reference from GetRelative; the one held by chunk.mesh keeps the skin
        // alive for the check below.
        skin->Release();
        if (!(colR > 0.0f) && skin->HasCollisionBlock()) ErrInternal("No _ROOT_ collision in %s", fileName);

        file.GetElem(s, "Attaching", value, sizeof value);
        float v[12];
        SectValue_GetFloats("HIM, attaching", value, v, 12);
        Matrix4f& m = chunk.attaching;
        m.SetIdentity();
        for (int column = 0; column < 4; ++column) {
            // Spreads four groups of three floats over columns of four: v[3..5], the y axis, goes
            // to m.m[4..6]. The bottom row keeps its 0, 0, 0, 1 from SetIdentity.
            for (int row = 0; row < 3; ++row) m.m[column * 4 + row] = v[column * 3 + row];
        }

        char flag[10];
        // Only the presence of the key counts; the text read into flag is not looked at.
        if (file.FindElem(s, "Hidden", flag, sizeof flag)) chunk.flags |= kChunkHidden;
        if (file.FindElem(s, "Slippery", flag, sizeof flag)) chunk.flags |= kChunkSlippery;
        if (file.FindElem(s, "Separable", flag, sizeof flag)) chunk.flags |= kChunkSeparable;
    }
}
