// Static mesh descriptions and the two ways of filling a MeshObj: the mesh
// named beside the description, descriptions that fail, the collision
// entry's part bits, a second fill releasing the first, and the copy of a
// chunk with its failures.
#include "mesh/collision/CollisMesh.h"
#include "mesh/objects/HierMeshObj.h"
#include "mesh/objects/MeshObj.h"
#include "mesh/objects/SIM.h"

#include "MeshObjectFiles.h"
#include "Raised.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

class SimFiles : public PlaneFiles {
protected:
    void TearDown() override {
        for (GObj* object : held) object->Release();
        held.clear();
        PlaneFiles::TearDown();
    }
    template <class T>
    T* Keep(T* object) {
        held.push_back(object);
        return object;
    }
    std::vector<GObj*> held;
};

TEST_F(SimFiles, TheMeshBesideTheDescription) {
    Put("objects/parts/hull.msh", StaticSkin().Text());
    Put("objects/ship.sim", "[Body]\nMesh parts/hull ; beside the description\n");
    SIM* sim = FObj::GetRelativeAs<SIM>("", "objects/ship.sim");
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(sim->mesh);
    EXPECT_STREQ(sim->mesh->Name(), "objects/parts/hull.msh");
    sim->Release();
}

TEST_F(SimFiles, DescriptionsThatFail) {
    Put("bad/nobody.sim", "[Head]\nMesh body\n");
    Put("bad/nomesh.sim", "[Body]\nMesh missing\n");
    Put("bad/nokey.sim", "[Body]\nSkin body\n");
    for (const char* name : {"bad/nobody.sim", "bad/nomesh.sim", "bad/nokey.sim", "bad/none.sim"}) {
        MeshObj* mesh = Keep(new MeshObj);
        EXPECT_EQ(CaptureRaised([&] { mesh->LoadSIM(name); }).thrown,
                  std::string("INTERNAL ERROR: MeshObj: Can't load SIM ") + name + "\n")
            << name;
    }
}

TEST_F(SimFiles, TheCollisionEntryAndASecondFill) {
    MeshObj* mesh = Keep(new MeshObj);
    ASSERT_EQ(RaisedText([&] { mesh->LoadSIM("h/body.sim"); }), "(nothing raised)");
    ASSERT_EQ(mesh->collision.entries.count, 1);
    const CollisSelectionEntry& entry = mesh->collision.entries[0];
    ASSERT_NE(entry.block, nullptr);
    EXPECT_EQ(entry.block->parts.count, 2);
    // Parts of no given type count in both masks; bit 7 marks the entry.
    EXPECT_EQ(entry.singleMask, 128 | 1 | 2);
    EXPECT_EQ(entry.multiMask, 128 | 1 | 2);
    EXPECT_FLOAT_EQ(mesh->collision.radius, entry.block->radius);
    EXPECT_EQ(mesh->materials.count, mesh->skin->materials.Count());
    EXPECT_EQ(mesh->scale.uniform, 1.0f);

    // Filled again from another description: the first mesh is let go.
    GObjRef<Skin> body(mesh->skin.Get());
    ASSERT_EQ(RaisedText([&] { mesh->LoadSIM("h/wing.sim"); }), "(nothing raised)");
    EXPECT_NE(mesh->skin.Get(), body.Get());
    EXPECT_EQ(body->linkCount, 1) << "neither the mesh nor its description holds it now";
    body.Reset();
}

TEST_F(SimFiles, ACopyOfAChunk) {
    Put("h/gear.msh", StaticSkin().Text());
    HierMeshObj* plane = Keep(new HierMeshObj);
    ASSERT_EQ(RaisedText([&] { plane->LoadHIM("h/plane.him"); }), "(nothing raised)");
    const int body = plane->hierarchy->Find("Body");
    HierChunk& chunk = plane->Chunk(body);
    MeshObj* mesh = Keep(new MeshObj);
    EXPECT_EQ(RaisedText([&] { mesh->FromChunk(nullptr, plane->collision.entries[body - 1], chunk.materials); }),
              "ERROR: MeshObj: chunk is empty\n");
    // The chunk's collision activity carries over.
    CollisSelectionEntry entry = plane->collision.entries[body - 1];
    entry.singleMask = 128 | 1;
    ASSERT_EQ(RaisedText([&] { mesh->FromChunk(chunk.mesh.Get(), entry, chunk.materials); }), "(nothing raised)");
    EXPECT_EQ(mesh->collision.entries[0].singleMask, 128 | 1);
    EXPECT_EQ(mesh->sim.Get(), nullptr);
    EXPECT_EQ(mesh->materials[0].Get(), chunk.materials[0].Get());
    // An emptied slot fails after the mesh was taken over.
    chunk.materials[1].Reset();
    MeshObj* other = Keep(new MeshObj);
    EXPECT_EQ(RaisedText([&] { other->FromChunk(chunk.mesh.Get(), entry, chunk.materials); }),
              "INTERNAL ERROR: Material set: NULL pointer\n");
    EXPECT_EQ(other->skin.Get(), chunk.mesh.Get());
}

}  // namespace
