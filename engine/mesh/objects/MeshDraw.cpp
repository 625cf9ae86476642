// The frame's work of a static mesh: the pre-render test (with the fast
// shadow test the host may ask for), the draw with its decals and the
// collision views, and its two kinds of shadow.
#include "mesh/objects/MeshObj.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/draw/CollisionViews.h"
#include "mesh/draw/ObjectDraw.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "mesh/shadow/ShadowSegment.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Lighting.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"

#include <cmath>
#include <cstring>

namespace {

const char kSphereMaterial[] = "3do/textures/collisionSM.mat";
const char kPartsMaterial[] = "3do/textures/collisionM.mat";
const char kTreeLines[] = "3do/Tree/Line";

// The placement's translation refreshed; c, the radius and the camera
// distance of the mesh.
struct DrawStart {
    // c is the placement's relative position and is measured against Camera.relPosition; world is
    // the absolute position narrowed to float, for SetObjectPos and the fog test.
    Vec3f c;
    Vec3f world;
    float r;
    double d;

    explicit DrawStart(MeshObj& mesh) {
        mesh.placement.RefreshTranslation();
        mesh.placement.RelativePosition(c);
        const double* p = mesh.placement.position;
        world.SetXYZ(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        r = mesh.skin->radius * mesh.scale.radiusScale;
        d = std::sqrt(static_cast<double>(c.DistanceSq(Camera.relPosition)));
    }
    // The landscape's answer through the drawing paths' record of it.
    bool SeenThroughFog() const { return !RenderManager.fogEnabled || RenderLand.visibleThroughFog(world, r); }
};

}  // namespace

int MeshObj::PreRender() {
    TRenderManager& rm = RenderManager;
    const DrawStart at(*this);
    // The comparison covers the 13 characters of kTreeLines, so it is a case-sensitive prefix
    // test: "3do/Tree/Line1" matches. A skin without a name compares as "" and stays in the frame.
    if (SliderState(rm.sliderForest) == 3 && std::strncmp(skin->Name() ? skin->Name() : "", kTreeLines, 13) == 0)
        return 0;

    int s = 0;
    // Bit 4 of the result stands for the shadow. With fastShadow at 1 one sphere test replaces the
    // shadow test: class 0 drops the mesh, class 1 leaves just the shadow (4), and other classes
    // add 4 to whatever the level gives, so 3 becomes 7. With 0 the shadow is tested against the
    // frustum; other values leave s at 0.
    if (rm.ShadowMode() != 0 && skin->shadowFlag > 0) {
        if (fastShadow == 1) {
            const int k = Camera.ClassifySphere(at.c, at.r, 1.42f * at.r);
            if (k == 0) return 0;
            if (k == 1) return skin->LodAt(at.d) && at.SeenThroughFog() ? 4 : 0;
            rm.SetObjectPos(at.world, at.r, static_cast<float>(at.d), 0);
            const int f = skin->PreRenderLodNoCull(materials, at.d) & ~4;
            return f != 0 && at.SeenThroughFog() ? f | 4 : 0;
        }
        if (fastShadow == 0) s = IsShadowInFrustum(at.c, at.r);
    }
    rm.SetObjectPos(at.world, at.r, static_cast<float>(at.d), 0);
    // The level's own bit 4 is cleared so that s alone decides it. A mesh outside the view can
    // still return 4 for its shadow, and fog then hides both.
    int f = skin->PreRenderLod(materials, at.d, at.r, at.c, &scale, frame0, frame1, blend) & ~4;
    if (s) f |= 4;
    return f != 0 && at.SeenThroughFog() ? f : 0;
}

void MeshObj::Render(TLightPoint** lights, int count) {
    TRenderManager& rm = RenderManager;
    const DrawStart at(*this);
    rm.SetObjectPos(at.world, at.r, static_cast<float>(at.d), 0);

    // Mask bit 4 shows the sphere, 2 the parts of the first entry and 1 the mesh itself. Refresh
    // stands before the radius in the condition because the radius is read from what it refreshed.
    if ((DrawCollisionsMask & (2 | 4)) && collision.Refresh() && collision.radius > 0.0f) {
        if (DrawCollisionsMask & 4) {
            rm.SetMaterial(CollisionViewMaterial(kSphereMaterial));
            rm.SetObjectMatrix(nullptr, nullptr, nullptr);
            DrawCollisionSphere(placement.GetMatrix(), collision.radius);
        }
        if ((DrawCollisionsMask & 2) && collision.Refresh() && collision.EntryHasParts(0)) {
            rm.SetMaterial(CollisionViewMaterial(kPartsMaterial));
            rm.SetObjectMatrix(nullptr, nullptr, nullptr);
            DrawCollisionParts(collision.entries[0], placement.GetMatrix());
        }
    }

    if (DrawCollisionsMask & 1) {
        // Face culling is forced on for the draw and put back afterwards, so a caller that had it
        // off finds it off.
        const GLboolean culling = gl.IsEnabled(GL_CULL_FACE);
        gl.Enable(GL_CULL_FACE);
        const int n = PreparePointLights(lights, count, static_cast<float>(at.d));
        const Matrix4f& M = placement.GetMatrix();
        skin->Render(lights, n, at.d, at.r, materials, M, &scale, frame0, frame1, blend);
        if (decals.RecordCount() > 0) skin->RenderDecals(decals, 0, lights, n, at.d, M);
        VAMeshes_End();
        if (!culling) gl.Disable(GL_CULL_FACE);
    }
}

int MeshObj::RenderShadowProjective() {
    TRenderManager& rm = RenderManager;
    if (SliderState(rm.sliderShadows, 1) == 0) return 0;
    const DrawStart at(*this);
    if (skin->shadowFlag <= 0) return rm.ShadowMode();
    Matrix4f P;
    float e = 0.0f;
    if (!ComputeShadowReceiver(at.c, at.r, P, e)) return 0;
    const int cached = EnsureObjectVACache() == 1 ? 1 : 0;
    // The plane's value at a point is z minus the z that P projects it to. If P flattens
    // everything to z = 5, the plane is (0, 0, 1, -5) and keeps z >= 5.
    if (cached) {
        // The hardware projects; what lies below the receiving plane is cut.
        const double plane[4] = {-P.m[2], -P.m[6], -(P.m[10] - 1.0f), -P.m[14]};
        // glClipPlane transforms its coefficients by the modelview matrix of the moment; the
        // identity keeps them as computed.
        gl.MatrixMode(GL_MODELVIEW);
        gl.PushMatrix();
        gl.LoadIdentity();
        gl.ClipPlane(GL_CLIP_PLANE0, plane);
        gl.PopMatrix();
        rm.objectMatrix = P;
    } else {
        rm.SetShadowCaster(at.c, at.r);
        rm.ShadowProjective_Begin(P);
    }
    skin->RenderShadowProjective(P, e, placement.GetMatrix(), scale.ForDraw(), frame0, frame1, blend, cached);
    if (!cached) return rm.ShadowProjective_Flush();
    VAMeshes_End();
    // An all-zero plane gives 0 for every point, which counts as inside, so it cuts nothing.
    const double none[4] = {0.0, 0.0, 0.0, 0.0};
    gl.ClipPlane(GL_CLIP_PLANE0, none);
    return 0;
}

void MeshObj::RenderShadowVolume() {
    TRenderManager& rm = RenderManager;
    if (SliderState(rm.sliderShadows, 1) == 0 || skin->shadowFlag <= 0) return;
    const DrawStart at(*this);
    Vec3f p1, p2;
    // Without a shadow segment there is no volume; otherwise the length handed to the skin comes
    // from its two ends.
    if (!ShadowSegment(at.c, p1, p2)) return;
    rm.SetShadowCaster(at.c, at.r);
    const Matrix4f& M = placement.GetMatrix();
    const float e = PointSegmentDistance(p1, p2);
    skin->RenderShadowVolume(e, M, scale.ForDraw(), frame0, frame1, blend);
}
