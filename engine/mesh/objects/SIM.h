// Static-mesh descriptions (".sim"): a section file whose "[Body]" key
// "Mesh" names the mesh file, without its ".msh", relative to the
// description's folder. Shared by name; each holds its mesh.
#pragma once

#include "foundation/objects/FObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/Skin.h"

class SIM : public FObj {
public:
    SIM() = default;
    ~SIM() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "SIM"
    GObj* Clone() override { return nullptr; }
    // Parse: false after a reported error ("MeshObj: Can't load mesh %s"
    // and the section file's messages).
    bool Load() override;
    bool ReLoad() override { return false; }

    // Reads the description of that name, replacing the mesh held.
    void Parse(const char* fileName);

    GObjRef<Skin> mesh;
};
