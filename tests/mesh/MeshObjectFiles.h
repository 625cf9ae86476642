// Fixtures of the mesh-object suites: a small aircraft as a hierarchy file
// with its meshes and materials, written into the test's data folder.
//
// "h/plane.him": _ROOT_ (visibility 20, collision sphere 15) with Body
// (mesh body: StaticSkin with a box collision block of two parts and the
// hooks Eye and Gun), under it WingL (separable, at y 2) with FlapL (at
// x -1), WingR (separable, at y -2), Gear1 (separable, at z -1) and GearL
// (at x 1, z -1) with GearL_Door; the wings are mesh "wing" (StaticSkin),
// the gear mesh "gear" (StaticSkin without shadow geometry). Siblings lie
// in the reverse order of their sections: look chunks up by name.
#pragma once

#include "MeshTestData.h"
#include "SkinFiles.h"

#include <cstdint>
#include <functional>
#include <string>

namespace meshtest {

// A chunk section of a hierarchy file placed at (x, y, z) without rotation.
std::string HimChunk(const std::string& name, const std::string& parent, const std::string& mesh, float x, float y,
                     float z, const std::string& flags = "");
// The hierarchy's text.
std::string PlaneHim();
// StaticSkin with two box parts in one collision block ("Nose" about
// (1, 0, 0), "Tail" about (-1, 0, 0), half size 0.5) and two hooks on the
// base (Eye at (0, 0, 1), Gun at (2, 0, 0)).
Sections BodySkin();
// StaticSkin with [LOD] set to 'distances' (the first two levels repeated
// for more).
Sections SkinWithLods(const std::vector<std::string>& distances);

// A mesh of one face group a level (as the shared arrays draw them): a
// unit quad at height 0 facing up, levels at 'distances' (each level the
// same quad), material "plain".
Sections PlainQuad(const std::vector<std::string>& distances);

// An uncompressed 24-bit TGA picture of one colour (r, g, b).
std::string Tga(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// Writes the plane's files (under "h/": the hierarchy, its meshes, the
// materials skin1, metal and glass, and the descriptions "h/body.sim" and
// "h/wing.sim") through 'put'. Textured materials have one layer of a white
// picture "h/t.tga" (drawn; the plain ones have no layer).
void WritePlaneFiles(const std::function<void(const std::string&, const std::string&)>& put, bool textured = false);

// A data folder with the plane's files.
class PlaneFiles : public DataFolder {
protected:
    void SetUp() override;
    void TearDown() override;
    // A material file of that name (no textures).
    void PutMaterial(const std::string& name);
};

}  // namespace meshtest
