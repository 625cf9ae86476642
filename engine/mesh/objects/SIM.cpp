/*
 * Turns a description file into a held mesh. The static link object ties the class record and the
 * text "sim" to a factory for empty objects; Load then runs Parse on the object's name and turns
 * anything thrown into false.
 */
#include "mesh/objects/SIM.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

namespace {

CppClassRec simRec("SIM");

class SIMLink : public FObjLink {
public:
    SIMLink() : FObjLink(&simRec, "sim") {}
    FObj* Create(const char*) override { return new SIM; }
};

SIMLink simLink;

}  // namespace

SIM::~SIM() noexcept(false) { mesh.Reset(); }

CppClassRec* SIM::GetCppClassRec() { return &simRec; }

bool SIM::Load() {
    try {
        Parse(Name());
        return true;
    } catch (...) {
        return false;
    }
}

void SIM::Parse(const char* fileName) {
    // The old mesh goes first, so an exception further down leaves none held.
    mesh.Reset();
    SectFile file;
    file.Load(fileName, ';');
    char value[256];
    file.GetElem(file.GetSect("[Body]"), "Mesh", value, sizeof value);
    char meshName[256];
    Str_SiblingPath(meshName, fileName, SectValue_Text("SIM, mesh", value), ".msh", sizeof meshName);
    Skin* skin = FObj::GetRelativeAs<Skin>("", meshName);
    if (!skin) ErrInternal("MeshObj: Can't load mesh %s", meshName);
    mesh.Assign(skin);
    // Released only after Assign, so the skin is not let go before the holder has it.
    skin->Release();
}
