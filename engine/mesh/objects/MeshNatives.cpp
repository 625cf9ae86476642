// Natives of the host class com/qorvex/ux7/engine/Mesh: static meshes by
// handle (loading, placement, scale, frames, hooks, materials, decals, the
// collision queries) and their drawing.
//
// Every native but the two that create meshes works on the mesh of its
// handle. A handle that is no mesh raises "internal pointer to object Mesh
// is corrupted" and gives the native's failure value: 0, null or nothing, -1
// for FindCollisionPart, HookFaceFind and DetectCollisionPoint, -1.0 for
// DetectCollisionLine, DetectCollisionQuad and DetectCollisionPlane. Other
// failures become host exceptions with their text ("unknown exception in
// mesh" otherwise) and the same value. Indices outside their ranges give
// the empty results, never an error. Host arrays are checked before use.
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "foundation/text/Str.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/collision/CollisQueries.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/draw/ObjectDraw.h"
#include "mesh/objects/HierMeshObj.h"
#include "mesh/objects/HostMeshArrays.h"
#include "mesh/objects/MeshObj.h"
#include "render/lighting/LightPoint.h"
#include "texture/textures/TexFlags.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The label NativeCall gets from the natives that work on existing meshes; the creating natives
// and a few others pass their own.
const char kLabel[] = "mesh";

MeshObj* MeshOf(jint handle) { return HandleOrComplain<MeshObj>(handle, "Mesh"); }

// The work on the mesh of a handle under the prologue.
template <class Result, class Work>
Result OnMesh(JNIEnv* env, jint handle, Result failure, Work&& work) {
    // 'failure' serves twice: NativeCall gives it back when the work throws, and the lambda
    // returns it for a bad handle. Result is deduced from it, so callers write jint(0) or
    // jfloat(-1.0f) to get the exact JNI type. The mesh reaches the work as a reference, which
    // therefore needs no null test.
    return NativeCall(env, kLabel, failure, [&]() -> Result {
        MeshObj* mesh = MeshOf(handle);
        if (!mesh) return failure;
        return work(*mesh);
    });
}

// The form for natives that return nothing, told from the other by having no failure value. After
// a bad handle the work is skipped and the host exception is left pending.
template <class Work>
void OnMesh(JNIEnv* env, jint handle, Work&& work) {
    NativeCall(env, kLabel, [&] {
        if (MeshObj* mesh = MeshOf(handle)) work(*mesh);
    });
}

// The four corners of a host quadrilateral (12 doubles) in the frame.
bool QuadCorners(JNIEnv* env, jdoubleArray quad, const QueryFrame& frame, Vec3f corners[4]) {
    // The frame must have been read first, since its origin is subtracted here. The subtraction is
    // done in doubles before narrowing: 200000.01 as a float would be 200000.015625, while
    // 200000.01 - 200000 keeps its 0.01. Corner 2 comes from q[6], q[7] and q[8].
    double q[12];
    if (!ReadDoubles(env, quad, 12, q, "Mesh quad")) return false;
    for (int i = 0; i < 4; ++i) {
        corners[i].SetXYZ(static_cast<float>(q[3 * i] - frame.x0), static_cast<float>(q[3 * i + 1] - frame.y0),
                          static_cast<float>(q[3 * i + 2] - frame.z0));
    }
    return true;
}

// 16 host doubles element for element into a matrix.
bool ReadElements(JNIEnv* env, jdoubleArray array, Matrix4f& out, const char* what) {
    // There is no transposing here, unlike WriteRows: d[i] goes to m[i], so the translation is
    // expected in 12, 13 and 14. An array filled by WriteRows has it in 3, 7 and 11 and can't be
    // passed back as it stands.
    double d[16];
    if (!ReadDoubles(env, array, 16, d, what)) return false;
    for (int i = 0; i < 16; ++i) out.m[i] = static_cast<float>(d[i]);
    return true;
}

// The order is the minimum's x, y, z and then the maximum's. The answer is that of WriteHostArray,
// so callers can tell whether the box reached the host.
bool WriteBox(JNIEnv* env, jfloatArray array, const Vec3f& min, const Vec3f& max, const char* what) {
    const jfloat box[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
    return WriteHostArray(env, array, box, 6, what);
}

// The first part of the mesh's first block named 'name' (ignoring case).
const CollisPart* FindPart(const MeshObj& mesh, const char* name) {
    // Just entry 0 is searched, and a null name, a mesh without entries or an entry without a
    // block all give null. The pointer leads into the block's own part array, so it is to be used
    // at once and not kept.
    if (!name || mesh.collision.entries.count == 0) return nullptr;
    const CollisMesh* block = mesh.collision.entries[0].block;
    if (!block) return nullptr;
    for (int i = 0; i < block->parts.count; ++i) {
        if (Str_EqualNoCase(block->parts[i].name, name)) return &block->parts[i];
    }
    return nullptr;
}

// Raises no message for a handle that is no material; it gives null, which ReplaceSlot takes as
// the order to empty the slot.
TMaterial* MaterialOfHandle(jint handle) { return HandleAs<TMaterial>(handle); }

// The slot takes a material (or is emptied for null); the same one changes
// nothing.
void ReplaceSlot(MeshObj& mesh, int slot, TMaterial* material) {
    // The host's index comes here unchecked, so this test is what makes an index outside the slots
    // a call without effect.
    if (slot < 0 || slot >= mesh.materials.count) return;
    GObjRef<TMaterial>& held = mesh.materials[slot];
    if (!material) {
        held.Reset();
    } else if (material != held.Get()) {
        held.Assign(material);
    }
}

// Every level has one face group of one frame; every material one plain
// opaque layer with identity coordinates and neither sorting nor blur.
bool AllowsSimpleRendering(const MeshObj& mesh) {
    // A skeleton rules the mesh out before the levels are looked at. The level and material loops
    // can only refuse, so a mesh that passes has met the conditions in all its levels and slots.
    const Skin* skin = mesh.skin.Get();
    if (!skin || skin->skeleton) return false;
    for (int i = 0; i < skin->lods.count; ++i) {
        const SkinLod& level = skin->lods[i];
        if (level.groups.count != 1 || level.vertexData->FrameCount() != 1) return false;
    }
    for (int i = 0; i < mesh.materials.count; ++i) {
        const TMaterial* m = mesh.materials[i].Get();
        // An emptied slot has no material for the array draw to use.
        if (!m) return false;
        // The count and the test of layers[0] are both needed: a material whose single layer sits
        // in the second place also counts 1, but has nothing at layers[0] to be read below.
        int layers = 0;
        for (const MaterialLayer* layer : m->layers) layers += layer != nullptr;
        if (layers != 1 || !m->layers[0] || (m->flags & (tfShouldSort | tfMotionBlur))) return false;
        const MaterialLayer& layer = *m->layers[0];
        // The remaining layer must leave colours unscaled (all bits of colorScale set) and carry
        // the identity-coordinates flag.
        if (layer.colorScale != 0xFFFFFFFFu || !(layer.texFlags & tfIdentityCoords)) return false;
    }
    return true;
}

// The name and ".mat" into 'file' (260 characters); "Material: Name is
// too long (%s)" when it does not fit.
void MaterialFileName(const char* name, char (&file)[260]) {
    // Taking the array by reference keeps sizeof at 260. snprintf returns the length the whole
    // text needs without its terminator: a name of 255 characters gives 259 and fits, one of 256
    // gives 260 and is refused. A null name becomes ".mat".
    const char* given = name ? name : "";
    if (std::snprintf(file, sizeof file, "%s.mat", given) >= static_cast<int>(sizeof file))
        ErrInternal("Material: Name is too long (%s)", given);
}

// A material file relative to 'base', with a link of the caller's.
// "Material: Can't load '%s'".
TMaterial* LoadMaterialFile(const char* base, const char* file) {
    // ErrInternal raises, so callers get a non-null material and use it without a test. The link
    // that comes with it is theirs to release once they have stored one of their own.
    TMaterial* found = FObj::GetRelativeAs<TMaterial>(base, file);
    if (!found) ErrInternal("Material: Can't load '%s'", file);
    return found;
}

// Slot 'index' (a valid one) takes the material file 'name' relative to the
// mesh file; a name too long changes nothing, a file that does not load
// leaves the slot empty.
void LoadIntoSlot(MeshObj& mesh, int index, const char* name) {
    // The file name is built before the slot is touched, which is why a name that is too long
    // leaves the old material in place.
    char file[260];
    MaterialFileName(name, file);
    // Emptied before the load, so that an exception from LoadMaterialFile leaves an empty slot and
    // not the previous material.
    mesh.materials[index].Reset();
    TMaterial* found = LoadMaterialFile(mesh.skin->Name(), file);
    // The slot takes its own link first and the load's link is released after it. In the other
    // order the material could go before the slot holds it.
    mesh.materials[index].Assign(found);
    found->Release();
}

// The first of the mesh's material names equal to 'name' (ignoring case)
// among first..last (last below 0 or past the names: the last name); -1.
int FindMaterialName(const MeshObj& mesh, const char* name, int first, int last) {
    const MaterialsNames& names = mesh.skin->materials;
    const int n = names.Count();
    // The end is settled before the range is tested. With 5 names, first 2 and last -1 or 9 both
    // search 2..4, while first 3 and last 1 give -1. With no names last becomes -1, so any first
    // is refused.
    if (last < 0 || last >= n) last = n - 1;
    if (first < 0 || first > last || first >= n || !name) return -1;
    for (int i = first; i <= last; ++i) {
        if (Str_EqualNoCase(names.NameAt(i), name)) return i;
    }
    return -1;
}

// Hit 'index' of the last all-hits query; a host exception outside them.
const CollisHit* HitOf(jint index, const char* what) {
    // The index is checked against the shared hit list, which the next all-hits query may replace;
    // the pointer is good for immediate use. With 3 hits, index 3 reports "outside 0..2". The
    // exception is only left pending, so callers must handle the null and return.
    if (index < 0 || index >= CollisHitList.count) {
        ThrowJavaRuntimeException("Mesh.%s: hit %d outside 0..%d", what, static_cast<int>(index),
                                  static_cast<int>(CollisHitList.count) - 1);
        return nullptr;
    }
    return &CollisHitList.hits[index];
}

// A host string of a name field that may fill its whole buffer.
template <size_t N>
jstring FieldString(JNIEnv* env, const char (&field)[N]) {
    // A full field has no terminator, so it is copied into a buffer one character longer that is
    // closed by hand: a 16-character field gets its zero at text[16]. A shorter name ends at its
    // own zero.
    char text[N + 1];
    std::memcpy(text, field, N);
    text[N] = '\0';
    return NewStringWidened(env, text);
}

}  // namespace

extern "C" {

// ---- Creation ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_Load(JNIEnv* env, jobject self, jstring name) {
    // A failed load is swallowed here: the half-made mesh is released and the host gets 0 without
    // an exception. CreateMeshFromHiermeshChunk differs and passes its failure on.
    return NativeCall(env, "create mesh", jint(0), [&]() -> jint {
        HostString text(env, name);
        MeshObj* mesh = new MeshObj;
        try {
            // A null host string is loaded as the empty name, so LoadSIM is not handed a null
            // pointer.
            mesh->LoadSIM(text.c_str() ? text.c_str() : "");
        } catch (...) {
            // Printed where it was raised; the host only sees no mesh.
            mesh->Release();
            return 0;
        }
        // The host object is tied to the mesh only after the load has succeeded; a mesh released
        // in the catch block has not been given one.
        mesh->SetJavaObject(self);
        return mesh->Handle();
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_CreateMeshFromHiermeshChunk(JNIEnv* env, jobject self,
                                                                                  jint hierMesh) {
    return NativeCall(env, "create mesh", jint(0), [&]() -> jint {
        // The source is complained about under the name "HierMeshObj", and nothing has been
        // created yet, so this return has nothing to release.
        HierMeshObj* source = HandleOrComplain<HierMeshObj>(hierMesh, "HierMeshObj");
        if (!source) return 0;
        MeshObj* mesh = new MeshObj;
        try {
            // CheckChunk has to come before the chunk is used as an index. Chunk numbers start at
            // 1 and collision entries at 0, hence c - 1: chunk 3 takes entry 2.
            const int c = source->currentChunk;
            source->CheckChunk(c);
            const HierChunk& chunk = source->Chunk(c);
            mesh->FromChunk(chunk.mesh.Get(), source->collision.entries[c - 1], chunk.materials);
            // The new mesh starts in the pose the chunk has now. The blend is held to 0..1, so 1.3
            // becomes 1 and -0.2 becomes 0.
            mesh->frame0 = chunk.frame0;
            mesh->frame1 = chunk.frame1;
            mesh->blend = chunk.blend < 0.0f ? 0.0f : chunk.blend > 1.0f ? 1.0f : chunk.blend;
        } catch (...) {
            // The unfinished mesh is released before the exception goes on to NativeCall, which
            // turns it into a host exception and returns 0.
            mesh->Release();
            throw;
        }
        mesh->SetJavaObject(self);
        return mesh->Handle();
    });
}

// ---- The mesh ----

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mesh_IsAllowsSimpleRendering(JNIEnv* env, jclass, jint handle) {
    return OnMesh(env, handle, jboolean(JNI_FALSE),
                  [](MeshObj& mesh) -> jboolean { return AllowsSimpleRendering(mesh) ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_Mesh_GetFileName(JNIEnv* env, jclass, jint handle) {
    return OnMesh(env, handle, jstring(nullptr), [env](MeshObj& mesh) -> jstring {
        // A mesh without a sim has no file name, and the host gets null with no exception.
        return mesh.sim ? NewStringWidened(env, mesh.sim->Name()) : nullptr;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetFastShadowVisibility(JNIEnv* env, jclass, jint handle,
                                                                              jint mode) {
    // The mode is stored as it comes; PreRender reads it. 1 selects the quick sphere test, 0 the
    // frustum test of the shadow, and other values leave the shadow bit out.
    OnMesh(env, handle, [mode](MeshObj& mesh) { mesh.fastShadow = mode; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_RenderShadowVolumeHQ(JNIEnv* env, jclass, jint handle) {
    // Draws nothing, but the handle is still checked, so a wrong one raises the same exception as
    // in the other natives.
    OnMesh(env, handle, [](MeshObj&) {});
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetPosXYZATK(JNIEnv* env, jclass, jint handle, jdouble x,
                                                                   jdouble y, jdouble z, jfloat azimuth,
                                                                   jfloat tangage, jfloat kren) {
    // Stores position and angles for later calls. The position stays in doubles, and PreRenderXYZ
    // can replace it later without touching the angles set here.
    OnMesh(env, handle, [&](MeshObj& mesh) {
        mesh.placement.SetPosition(x, y, z);
        mesh.placement.SetAngles(azimuth, tangage, kren);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_GetBoundBox(JNIEnv* env, jclass, jint handle, jfloatArray box) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        // The array is checked first, so the frame bounds are not worked out for an array that
        // can't take them.
        if (!CheckHostArray(env, box, 6, "Mesh.GetBoundBox")) return;
        Vec3f min, max;
        // The box is that of the first level in the current pose, with the mesh's scale and
        // without its placement. With a scale of 1.5 in x, a minimum of -2 is given as -3.
        BlendedFrameBounds(*mesh.skin->lods[0].vertexData, mesh.frame0, mesh.frame1, mesh.blend, min, max);
        const MeshScale& s = mesh.scale;
        min.SetXYZ(min.x * s.x, min.y * s.y, min.z * s.z);
        max.SetXYZ(max.x * s.x, max.y * s.y, max.z * s.z);
        WriteBox(env, box, min, max, "Mesh.GetBoundBox");
    });
}

// ---- Collision ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_FindCollisionPart(JNIEnv* env, jclass, jint handle,
                                                                        jstring name) {
    return OnMesh(env, handle, jint(-1), [&](MeshObj& mesh) -> jint {
        HostString text(env, name);
        // The answer is 0 for found and -1 for not found, not the part's index: a match at the
        // third part also gives 0.
        return FindPart(mesh, text.c_str()) ? 0 : -1;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_GetCollisionPartBoundBox(JNIEnv* env, jclass, jint handle,
                                                                               jstring name, jfloatArray box) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        HostString text(env, name);
        const CollisBounds* bounds = nullptr;
        // A null or empty name asks for the whole block, any other name for one part. Both take
        // the bounds of frame 0, without the mesh's scale, which GetBoundBox does apply.
        if (!text.c_str() || !text.c_str()[0]) {
            const CollisMesh* block = mesh.collision.entries.count > 0 ? mesh.collision.entries[0].block : nullptr;
            if (block && block->FrameCount() > 0) bounds = &block->bounds[0];
        } else if (const CollisPart* part = FindPart(mesh, text.c_str())) {
            if (part->FrameCount() > 0) bounds = &part->bounds[0];
        }
        // When there is no block, no such part or no frame, the array is left untouched and is not
        // even checked.
        if (!bounds) return 0;
        return WriteBox(env, box, bounds->min, bounds->max, "Mesh.GetCollisionPartBoundBox") ? 1 : 0;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollision(JNIEnv* env, jclass, jint handle,
                                                                      jdoubleArray placement, jint other,
                                                                      jdoubleArray otherPlacement) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        // The second handle goes through the same check as the first, so either one can raise the
        // exception about a corrupted pointer.
        MeshObj* second = MeshOf(other);
        if (!second) return 0;
        QueryFrame first, frame2;
        // The second placement is read against the first frame, so the order of the two reads
        // matters: the first must be complete before the second uses it.
        if (!first.Read(env, placement, false) || !frame2.Read(env, otherPlacement, false, &first)) return 0;
        const int r = mesh.DetectMesh(first.m, *second, frame2.m);
        // A negative answer of the query is turned into 0, so the host sees no collision as 0 here
        // and in the box, sphere and point queries.
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionWithAABox(JNIEnv* env, jclass, jint handle,
                                                                               jdoubleArray placement,
                                                                               jdoubleArray point, jfloat half,
                                                                               jfloat lower, jfloat upper) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        QueryFrame frame;
        Vec3f p;
        // The placement must be read before the point, since the frame converts the point; the
        // short-circuit keeps that order and stops at the first failure.
        if (!frame.Read(env, placement, false) || !frame.Point(env, point, p)) return 0;
        const int r = mesh.DetectBox(frame.m, p, half, lower, upper);
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionSphere(JNIEnv* env, jclass, jint handle,
                                                                            jdoubleArray placement,
                                                                            jdoubleArray centre, jfloat radius) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        QueryFrame frame;
        Vec3f c;
        if (!frame.Read(env, placement, false) || !frame.Point(env, centre, c)) return 0;
        // Only the centre goes through the frame. The radius is passed on as the host gave it,
        // without the mesh's scale.
        const int r = mesh.DetectSphere(frame.m, c, radius);
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionLine(JNIEnv* env, jclass, jint handle,
                                                                            jdoubleArray placement,
                                                                            jdoubleArray start, jdoubleArray end) {
    return OnMesh(env, handle, jfloat(-1.0f), [&](MeshObj& mesh) -> jfloat {
        QueryFrame frame;
        Vec3f a, b;
        if (!frame.Read(env, placement, false) || !frame.Point(env, start, a) || !frame.Point(env, end, b))
            return -1.0f;
        // The value goes out unchanged, unlike the integer queries that turn negatives into 0.
        // Both ends are converted by the same frame, so the segment keeps its direction and
        // length.
        return mesh.DetectSegment(frame.m, a, b);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionLineMulti(JNIEnv* env, jclass, jint handle,
                                                                               jdoubleArray placement,
                                                                               jdoubleArray start, jdoubleArray end) {
    // Fills the hit list that the collision...Multi natives read, so those calls belong after this
    // one and before the next all-hits query. A failed read returns 0 without running the query,
    // and the list keeps its earlier hits.
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        QueryFrame frame;
        Vec3f a, b;
        if (!frame.Read(env, placement, false) || !frame.Point(env, start, a) || !frame.Point(env, end, b)) return 0;
        return mesh.DetectSegmentMulti(frame.m, a, b, 0);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionQuad(JNIEnv* env, jclass, jint handle,
                                                                            jdoubleArray placement,
                                                                            jdoubleArray quad) {
    return OnMesh(env, handle, jfloat(-1.0f), [&](MeshObj& mesh) -> jfloat {
        QueryFrame frame;
        Vec3f corners[4];
        // The quad natives read the frame with true where the others pass false, and QuadCorners
        // then takes all three origin coordinates off the corners. The frame has to be read first
        // for that.
        if (!frame.Read(env, placement, true) || !QuadCorners(env, quad, frame, corners)) return -1.0f;
        return mesh.DetectQuad(frame.m, corners);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionQuadMultiM(JNIEnv* env, jclass, jint handle,
                                                                                jdoubleArray placement,
                                                                                jdoubleArray quad) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        QueryFrame frame;
        Vec3f corners[4];
        if (!frame.Read(env, placement, true) || !QuadCorners(env, quad, frame, corners)) return 0;
        // The counterpart of DetectCollisionQuad for all hits. Here failure is 0 and not -1, and
        // the details are fetched by index through HitOf.
        return mesh.DetectQuadMulti(frame.m, corners);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionPoint(JNIEnv* env, jclass, jint handle,
                                                                           jdoubleArray placement,
                                                                           jdoubleArray point) {
    return OnMesh(env, handle, jint(-1), [&](MeshObj& mesh) -> jint {
        QueryFrame frame;
        Vec3f p;
        if (!frame.Read(env, placement, false) || !frame.Point(env, point, p)) return -1;
        // Here -1 means that the handle or an array was bad. A negative answer of the query itself
        // becomes 0, so a plain miss is not reported as -1.
        const int r = mesh.DetectPoint(frame.m, p);
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_DetectCollisionPlane(JNIEnv* env, jclass, jint handle,
                                                                             jdoubleArray placement,
                                                                             jdoubleArray plane) {
    return OnMesh(env, handle, jfloat(-1.0f), [&](MeshObj& mesh) -> jfloat {
        QueryFrame frame;
        double p[4];
        if (!frame.Read(env, placement, false) || !ReadDoubles(env, plane, 4, p, "Mesh plane")) return -1.0f;
        // Moving the origin leaves the plane's normal alone and adds normal times origin to its
        // last term. The plane x = 1000 is (1, 0, 0, -1000); with x0 at 990 the last term becomes
        // -10, which is x = 10 in the frame. The sum is made in doubles, because two large terms
        // may nearly cancel.
        const Vec4f moved{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                          static_cast<float>(p[3] + p[0] * frame.x0 + p[1] * frame.y0)};
        return mesh.DetectPlane(frame.m, moved);
    });
}

// ---- Scale ----

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetScale(JNIEnv* env, jclass, jint handle, jfloat s) {
    // Goes through MeshScale and not straight to a field, because x, y, z, the uniform value and
    // radiusScale are all read elsewhere and belong together.
    OnMesh(env, handle, [s](MeshObj& mesh) { mesh.scale.Set(s); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetScaleXYZ(JNIEnv* env, jclass, jint handle, jfloat x,
                                                                  jfloat y, jfloat z) {
    OnMesh(env, handle, [&](MeshObj& mesh) { mesh.scale.SetXYZ(x, y, z); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_Scale(JNIEnv* env, jclass, jint handle) {
    // Gives the uniform value; after SetScaleXYZ the separate factors are to be read through
    // ScaleXYZ.
    return OnMesh(env, handle, jfloat(0.0f), [](MeshObj& mesh) -> jfloat { return mesh.scale.uniform; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_ScaleXYZ(JNIEnv* env, jclass, jint handle, jfloatArray out) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        const jfloat v[3] = {mesh.scale.x, mesh.scale.y, mesh.scale.z};
        WriteHostArray(env, out, v, 3, "Mesh.ScaleXYZ");
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_VisibilityR(JNIEnv* env, jclass, jint handle) {
    // The same product that DrawStart uses as the radius in the visibility tests, so the host can
    // cull with the value the draw works with.
    return OnMesh(env, handle, jfloat(0.0f),
                  [](MeshObj& mesh) -> jfloat { return mesh.skin->radius * mesh.scale.radiusScale; });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_CollisionR(JNIEnv* env, jclass, jint handle) {
    // The radius as the collision data holds it; unlike VisibilityR no scale is multiplied in
    // here.
    return OnMesh(env, handle, jfloat(0.0f), [](MeshObj& mesh) -> jfloat { return mesh.collision.radius; });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_GetUniformMaxDist(JNIEnv* env, jclass, jint handle) {
    return OnMesh(env, handle, jfloat(0.0f), [](MeshObj& mesh) -> jfloat {
        const Array<SkinLod>& lods = mesh.skin->lods;
        // The last level's distance stands for the whole mesh. Without levels the answer is 0.
        return lods.count > 0 ? lods[lods.count - 1].distance : 0.0f;
    });
}

// ---- Frames ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_Frames(JNIEnv* env, jclass, jint handle) {
    return OnMesh(env, handle, jint(0), [](MeshObj& mesh) -> jint {
        // Counted in the first level, the one GetBoundBox also uses. A skin without levels has 0
        // frames.
        return mesh.skin->lods.count > 0 ? mesh.skin->lods[0].vertexData->FrameCount() : 0;
    });
}

// The ending __II spells the host argument types, as JNI asks for overloaded natives: handle and
// frame here, IIIF for the blended form below. A change of the host signature needs a change of
// the name, or the native is not found.
JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetFrame__II(JNIEnv* env, jclass, jint handle, jint frame) {
    OnMesh(env, handle, [frame](MeshObj& mesh) { mesh.SetFrame(frame); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetFrame__IIIF(JNIEnv* env, jclass, jint handle, jint frame0,
                                                                     jint frame1, jfloat blend) {
    OnMesh(env, handle, [&](MeshObj& mesh) { mesh.SetFrame(frame0, frame1, blend); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_SetFrameFromRange(JNIEnv* env, jclass, jint handle, jint from,
                                                                        jint to, jfloat t) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        // A fraction that is no number has no frame: the frames stay.
        static NonFiniteWarning warning("Mesh.SetFrameFromRange");
        // Tested only when the range has more than one frame; with from equal to to the call goes
        // through even for a fraction that is no number. The warning object is static, so all
        // calls share one.
        if (from != to && std::isnan(t)) return warning.Warn();
        mesh.SetFrameFromRange(from, to, t);
    });
}

// ---- Hooks ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_Hooks(JNIEnv* env, jclass, jint handle) {
    return OnMesh(env, handle, jint(0), [](MeshObj& mesh) -> jint { return mesh.skin->HookCount(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_HookFind(JNIEnv* env, jclass, jint handle, jstring name) {
    // A bad handle gives 0 and a missing name -1. As 0 is also the first hook's index, the pending
    // exception is what tells the two apart.
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        HostString text(env, name);
        if (!text.c_str()) return -1;
        // The search runs upwards and stops at the first match, so of two hooks whose names differ
        // in case alone the lower index is found.
        for (int h = 0; h < mesh.skin->HookCount(); ++h) {
            if (Str_EqualNoCase(mesh.skin->hooks[h].name, text.c_str())) return h;
        }
        return -1;
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_Mesh_HookName(JNIEnv* env, jclass, jint handle, jint index) {
    return OnMesh(env, handle, jstring(nullptr), [&](MeshObj& mesh) -> jstring {
        // The range is tested before the hook array is touched; an index outside it gives null
        // without an exception.
        if (index < 0 || index >= mesh.skin->HookCount()) return nullptr;
        return NewStringWidened(env, mesh.skin->hooks[index].name);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_HookMatrix(JNIEnv* env, jclass, jint handle, jint index,
                                                                 jdoubleArray matrix) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        Matrix4f m;
        // An index outside the hooks leaves the array as it was.
        if (mesh.HookMatrix(index, m)) WriteRows(env, matrix, m, "Mesh.HookMatrix");
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_HookFaceFind(JNIEnv* env, jclass, jint handle,
                                                                   jdoubleArray matrix, jdoubleArray result) {
    return OnMesh(env, handle, jint(-1), [&](MeshObj& mesh) -> jint {
        Matrix4f placing;
        // Both arrays are checked before the search starts. The input is taken element for
        // element, while the result goes out row by row, so the two host arrays have different
        // layouts.
        if (!ReadElements(env, matrix, placing, "Mesh.HookFaceFind")) return -1;
        if (!CheckHostArray(env, result, 16, "Mesh.HookFaceFind")) return -1;
        Matrix4f identity;
        identity.SetIdentity();
        // The search gives a code for the face, and the code is turned into a matrix with the same
        // frames and blend. HookFaceToWorld then combines that with the placing matrix for the
        // result. If no face is found, the result array stays as it was.
        const int code = mesh.skin->HookFaceFind(placing, identity, mesh.frame0, mesh.frame1, mesh.blend);
        if (code < 0) return -1;
        Matrix4f face, local;
        mesh.skin->HookFaceMatrix(code, mesh.frame0, mesh.frame1, mesh.blend, face);
        Skin::HookFaceToWorld(local, placing, face);
        WriteRows(env, result, local, "Mesh.HookFaceFind");
        return code;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_HookFaceMatrix(JNIEnv* env, jclass, jint handle, jint code,
                                                                     jint, jdoubleArray matrix) {
    // Takes a code such as HookFaceFind returns and gives the bare face matrix, without a placing
    // matrix. It is worked out from the mesh's current frames and blend, so a SetFrame between the
    // two calls can change the answer. The unnamed argument is not used.
    OnMesh(env, handle, [&](MeshObj& mesh) {
        if (!CheckHostArray(env, matrix, 16, "Mesh.HookFaceMatrix")) return;
        Matrix4f face;
        mesh.skin->HookFaceMatrix(code, mesh.frame0, mesh.frame1, mesh.blend, face);
        WriteRows(env, matrix, face, "Mesh.HookFaceMatrix");
    });
}

// ---- Decals ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_ApplyDecal(JNIEnv* env, jclass, jint handle, jint decal,
                                                                 jfloat size, jfloat angle, jint flags,
                                                                 jdoubleArray matrix, jfloatArray direction) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        Matrix4f frame;
        // The matrix is read element for element, as in HookFaceFind. Both arrays are checked
        // before anything is applied, so a bad one leaves the mesh's decals alone.
        if (!ReadElements(env, matrix, frame, "Mesh.ApplyDecal")) return 0;
        if (!CheckHostArray(env, direction, 3, "Mesh.ApplyDecal")) return 0;
        jfloat d[3];
        env->GetFloatArrayRegion(direction, 0, 3, d);
        return mesh.ApplyDecal(decal, size, angle, flags, frame, Vec3f{d[0], d[1], d[2]});
    });
}

// ---- Materials ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_Materials(JNIEnv* env, jclass, jint handle) {
    // Counts slots, including emptied ones, so an index below this number can still give null from
    // Material.
    return OnMesh(env, handle, jint(0), [](MeshObj& mesh) -> jint { return mesh.materials.count; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_MaterialFind(JNIEnv* env, jclass, jint handle, jstring name,
                                                                   jint first, jint last) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        HostString text(env, name);
        // The search's range rules are those of FindMaterialName: a negative last means up to the
        // last name. A name that is not found gives -1, a bad handle 0.
        return FindMaterialName(mesh, text.c_str(), first, last);
    });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_Mesh_Material(JNIEnv* env, jclass, jint handle, jint index) {
    return OnMesh(env, handle, jobject(nullptr), [&](MeshObj& mesh) -> jobject {
        // An index outside the slots and an emptied slot look the same to the host: null, without
        // an exception.
        if (index < 0 || index >= mesh.materials.count || !mesh.materials[index]) return nullptr;
        return mesh.materials[index]->PeerWithLink();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_MaterialReplace__III(JNIEnv* env, jclass, jint handle,
                                                                           jint index, jint material) {
    // A material handle of 0, or one that is no material, empties the slot; it does not raise an
    // exception.
    OnMesh(env, handle, [&](MeshObj& mesh) { ReplaceSlot(mesh, index, MaterialOfHandle(material)); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_MaterialReplace__IILjava_lang_String_2(JNIEnv* env, jclass,
                                                                                             jint handle, jint index,
                                                                                             jstring name) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        // LoadIntoSlot needs a valid index, so the test comes here, and an index outside the slots
        // doesn't even load the file.
        if (index < 0 || index >= mesh.materials.count) return;
        HostString text(env, name);
        LoadIntoSlot(mesh, index, text.c_str());
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_MaterialReplace__ILjava_lang_String_2I(JNIEnv* env, jclass,
                                                                                             jint handle,
                                                                                             jstring name,
                                                                                             jint material) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        // Looked up before the search: if the handle is no material, the replacement is null and
        // the slot of the first matching name is emptied.
        TMaterial* replacement = MaterialOfHandle(material);
        HostString text(env, name);
        if (!text.c_str()) return;
        const MaterialsNames& names = mesh.skin->materials;
        for (int i = 0; i < names.Count(); ++i) {
            if (Str_EqualNoCase(names.NameAt(i), text.c_str())) {
                // The place of the name is used as the slot number, as names and slots run in
                // parallel. ReplaceSlot still tests it against the number of slots. Later slots
                // with the same name are left alone.
                ReplaceSlot(mesh, i, replacement);
                return;
            }
        }
    });
}

// ---- Drawing ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_PreRender(JNIEnv* env, jclass, jint handle) {
    return OnMesh(env, handle, jint(0), [](MeshObj& mesh) -> jint { return mesh.PreRender(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_PreRenderXYZ(JNIEnv* env, jclass, jint handle, jdouble x,
                                                                   jdouble y, jdouble z) {
    return OnMesh(env, handle, jint(0), [&](MeshObj& mesh) -> jint {
        // The new position remains after the call, so the Render that follows draws at the place
        // that was tested here.
        mesh.placement.SetPosition(x, y, z);
        return mesh.PreRender();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_Render(JNIEnv* env, jclass, jint handle) {
    OnMesh(env, handle, [](MeshObj& mesh) {
        // A draw that throws leaves the frame's lights as they were during it
        // (LightPoint.clearRender puts them back).
        const int count = TakeFrameLights();
        // ReturnFrameLights must get the count that TakeFrameLights gave. Render narrows the
        // lights for its own use through PreparePointLights, and that number stays inside it.
        mesh.Render(LightPoint_DrawCopy, count);
        ReturnFrameLights(count);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_RenderShadowProjective(JNIEnv* env, jclass, jint handle) {
    // Passes on the draw's own value, so a 0 can come from a bad handle, from shadows being off or
    // from a shadow drawn through the cache.
    return OnMesh(env, handle, jint(0), [](MeshObj& mesh) -> jint { return mesh.RenderShadowProjective(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_RenderShadowVolume(JNIEnv* env, jclass, jint handle) {
    OnMesh(env, handle, [](MeshObj& mesh) { mesh.RenderShadowVolume(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_MaterialReplace__ILjava_lang_String_2Ljava_lang_String_2(
    JNIEnv* env, jclass, jint handle, jstring meshMaterial, jstring material) {
    OnMesh(env, handle, [&](MeshObj& mesh) {
        HostString which(env, meshMaterial);
        // The range 0 to -1 covers all names. The result is tested against the slots as well,
        // because it was found among the skin's names and LoadIntoSlot does not check its index.
        const int index = FindMaterialName(mesh, which.c_str(), 0, -1);
        if (index < 0 || index >= mesh.materials.count) return;
        HostString text(env, material);
        LoadIntoSlot(mesh, index, text.c_str());
    });
}

// Same object, or hierarchies of as many hooks and chunks with the same
// mesh in every chunk; meshes of the same skin. No message for handles that
// are neither.
JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mesh_IsSimilar(JNIEnv* env, jclass, jint a, jint b) {
    return NativeCall(env, kLabel, jboolean(JNI_FALSE), [&]() -> jboolean {
        HierMeshObj* ha = HandleAs<HierMeshObj>(a);
        HierMeshObj* hb = HandleAs<HierMeshObj>(b);
        // The hierarchies are compared first and the cheap counts before the chunks. Chunk numbers
        // begin at 1, so the loop does too. The equal counts tested above make the same index
        // valid in both. If the two are not both hierarchies, the test for plain meshes decides.
        if (ha && hb) {
            if (ha == hb) return JNI_TRUE;
            if (ha->totalHooks != hb->totalHooks || ha->ChunkCount() != hb->ChunkCount()) return JNI_FALSE;
            for (int i = 1; i < ha->ChunkCount(); ++i) {
                if (ha->Chunk(i).mesh.Get() != hb->Chunk(i).mesh.Get()) return JNI_FALSE;
            }
            return JNI_TRUE;
        }
        MeshObj* ma = HandleAs<MeshObj>(a);
        MeshObj* mb = HandleAs<MeshObj>(b);
        // Two different meshes count as similar when they hold the same skin object; their
        // materials, scale and frames play no part.
        return ma && mb && ma->skin.Get() == mb->skin.Get() ? JNI_TRUE : JNI_FALSE;
    });
}

// Nothing is drawn here: the arrays draw their meshes themselves.
JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_renderMeshes(JNIEnv* env, jclass) {
    // Has no handle to check, so it uses NativeCall directly and not OnMesh.
    NativeCall(env, "cache_render_obj", [] {});
}

// ---- Decal materials ----

// The code of a new decal material (its index in the table), -1 when the
// table is full or the file does not load.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_addDecalMaterial(JNIEnv* env, jclass, jstring base,
                                                                       jstring name) {
    return NativeCall(env, "Mesh.addDecalMaterial", jint(-1), [&]() -> jint {
        ArrayExp<GObjRef<TMaterial>>& table = DecalMaterials();
        // The table's limit is tested before the file is loaded. A full table gives a warning and
        // -1, while a name that is too long or a file that does not load raises, so there -1 comes
        // with a host exception.
        if (table.count >= kDecalMaxMaterials) {
            ErrWarning("*** Too many decal mats");
            return -1;
        }
        HostString folder(env, base);
        HostString text(env, name);
        char file[260];
        MaterialFileName(text.c_str(), file);
        TMaterial* found = LoadMaterialFile(folder.c_str() ? folder.c_str() : "", file);
        // 'held' takes a link before the one from loading is released, so the material stays alive
        // until the table has its copy. The code is its place in the table: 0 for the first, then
        // counting up.
        const GObjRef<TMaterial> held(found);
        found->Release();
        table.Add(held);
        return table.count - 1;
    });
}

// ---- The mesh's ground ----

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_HeightMapMeshGetHeight(JNIEnv* env, jclass, jint handle,
                                                                               jdouble x, jdouble y) {
    // FLT_MIN is the smallest normal positive float, about 1.18e-38, and not a very low height. It
    // marks "no ground here", so the host must compare with that value and not test for a negative
    // one.
    return OnMesh(env, handle, jfloat(FLT_MIN), [&](MeshObj& mesh) -> jfloat {
        float height = FLT_MIN;
        return mesh.GroundHeight(x, y, height) ? height : FLT_MIN;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mesh_HeightMapMeshGetNormal(JNIEnv* env, jclass, jint handle,
                                                                                 jdouble x, jdouble y,
                                                                                 jfloatArray normal) {
    return OnMesh(env, handle, jboolean(JNI_FALSE), [&](MeshObj& mesh) -> jboolean {
        if (!CheckHostArray(env, normal, 3, "Mesh.HeightMapMeshGetNormal")) return JNI_FALSE;
        float n[3];
        // The array is written in both cases: where no face lies under the point it gets the
        // upright normal (0, 0, 1) and the native returns false.
        const bool found = mesh.GroundNormal(x, y, n);
        env->SetFloatArrayRegion(normal, 0, 3, n);
        return found ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mesh_HeightMapMeshGetPlane(JNIEnv* env, jclass, jint handle,
                                                                                jdouble x, jdouble y,
                                                                                jdoubleArray plane) {
    return OnMesh(env, handle, jboolean(JNI_FALSE), [&](MeshObj& mesh) -> jboolean {
        if (!CheckHostArray(env, plane, 4, "Mesh.HeightMapMeshGetPlane")) return JNI_FALSE;
        double p[4];
        // A miss also fills the array, with a level plane at the ground's lowest point: a lowest z
        // of -2 and a position z of 100 give (0, 0, 1, -98). The return value tells it from a real
        // face.
        const bool found = mesh.GroundPlane(x, y, p);
        env->SetDoubleArrayRegion(plane, 0, 4, p);
        return found ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_HeightMapMeshGetRayHit(JNIEnv* env, jclass, jint handle,
                                                                               jdoubleArray segment) {
    return OnMesh(env, handle, jfloat(-1.0f), [&](MeshObj& mesh) -> jfloat {
        double p[6];
        if (!ReadDoubles(env, segment, 6, p, "Mesh.HeightMapMeshGetRayHit")) return -1.0f;
        // The six doubles are the start point and then the end point, both in world coordinates;
        // GroundRayHit brings them into the mesh's frame.
        return mesh.GroundRayHit(p, p + 3);
    });
}

// ---- The last collision query's results ----

// Slot 0 own chunk, 1 the other's or the query kind, 2 own part, any other
// the other's part.
JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_Mesh_collisionChunk(JNIEnv* env, jclass, jint slot) {
    return NativeCall(env, kLabel, jstring(nullptr), [&]() -> jstring {
        // Slots outside 0..2 are folded into 3 before the switch, so -1 and 7 both give the
        // other's part. The names come from one shared record and need no mesh handle.
        const int which = slot >= 0 && slot <= 2 ? slot : 3;
        switch (which) {
        case 0: return FieldString(env, CollisLastHit.ownChunk);
        case 1: return FieldString(env, CollisLastHit.other);
        case 2: return FieldString(env, CollisLastHit.ownPart);
        default: return FieldString(env, CollisLastHit.otherPart);
        }
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_Mesh_collisionNameMulti(JNIEnv* env, jclass, jint index,
                                                                           jboolean second) {
    return NativeCall(env, kLabel, jstring(nullptr), [&]() -> jstring {
        // On a bad index HitOf has already raised the exception; the null return just ends the
        // native.
        const CollisHit* hit = HitOf(index, "collisionNameMulti");
        if (!hit) return nullptr;
        // Both names are the hit record's 16-character fields (a longer second
        // name would hold nothing more: part names stop at 15 characters).
        return second ? FieldString(env, hit->partName) : FieldString(env, hit->chunkName);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mesh_collisionDistMulti(JNIEnv* env, jclass, jint index) {
    return NativeCall(env, kLabel, jfloat(0.0f), [&]() -> jfloat {
        const CollisHit* hit = HitOf(index, "collisionDistMulti");
        // A distance of 0 can belong to a real hit, so a bad index is known by its exception and
        // not by the value.
        return hit ? hit->distance : 0.0f;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mesh_collisionTypeMulti(JNIEnv* env, jclass, jint index) {
    return NativeCall(env, kLabel, jint(0), [&]() -> jint {
        const CollisHit* hit = HitOf(index, "collisionTypeMulti");
        // As with the distance, 0 comes back with an exception pending when the index is outside
        // the list.
        return hit ? hit->kind : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mesh_collisionNormalMulti(JNIEnv* env, jclass, jint index,
                                                                          jdoubleArray normal) {
    NativeCall(env, kLabel, [&] {
        const CollisHit* hit = HitOf(index, "collisionNormalMulti");
        // The hit is looked up before the array is checked, so a bad index is reported first, and
        // in either case nothing is written.
        if (!hit || !CheckHostArray(env, normal, 3, "Mesh.collisionNormalMulti")) return;
        const double n[3] = {hit->normal.x, hit->normal.y, hit->normal.z};
        env->SetDoubleArrayRegion(normal, 0, 3, n);
    });
}

}  // extern "C"
