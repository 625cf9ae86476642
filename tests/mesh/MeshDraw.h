// The fixture of the mesh drawing suites: the render tests' drawing fixture
// (an off-screen frame, the landscape's answers fixed: no fog, flat ground
// at height 0, which also receives the projective shadows) with a fresh
// data folder holding the plane's files with textured materials, and a
// camera placed as the host places it.
#pragma once

#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/objects/MeshObj.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/materials/Material.h"

#include "DrawFixture.h"
#include "MeshObjectFiles.h"
#include "TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace meshtest {

// What a pre-render asked of the fog: its calls, the last world position
// and radius; the landscape's answer is the drawing fixture's.
struct FogQuestion {
    int calls = 0;
    Vec3f centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};
inline FogQuestion fogAsked;
inline int FogAskedThrough(const Vec3f& centre, float radius) {
    ++fogAsked.calls;
    fogAsked.centre = centre;
    fogAsked.radius = radius;
    return drawtest::TheGround.visible;
}

}  // namespace meshtest

class MeshDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "data");
        QMX_SetDataRoot((dir / "data").c_str());
        meshtest::WritePlaneFiles([this](const std::string& name, const std::string& content) { Put(name, content); },
                                  true);
        savedGround = ShadowGround;
        ShadowGround = ShadowGroundQueries{GroundRay, GroundNormal};
    }
    void TearDown() override {
        for (MeshObj* m : meshes) m->Release();
        meshes.clear();
        ShadowGround = savedGround;
        DrawTest::TearDown();
        QMX_SetDataRoot("");
    }
    // A mesh loaded from a description, at the origin; released at the end.
    MeshObj* LoadMesh(const char* name) {
        auto* m = new MeshObj;
        meshes.push_back(m);
        try {
            m->LoadSIM(name);
        } catch (const EngineError& error) {
            ADD_FAILURE() << error.what();
        }
        m->placement.SetPosition(0.0, 0.0, 0.0);
        return m;
    }
    void Put(const std::string& name, const std::string& content) { dir.Write("data/" + name, content); }

    // The camera at (x, y, z) with the host's angles, 90 degrees wide over
    // the whole frame, near 1 and far 1000, before the frame's pre-renders
    // (which take its view).
    static void PlaceCamera(double x, double y, double z, float azimuth = 0.0f, float tangage = 0.0f) {
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(90.0f, 1.0f, 1000.0f);
        const double position[3] = {x, y, z};
        Camera.SetCameraPos(position, azimuth, tangage, 0.0f);
        RenderManager.PrePreRenders();
        RenderManager.PostPreRenders();
    }
    // Decal material 0: red, drawn over what lies beneath (a depth offset),
    // with 'general' as further flag lines of its own file 'name'. False
    // when it cannot be loaded.
    bool AddRedDecalMaterial(const std::string& name = "h/red.mat", const std::string& general = "") {
        PutRedMaterial(name, general);
        FObj* red = FObj::Get(name.c_str());
        if (!red) return false;
        DecalMaterials().Add(GObjRef<TMaterial>(static_cast<TMaterial*>(red)));
        red->Release();
        return true;
    }
    // A red material of one layer under "h/", with a depth offset and
    // 'general' as further flag lines.
    void PutRedMaterial(const std::string& name, const std::string& general = "") {
        Put("h/red.tga", meshtest::Tga(2, 2, 255, 0, 0));
        Put(name, "[ClassInfo]\nClassName TMaterial\n[General]\ntfDepthOffset 1\n" + general +
                      "[Layer0]\nTextureName red.tga\ntfTestZ 1\n");
    }
    // A material that has the sorting flag but is drawn at once: motion blur
    // takes it out of the sorted pass.
    static constexpr const char* kUnsortedSortFlag = "tfShouldSort 1\ntfMotionBlur 1\n";
    // A decal frame 0.2 above (0.5, 0.5) of the skins' triangle at height 1,
    // looking down (x down, z along x).
    static Matrix4f OverTheTriangle() {
        Matrix4f frame;
        frame.SetIdentity();
        frame.m[0] = 0, frame.m[2] = -1, frame.m[8] = 1, frame.m[10] = 0;
        frame.SetTranslation(Vec3f{0.5f, 0.5f, 1.2f});
        return frame;
    }
    // Hardware shaders with a map loaded: static levels drawn without point
    // lights go through the object vertex-array cache and an object program
    // of our own (white, the texture's coordinates). ObjectProgramOff ends it.
    void ObjectProgramOn() {
        GpuProgramDesc& objects = LandPrograms[kVpVAObjectsL0];
        objects.program = drawtest::LoadVertexProgram("!!ARBvp1.0\n" DRAWTEST_MVP_POSITION
                                                      "MOV result.color, {1, 1, 1, 1};\n"
                                                      "MOV result.texcoord[0], vertex.texcoord[0];\n"
                                                      "END\n");
        objects.loaded = 1;
        LandLoaded = 1;
        LandTLMode = 1;
        SetSlider("HardwareShaders", 1);
    }
    void ObjectProgramOff() {
        VAMeshes_End();
        LandPrograms[kVpVAObjectsL0].Release();
        LandTLMode = 0;
        LandLoaded = 0;
        SetSlider("HardwareShaders", 0);
    }
    // Pixels of the frame that differ from the background colour.
    static int Covered(const drawtest::Pixel& background) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) n += !(At(x, y) == background);
        }
        return n;
    }

    testhost::TempDir dir;
    std::vector<MeshObj*> meshes;

private:
    static int GroundRay(const Vec3f& start, const Vec3f& direction, Vec3f& hit) {
        if (!drawtest::TheGround.hits || direction.z >= 0.0f) return 0;
        const float t = (drawtest::TheGround.height - start.z) / direction.z;
        hit.SetXYZ(start.x + direction.x * t, start.y + direction.y * t, drawtest::TheGround.height);
        return 1;
    }
    static void GroundNormal(const Vec3f&, Vec3f& n) { n.SetXYZ(0.0f, 0.0f, 1.0f); }

    ShadowGroundQueries savedGround{};
};
