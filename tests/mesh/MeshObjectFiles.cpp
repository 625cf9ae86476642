/*
 * Builds the text of a small aircraft's hierarchy, meshes and materials, and hands each finished
 * file to a writer callback. Skins start as editable section lists, are changed, and become text
 * only when written, with collision text appended after them. PlaneFiles passes its own Put as the
 * callback, so the base set-up has to prepare the data folder first. Its tear-down counts the
 * skins still in the object table before the base clears the data root.
 */
#include "MeshObjectFiles.h"

#include "foundation/objects/FObj.h"
#include "mesh/Skin.h"

#include <cstdio>

namespace meshtest {

// The flags go in as they are after the Attaching line, so each flag needs its own line end
// ("Separable\n"); without it the next section header would join that line.
std::string HimChunk(const std::string& name, const std::string& parent, const std::string& mesh, float x, float y,
                     float z, const std::string& flags) {
    return "[" + name + "]\nParent " + parent + "\nMesh " + mesh + "\nAttaching " + Placement12(x, y, z) + "\n" +
           flags;
}

// Each chunk's section comes after that of its parent. The mesh names body, wing and gear are
// those of the .msh files that WritePlaneFiles puts beside this file.
std::string PlaneHim() {
    return "[_ROOT_]\nVisibilitySphere 20\nCollisionObject sphere 15\n" + HimChunk("Body", "_ROOT_", "body", 0, 0, 0) +
           HimChunk("WingL", "Body", "wing", 0, 2, 0, "Separable\n") + HimChunk("FlapL", "WingL", "wing", -1, 0, 0) +
           HimChunk("WingR", "Body", "wing", 0, -2, 0, "Separable\n") +
           HimChunk("Gear1", "Body", "gear", 0, 0, -1, "Separable\n") + HimChunk("GearL", "Body", "gear", 1, 0, -1) +
           HimChunk("GearL_Door", "GearL", "gear", 0, 0.5f, 0);
}

Sections BodySkin() {
    Sections s = StaticSkin();
    s.Set("[CoCommon]", {"NBlocks 1"});
    // Hooks and locations pair by position: Eye takes the first placement, Gun the second.
    s.Set("[Hooks]", {"Eye <BASE>", "Gun <BASE>"});
    s.Set("[HookLoc]", {Placement12(0, 0, 1), Placement12(2, 0, 0)});
    return s;
}

Sections SkinWithLods(const std::vector<std::string>& distances) {
    Sections s = StaticSkin();
    s.Set("[LOD]", distances);
    // StaticSkin already has levels 0 and 1, so copies start at level 2: four distances add LOD2_
    // and LOD3_. Lines gives a reference into the list, but Set takes its lines by value, so they
    // are copied before an append can move the storage.
    for (size_t k = 2; k < distances.size(); ++k) {
        const std::string to = "[LOD" + std::to_string(k) + "_";
        for (const char* name : {"Materials]", "FaceGroups]", "Vertices_Frame0]", "MaterialMapping]", "Faces]"})
            s.Set(to + name, s.Lines(std::string("[LOD1_") + name));
    }
    return s;
}

Sections PlainQuad(const std::vector<std::string>& distances) {
    Sections s;
    s.Set("[Common]", {"FramesType Single"}).Set("[LOD]", distances);
    for (size_t k = 0; k < distances.size(); ++k) {
        // Level 0 has no level tag: "[Materials]" there, "[LOD2_Materials]" for level 2. The
        // closing bracket comes with the section name.
        const std::string prefix = k == 0 ? "[" : "[LOD" + std::to_string(k) + "_";
        s.Set(prefix + "Materials]", {"plain"})
            .Set(prefix + "FaceGroups]", {"4 2", "0 0 4 0 2"})
            .Set(prefix + "Vertices_Frame0]", {"0 0 0  0 0 1", "1 0 0  0 0 1", "1 1 0  0 0 1", "0 1 0  0 0 1"})
            .Set(prefix + "MaterialMapping]", {"0 0", "1 0", "1 1", "0 1"})
            .Set(prefix + "Faces]", {"0 1 2", "0 2 3"});
    }
    s.Set("[ShVertices_Frame0]", {"0 0 0", "1 0 0", "1 1 0", "0 1 0"}).Set("[ShFaces]", {"0 1 2", "0 2 3"});
    return s;
}

std::string Tga(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first in two bytes each, so neither may exceed 65535.
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = 24;
    out[17] = 0x20;  // top-left origin
    // Pixels are stored blue, green, red. A 2 by 2 picture takes 18 + 4 * 3 = 30 bytes.
    for (int i = 0; i < width * height; ++i) {
        out += static_cast<char>(b);
        out += static_cast<char>(g);
        out += static_cast<char>(r);
    }
    return out;
}

void WritePlaneFiles(const std::function<void(const std::string&, const std::string&)>& put, bool textured) {
    const Shape box = Box(0.5f, 0.5f, 0.5f);
    // The part count 2 has to match the two PartSections joined here, and the single block has to
    // match NBlocks 1 in BodySkin.
    const std::string block = BlockSections(0, 2,
                                            PartSections(0, 0, {Moved(box, 1, 0, 0)}, "Name Nose\n") +
                                                PartSections(0, 1, {Moved(box, -1, 0, 0)}, "Name Tail\n"));
    put("h/body.msh", BodySkin().Text() + block);
    put("h/wing.msh", StaticSkin().Text());
    Sections gear = StaticSkin();
    gear.Remove("[ShVertices_Frame0]").Remove("[ShFaces]");
    put("h/gear.msh", gear.Text());
    put("h/plane.him", PlaneHim());
    put("h/body.sim", "[Body]\nMesh body\n");
    put("h/wing.sim", "[Body]\nMesh wing\n");
    const std::string material =
        textured ? "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n" : "[ClassInfo]\nClassName TMaterial\n";
    for (const char* m : {"skin1", "metal", "glass"}) put(std::string("h/") + m + ".mat", material);
    if (textured) put("h/t.tga", Tga(2, 2, 255, 255, 255));
}

void PlaneFiles::SetUp() {
    DataFolder::SetUp();
    WritePlaneFiles([this](const std::string& name, const std::string& content) { Put(name, content); });
}

// Only skins are counted; other objects may stay in the table. The check does not end the
// function, so the base tear-down runs even when it fails.
void PlaneFiles::TearDown() {
    int left = 0;
    for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
        if (dynamic_cast<Skin*>(object)) ++left;
    }
    EXPECT_EQ(left, 0) << "a mesh outlived its users";
    DataFolder::TearDown();
}

void PlaneFiles::PutMaterial(const std::string& name) { Put(name, "[ClassInfo]\nClassName TMaterial\n"); }

}  // namespace meshtest
