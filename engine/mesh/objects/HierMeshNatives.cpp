// Natives of the host class com/qorvex/ux7/engine/HierMesh: creating
// hierarchical meshes (from a file, or as a copy of another's subtree),
// chunks by number and name, their visibility, matrices and frames, the
// pose checksum, the placement and the frame's drawing; the collision
// queries against the object placed at a host location; hooks and hook
// faces in the object's space; material slots, decals moved between
// chunks and rays against the drawn faces; shadows cast on the receiver
// chunks of other hierarchical meshes.
//
// Chunk numbers are the host's: node - 1 (the root is not counted). The
// chunk natives act on the current chunk. A handle that is no hierarchical
// mesh raises "internal pointer to object hierMesh is corrupted"; a bad
// chunk "HierMesh: Wrong chunk idx (%i, N:%i)"; other failures their text
// ("unknown exception in hierMesh" otherwise). The native then returns 0,
// false, null or nothing. Host arrays are checked before use; host
// matrices in are read element for element (column-major), matrices out
// are written transposed (row r, column c at r x 4 + c).
#include "foundation/host/ErrorReport.h"
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "mesh/draw/ObjectDraw.h"
#include "foundation/text/Str.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/objects/HierMeshObj.h"
#include "mesh/objects/HierMeshShadowPairs.h"
#include "mesh/objects/MeshObj.h"
#include "mesh/objects/QueryFrame.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "mesh/skin/SkinVisualRay.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/manager/RenderManager.h"

#include <cmath>
#include <new>

namespace {

const char kLabel[] = "hierMesh";
const char kCreateLabel[] = "create hierMesh";
// Room in the fixed buffers of the three subtree natives. The same constant is passed along as the
// limit, so buffer and limit have to change together.
constexpr int kSubtreeListMax = 200;

HierMeshObj* HierOf(jint handle) { return HandleOrComplain<HierMeshObj>(handle, "hierMesh"); }

template <class Result, class Work>
Result OnHier(JNIEnv* env, jint handle, Result failure, Work&& work) {
    // The work runs inside NativeCall, so a failure raised anywhere in it ends there and the host
    // receives the failure value. Each native picks that value itself: 0, -1, false or null,
    // according to what its host method can tell apart.
    return NativeCall(env, kLabel, failure, [&]() -> Result {
        HierMeshObj* object = HierOf(handle);
        if (!object) return failure;
        return work(*object);
    });
}

template <class Work>
void OnHier(JNIEnv* env, jint handle, Work&& work) {
    NativeCall(env, kLabel, [&] {
        if (HierMeshObj* object = HierOf(handle)) work(*object);
    });
}

// The current chunk, checked.
HierChunk& CurrentChunk(HierMeshObj& object) {
    // currentChunk is a stored number that starts or stays wherever it was last set, so it is
    // checked again at each use instead of being trusted from SetCurChunk.
    object.CheckChunk(object.currentChunk);
    return object.Chunk(object.currentChunk);
}

// 16 host doubles into a matrix, element for element.
bool ReadMatrix(JNIEnv* env, jdoubleArray array, double* out, const char* what) {
    // On false the output has not been written, so callers must return before they use it.
    if (!CheckHostArray(env, array, 16, what)) return false;
    env->GetDoubleArrayRegion(array, 0, 16, out);
    return true;
}

// A matrix to the host transposed: row r, column c at r x 4 + c.
bool WriteTransposed(JNIEnv* env, jdoubleArray array, const Matrix4f& m, const char* what) {
    if (!CheckHostArray(env, array, 16, what)) return false;
    double rows[16];
    for (int r = 0; r < 4; ++r) {
        // The offset at 12, 13 and 14 of the column-major matrix lands at 3, 7 and 11 of the
        // host's array. A matrix taken from here must be transposed again before it is given to a
        // native that reads element for element.
        for (int c = 0; c < 4; ++c) rows[4 * r + c] = m.m[4 * c + r];
    }
    env->SetDoubleArrayRegion(array, 0, 16, rows);
    return true;
}

// Up to n floats of a host array (null: none); false after a refused one.
bool ReadOptionalFloats(JNIEnv* env, jfloatArray array, int n, float* out, bool& present, const char* what) {
    // An absent array is a success with 'present' false and the output untouched. Callers
    // therefore either give the output a starting value or look at 'present' before they read it.
    present = array != nullptr;
    if (!present) return true;
    if (!CheckHostArray(env, array, n, what)) return false;
    env->GetFloatArrayRegion(array, 0, n, out);
    return true;
}

// The rotation of host angles (degrees), the two-angle form when kren is 0.
void AnglesMatrix(const float* angles, bool present, Matrix4f& m) {
    m.SetIdentity();
    // Without angles the array may hold no values at all, so it must not be read past this point;
    // the identity is the answer.
    if (!present) return;
    if (angles[2] == 0.0f) {
        m.SetAnglesAT(angles[0], angles[1]);
    } else {
        m.SetAnglesATK(angles[0], angles[1], angles[2]);
    }
}

// A new object filled by 'fill' and bound to the calling host object.
template <class Fill>
jint Create(JNIEnv* env, jobject self, Fill&& fill) {
    // The object is released if filling it fails, and the exception goes on to the NativeCall
    // around it. The tie to the host object is made after the filling, so a half-built mesh is
    // never bound to one.
    HierMeshObj* object = new HierMeshObj;
    try {
        fill(*object);
    } catch (...) {
        object->Release();
        throw;
    }
    object->SetJavaObject(self);
    return object->Handle();
}

// A host int array of the first n numbers (null for none).
jintArray IntArray(JNIEnv* env, const int* values, int n) {
    // The buffer is reinterpreted as jint, which needs int to have the same size. When the virtual
    // machine cannot allocate the array, NewIntArray gives null with its exception pending, and
    // that null is passed on.
    if (n <= 0) return nullptr;
    jintArray array = env->NewIntArray(n);
    if (array) env->SetIntArrayRegion(array, 0, n, reinterpret_cast<const jint*>(values));
    return array;
}

// The node of a chunk name: "HierMesh: Chunk name is 0", "HierMesh: Can't
// find chunk '%s'" (also for the root).
int FindNamed(const HierMeshObj& object, const HostString& name) {
    if (!name.c_str()) ErrInternal("HierMesh: Chunk name is 0");
    // Find gives a node number. Node 0 is the root, which the host has no number for, so it is
    // refused together with a failed search. A mesh without a hierarchy counts as not having the
    // name.
    const int p = object.hierarchy ? object.hierarchy->Find(name.c_str()) : -1;
    if (p <= 0 || p >= object.ChunkCount()) ErrInternal("HierMesh: Can't find chunk '%s'", name.c_str());
    return p;
}

float Distance(const double* a, double x, double y, double z) {
    // The differences are taken in doubles and only the result is narrowed, so two far positions
    // close to each other keep an exact distance between them.
    const double dx = x - a[0], dy = y - a[1], dz = z - a[2];
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The part named 'name' (ignoring case) of a collision block, or null.
const CollisPart* PartNamed(const CollisMesh* block, const char* name) {
    if (!block || !name) return nullptr;
    for (int i = 0; i < block->parts.count; ++i) {
        // Where two parts share a name, the one with the lower index is returned.
        if (Str_EqualNoCase(block->parts[i].name, name)) return &block->parts[i];
    }
    return nullptr;
}

// A collision query of the object's placement and one more host array
// (points, a plane): the placement sets the origin, 'more' reads the rest.
template <class Result, class Query>
Result Collide(JNIEnv* env, jint handle, Result failure, jdoubleArray location, bool withZ, Query&& query) {
    // Runs a query once the host location has been read into a frame; if the reading fails, the
    // query is not called and the failure value is returned. Most queries pass false for withZ,
    // and the two quad queries pass true. The frame is handed on because points, planes and a
    // second location must be moved by the same origin.
    return OnHier(env, handle, failure, [&](HierMeshObj& o) -> Result {
        QueryFrame frame;
        if (!frame.Read(env, location, withZ, "HierMesh location")) return failure;
        return query(o, frame);
    });
}

// A hook-face search of a host query frame (element for element) over the
// chunks 'which' names: the chunk number and the frame found go to the host
// arrays (the chunk array may be absent for the single-chunk search).
jint HookFaceSearch(JNIEnv* env, HierMeshObj& o, HierMeshObj::HookFaceChunks which, jdoubleArray query,
                    jintArray chunk, jdoubleArray result, const char* what) {
    double q[16];
    // The result array is checked before the search, so that an array too small for the answer is
    // refused before any work is done.
    if (!ReadMatrix(env, query, q, what) || !CheckHostArray(env, result, 16, what)) return -1;
    // The search of the current chunk can go without the number array because its caller already
    // knows the chunk. The other two kinds must have room for one number.
    if (which != HierMeshObj::kFacesOfCurrent && !CheckHostArray(env, chunk, 1, what)) return -1;
    Matrix4f frame;
    for (int i = 0; i < 16; ++i) frame.m[i] = static_cast<float>(q[i]);
    int node = 0;
    Matrix4f found;
    const int code = o.FindHookFace(frame, which, node, found);
    // Nothing found leaves both host arrays as they were, so the host has to look at the returned
    // code before it reads them.
    if (code < 0) return -1;
    WriteTransposed(env, result, found, what);
    if (chunk) {
        // The search works with nodes, the host without the root: node 3 is reported as chunk 2.
        const jint number = node - 1;
        env->SetIntArrayRegion(chunk, 0, 1, &number);
    }
    return code;
}

}  // namespace

extern "C" {

// ---- Creation ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_Load(JNIEnv* env, jobject self, jstring name) {
    return NativeCall(env, kCreateLabel, jint(0), [&]() -> jint {
        HostString text(env, name);
        // A null name is handed on as an empty one, so that LoadHIM is given a proper string in
        // both cases.
        return Create(env, self, [&](HierMeshObj& object) { object.LoadHIM(text.c_str() ? text.c_str() : ""); });
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_LoadSubtree(JNIEnv* env, jobject self, jint source) {
    return NativeCall(env, kCreateLabel, jint(0), [&]() -> jint {
        HierMeshObj* from = HandleOrComplain<HierMeshObj>(source, "HierMeshObj", "loadSTL: ");
        // The source is tested before Create, so a bad handle costs no new object. The null in the
        // call stands for the absence of a frame, which LoadSubtreeLoc supplies.
        if (!from) return 0;
        return Create(env, self, [&](HierMeshObj& object) { object.BuildSubtree(*from, nullptr); });
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_LoadSubtreeLoc(JNIEnv* env, jobject self, jint source,
                                                                         jdoubleArray frame) {
    return NativeCall(env, kCreateLabel, jint(0), [&]() -> jint {
        HierMeshObj* from = HandleOrComplain<HierMeshObj>(source, "HierMeshObj", "loadST: ");
        if (!from) return 0;
        double d[16];
        // The frame is read before the new object is made, for the same reason as the source's
        // handle.
        if (!ReadMatrix(env, frame, d, "HierMesh.LoadSubtreeLoc")) return 0;
        Matrix4f m;
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(d[i]);
        return Create(env, self, [&](HierMeshObj& object) { object.BuildSubtree(*from, &m); });
    });
}

// ---- The tree ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_Chunks(JNIEnv* env, jclass, jint handle) {
    // The root is left out, so chunk numbers run from 0 to one less than this result.
    return OnHier(env, handle, jint(0), [](HierMeshObj& o) -> jint { return o.ChunkCount() - 1; });
}

JNIEXPORT jintArray JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetHierarchy3(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jintArray(nullptr), [env](HierMeshObj& o) -> jintArray {
        const int n = o.ChunkCount();
        // A mesh of the root alone gives an empty array here, not a null. IntArray would turn a
        // count of 0 into null, which the host could not tell from a failure.
        if (n <= 1) return env->NewIntArray(0);
        Array<int> links;
        links.SetSize(3 * n);
        o.CopyHierarchyLinks(links.data);
        // Chunk numbers: the root and "none" both become -1.
        Array<int> out;
        // Three links for each node, the root's three dropped. With 4 nodes there are 12 links, of
        // which 9 are returned.
        out.SetSize(3 * (n - 1));
        for (int k = 0; k < 3 * (n - 1); ++k) {
            // The 3 skips the root's own links. A link to node 1 becomes 0, and one to node 5
            // becomes 4.
            const int node = links[3 + k];
            out[k] = node <= 0 ? -1 : node - 1;
        }
        return IntArray(env, out.data, out.count);
    });
}

JNIEXPORT jintArray JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunksInSubtrees(JNIEnv* env, jclass, jint handle,
                                                                                   jstring prefix) {
    return OnHier(env, handle, jintArray(nullptr), [&](HierMeshObj& o) -> jintArray {
        HostString text(env, prefix);
        int found[kSubtreeListMax];
        // The method fills the buffer and its return value is the count. The numbers go to the
        // host as they were written, with no shift here, and a count of 0 gives a null array.
        return IntArray(env, found, o.GetChunksInSubtrees(text.c_str(), found, kSubtreeListMax));
    });
}

JNIEXPORT jintArray JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunksInSubtreesSpec(JNIEnv* env, jclass,
                                                                                       jint handle, jstring prefix) {
    return OnHier(env, handle, jintArray(nullptr), [&](HierMeshObj& o) -> jintArray {
        HostString text(env, prefix);
        int found[kSubtreeListMax];
        return IntArray(env, found, o.GetChunksInSubtreesSpec(text.c_str(), found, kSubtreeListMax));
    });
}

JNIEXPORT jintArray JNICALL Java_com_qorvex_ux7_engine_HierMesh_HideChunksInSubtrees(JNIEnv* env, jclass,
                                                                                    jint handle, jstring prefix) {
    return OnHier(env, handle, jintArray(nullptr), [&](HierMeshObj& o) -> jintArray {
        HostString text(env, prefix);
        int found[kSubtreeListMax];
        // Unlike the two natives above this one also changes the object: the returned list is that
        // of the call that does the hiding.
        return IntArray(env, found, o.HideChunksInSubtrees(text.c_str(), found, kSubtreeListMax));
    });
}

// ---- The current chunk ----

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetCurChunk(JNIEnv* env, jclass, jint handle, jint chunk) {
    OnHier(env, handle, [chunk](HierMeshObj& o) {
        // The host's number is moved by one in unsigned arithmetic, since adding to the largest
        // jint would overflow a signed number. The check comes before the assignment, so a refused
        // number leaves the former current chunk in place.
        const int node = static_cast<int>(static_cast<uint32_t>(chunk) + 1u);
        o.CheckChunk(node);
        o.currentChunk = node;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetCurChunkByName(JNIEnv* env, jclass, jint handle,
                                                                            jstring name) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        const int p = FindNamed(o, text);
        // FindNamed raises on an unknown name, so the current chunk changes only when the name was
        // found.
        o.currentChunk = p;
        return p - 1;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_ChunkFind(JNIEnv* env, jclass, jint handle, jstring name) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        // The failure value 0 is also the number of the first chunk. The raised error is what
        // tells them apart; ChunkFindCheck is the one to use where a missing name is expected.
        return FindNamed(o, text) - 1;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_ChunkFindCheck(JNIEnv* env, jclass, jint handle,
                                                                         jstring name) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        // Asks quietly what ChunkFind insists on: a null name, a mesh without a hierarchy, an
        // unknown name and the root all give -1 with no error raised.
        if (!text.c_str() || !o.hierarchy) return -1;
        const int p = o.hierarchy->Find(text.c_str());
        return p <= 0 || p >= o.ChunkCount() ? -1 : p - 1;
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_HierMesh_ChunkName(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jstring(nullptr), [env](HierMeshObj& o) -> jstring {
        o.CheckChunk(o.currentChunk);
        return NewStringWidened(env, o.ChunkName(o.currentChunk));
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunkVisibility(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jboolean(JNI_FALSE),
                  [](HierMeshObj& o) -> jboolean { return CurrentChunk(o).Hidden() ? JNI_FALSE : JNI_TRUE; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetChunkVisibility(JNIEnv* env, jclass, jint handle,
                                                                             jboolean visible) {
    OnHier(env, handle, [visible](HierMeshObj& o) { o.SetChunkVisibility(o.currentChunk, visible ? 1 : 0); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunkVisibilityR(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jfloat(0.0f), [](HierMeshObj& o) -> jfloat {
        const HierChunk& chunk = CurrentChunk(o);
        // This is the radius stored with the chunk's mesh. It does not follow the chunk's frames,
        // and a chunk without a mesh has the radius 0.
        return chunk.mesh ? chunk.mesh->radius : 0.0f;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetChunkAngles(JNIEnv* env, jclass, jint handle,
                                                                         jfloatArray angles) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        float a[3];
        bool present;
        // Null angles are allowed and mean no rotation, while a refused array leaves the chunk as
        // it was.
        if (!ReadOptionalFloats(env, angles, 3, a, present, "HierMesh.SetChunkAngles")) return;
        Matrix4f m;
        AnglesMatrix(a, present, m);
        // The matrix is built from the identity and the angles, with no offset read from the host.
        // SetChunkLocate is the native that takes an offset as well.
        o.SetChunkLocal(o.currentChunk, m);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetChunkLocate(JNIEnv* env, jclass, jint handle,
                                                                         jfloatArray offset, jfloatArray angles) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        // The offset starts at zero because a null array leaves it unread. The angles need no such
        // start, as AnglesMatrix ignores them when they are absent.
        float t[3] = {0.0f, 0.0f, 0.0f}, a[3];
        bool hasOffset, hasAngles;
        if (!ReadOptionalFloats(env, offset, 3, t, hasOffset, "HierMesh.SetChunkLocate") ||
            !ReadOptionalFloats(env, angles, 3, a, hasAngles, "HierMesh.SetChunkLocate"))
            return;
        Matrix4f m;
        AnglesMatrix(a, hasAngles, m);
        // The offset is written after the rotation, into the translation elements of the
        // column-major matrix, so it is not itself turned by the angles.
        m.m[12] = t[0];
        m.m[13] = t[1];
        m.m[14] = t[2];
        o.SetChunkLocal(o.currentChunk, m);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunkJTM(JNIEnv* env, jclass, jint handle,
                                                                      jdoubleArray matrix) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        if (!CheckHostArray(env, matrix, 16, "HierMesh.GetChunkJTM")) return;
        // The local matrix is what SetChunkLocal works on, so it can be read without an update.
        // The world matrix in GetChunkLTM has to be brought up to date first.
        WriteTransposed(env, matrix, CurrentChunk(o).local, "HierMesh.GetChunkJTM");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunkLTM(JNIEnv* env, jclass, jint handle,
                                                                      jdoubleArray matrix) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        if (!CheckHostArray(env, matrix, 16, "HierMesh.GetChunkLTM")) return;
        HierChunk& chunk = CurrentChunk(o);
        // The chunk is held by reference, so the matrix written below is the one that this update
        // leaves behind. Without the update, a change to a chunk's local matrix might not show
        // yet.
        o.UpdateChunkMatrix(o.currentChunk);
        WriteTransposed(env, matrix, chunk.world, "HierMesh.GetChunkLTM");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetChunkCurVisBoundBox(JNIEnv* env, jclass, jint handle,
                                                                                 jfloatArray box) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        if (!CheckHostArray(env, box, 6, "HierMesh.GetChunkCurVisBoundBox")) return;
        const HierChunk& chunk = CurrentChunk(o);
        // A chunk with no geometry leaves the host's array untouched, and no error tells the host
        // so.
        if (!chunk.mesh || chunk.mesh->lods.count == 0) return;
        Vec3f min, max;
        // The box belongs to the present mix of the chunk's two frames at the finest entry of the
        // level list, index 0. It is in the mesh's own space: no chunk matrix is applied. The
        // minimum goes out first, then the maximum.
        BlendedFrameBounds(*chunk.mesh->lods[0].vertexData, chunk.frame0, chunk.frame1, chunk.blend, min, max);
        const jfloat out[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
        WriteHostArray(env, box, out, 6, "HierMesh.GetChunkCurVisBoundBox");
    });
}

// Frames of the current chunk: its node is checked like the other chunk
// natives' (a mesh of the root alone has no chunk to act on).
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_Frames(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jint(0), [](HierMeshObj& o) -> jint {
        const HierChunk& chunk = CurrentChunk(o);
        // The first level speaks for the mesh. A chunk with no mesh or no levels has 0 frames.
        return chunk.mesh && chunk.mesh->lods.count > 0 ? chunk.mesh->lods[0].vertexData->FrameCount() : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetFrame__II(JNIEnv* env, jclass, jint handle, jint frame) {
    // Giving the same frame twice with a blend of 0 holds the chunk at that single frame.
    OnHier(env, handle, [frame](HierMeshObj& o) { CurrentChunk(o).SetFrame(frame, frame, 0.0f); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetFrame__IIIF(JNIEnv* env, jclass, jint handle, jint f0,
                                                                         jint f1, jfloat blend) {
    OnHier(env, handle, [&](HierMeshObj& o) { CurrentChunk(o).SetFrame(f0, f1, blend); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetFrameFromRange(JNIEnv* env, jclass, jint handle,
                                                                            jint first, jint last, jfloat t) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        // A fraction that is no number has no frame: the frames stay.
        static NonFiniteWarning warning("HierMesh.SetFrameFromRange");
        // With first equal to last the fraction does not matter, so a fraction that is no number
        // is let through in that case. Otherwise the call ends with a warning and the chunk is not
        // touched.
        if (first != last && std::isnan(t)) return warning.Warn();
        CurrentChunk(o).SetFrameFromRange(first, last, t);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_PoseCRC(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jfloat(0.0f), [](HierMeshObj& o) -> jfloat { return o.PoseCRC(); });
}

// ---- Placement and drawing ----

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_SetPosXYZATK(JNIEnv* env, jclass, jint handle, jdouble x,
                                                                       jdouble y, jdouble z, jfloat azimuth,
                                                                       jfloat tangage, jfloat kren) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        // The position stays in doubles, which RenderChunkMirror depends on for its exact world
        // matrix. Setting the placement draws nothing; the frame's calls refresh their translation
        // from it.
        o.placement.SetPosition(x, y, z);
        o.placement.SetAngles(azimuth, tangage, kren);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_PreRender(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jint(0), [](HierMeshObj& o) -> jint { return o.PreRender(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_Render(JNIEnv* env, jclass, jint handle) {
    OnHier(env, handle, [](HierMeshObj& o) {
        // A draw that throws leaves the frame's lights as they were during it
        // (LightPoint.clearRender puts them back).
        const int count = TakeFrameLights();
        // The lights are drawn from the shared copy, and the count taken from the frame has to be
        // given back unchanged after the draw.
        o.Render(LightPoint_DrawCopy, count);
        ReturnFrameLights(count);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_RenderChunkMirror(JNIEnv* env, jclass, jint handle,
                                                                            jdoubleArray a, jdoubleArray b,
                                                                            jdoubleArray c) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        double A[16], B[16], C[16];
        // All three arrays are read before anything is drawn, so one bad array means no partial
        // work.
        if (!ReadMatrix(env, a, A, "HierMesh.RenderChunkMirror") || !ReadMatrix(env, b, B, "HierMesh.RenderChunkMirror") ||
            !ReadMatrix(env, c, C, "HierMesh.RenderChunkMirror"))
            return;
        Matrix4f projection;
        // Only this last matrix is narrowed here. A and B stay in doubles because they are
        // multiplied by the chunk's world matrix, whose offsets can be large.
        for (int i = 0; i < 16; ++i) projection.m[i] = static_cast<float>(C[i]);
        o.RenderChunkMirror(A, B, projection);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_RenderShadowProjective(JNIEnv* env, jclass, jint handle) {
    OnHier(env, handle, [](HierMeshObj& o) {
        // The draw tests the same two conditions again, but testing them here saves the search for
        // a receiver.
        if (SliderState(RenderManager.sliderShadows, 1) == 0 || o.shadowChunks == 0) return;
        // This order matters: the relative position is taken from the refreshed translation, the
        // receiver is sought from that position, and the draw relies on the refresh because it
        // makes none of its own.
        o.placement.RefreshTranslation();
        Vec3f c;
        o.placement.RelativePosition(c);
        Matrix4f P;
        float e = 0.0f;
        if (!ComputeShadowReceiver(c, o.visR, P, e)) return;
        o.RenderShadowProjective(P, e);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_RenderShadowVolume(JNIEnv* env, jclass, jint handle) {
    // The returned flag, whether any chunk drew a volume, is dropped here. The method refreshes
    // the placement itself, so nothing has to come before it.
    OnHier(env, handle, [](HierMeshObj& o) { o.RenderShadowVolume(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_RenderShadowVolumeHQ(JNIEnv* env, jclass, jint handle) {
    OnHier(env, handle, [](HierMeshObj& o) { o.RenderShadowVolumeHQ(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetIdxOfCurrentMiplevelOfChunk(JNIEnv* env, jclass,
                                                                                         jint handle, jdouble x,
                                                                                         jdouble y, jdouble z) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        // The distance runs from the camera to the point the host gives, not to the object's own
        // placement, so the host can ask about a position the mesh has not been moved to.
        const float d = Distance(Camera.position, x, y, z);
        const HierChunk& chunk = CurrentChunk(o);
        // A chunk without a mesh has no level and gives -1, while 0 is both the first level and
        // the value returned after a failure.
        if (!chunk.mesh) return -1;
        return chunk.mesh->LodIndexAt(d);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetUniformMaxDist(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jfloat(0.0f), [](HierMeshObj& o) -> jfloat {
        float most = -1.0f;
        for (int i = 1; i < o.ChunkCount(); ++i) {
            const Skin* mesh = o.Chunk(i).mesh.Get();
            // Takes the distance of the last level in each chunk's list and keeps the greatest.
            // Chunks ending at 300 and 800 give 800; chunks without a mesh or levels do not count,
            // and if none has any, the result stays -1.
            if (mesh && mesh->lods.count > 0) most = std::fmax(most, mesh->lods[mesh->lods.count - 1].distance);
        }
        return most;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_VisibilityR(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jfloat(0.0f), [](HierMeshObj& o) -> jfloat { return o.visR; });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_CollisionR(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jfloat(0.0f), [](HierMeshObj& o) -> jfloat { return o.collision.radius; });
}

// ---- Collision queries ----
// Locations become matrices about the first location's integer origin; the
// hit names and lists go where the Mesh result natives read them.

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_FindCollisionPart(JNIEnv* env, jclass, jint handle,
                                                                            jstring name) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        if (!text.c_str()) return -1;
        for (int p = 1; p < o.ChunkCount(); ++p) {
            // Hidden chunks and chunks whose entry is off are passed over, so a part that exists
            // can still be reported as missing. The result is the number of the first active chunk
            // that has it, not the part's own index.
            if (!o.CollisionActive(p)) continue;
            if (PartNamed(o.collision.entries[p - 1].block, text.c_str())) return p - 1;
        }
        return -1;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetCollisionPartBoundBox(JNIEnv* env, jclass, jint handle,
                                                                                   jstring name, jfloatArray box) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        o.CheckChunk(o.currentChunk);
        const CollisSelectionEntry& entry = o.collision.entries[o.currentChunk - 1];
        const CollisPart* part = PartNamed(entry.block, text.c_str());
        if (!part || part->FrameCount() == 0) return 0;
        // The entry's frame may lie beyond the frames this part has; then frame 0 is used. For a
        // part with 3 frames, entry frame 2 is kept and 5 becomes 0.
        const int frame = entry.frame < part->FrameCount() ? entry.frame : 0;
        const CollisBounds& b = part->bounds[frame];
        const jfloat out[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        // Here 1 means that the box was written. A missing part, a part without frames and a
        // refused array all give 0.
        return WriteHostArray(env, box, out, 6, "HierMesh.GetCollisionPartBoundBox") ? 1 : 0;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollision(JNIEnv* env, jclass, jint handle,
                                                                          jdoubleArray location, jint other,
                                                                          jdoubleArray otherLocation) {
    // The other object is tested before anything else.
    HierMeshObj* second = nullptr;
    // This test has a NativeCall of its own because it runs before Collide opens one. The pointer
    // is set inside it and used further down, where it is known not to be null.
    if (!NativeCall(env, kLabel, false, [&] {
            second = HandleOrComplain<HierMeshObj>(other, "HierMeshObj");
            return second != nullptr;
        }))
        return 0;
    return Collide(env, handle, jint(0), location, false, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        QueryFrame frame2;
        // The first frame is passed in so that both objects are placed about the same origin. With
        // an origin each, their matrices could not be compared.
        if (!frame2.Read(env, otherLocation, false, "HierMesh location", &frame)) return 0;
        const int r = o.DetectHierMesh(frame.m, *second, frame2.m);
        // A negative result of the query is reported as 0, so the host sees no difference between
        // that, a miss and a failed call.
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionMesh(JNIEnv* env, jclass, jint handle,
                                                                              jdoubleArray location, jint mesh,
                                                                              jdoubleArray meshLocation) {
    MeshObj* second = nullptr;
    if (!NativeCall(env, kLabel, false, [&] {
            second = HandleOrComplain<MeshObj>(mesh, "Mesh");
            return second != nullptr;
        }))
        return 0;
    return Collide(env, handle, jint(0), location, false, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        QueryFrame frame2;
        // The mesh's location is read relative to the first frame here as well, for the reason
        // given in DetectCollision.
        if (!frame2.Read(env, meshLocation, false, "HierMesh location", &frame)) return 0;
        const int r = o.DetectMesh(frame.m, *second, frame2.m);
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionWithAABox(JNIEnv* env, jclass, jint handle,
                                                                                   jdoubleArray location,
                                                                                   jdoubleArray point, jfloat half,
                                                                                   jfloat lower, jfloat upper) {
    return Collide(env, handle, jint(0), location, false, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        Vec3f p;
        // The point is moved by the frame's origin, so it shares the coordinates of the object's
        // matrix. The three lengths are not positions and go on unchanged.
        if (!frame.Points(env, point, 1, &p, "HierMesh point")) return 0;
        const int r = o.DetectBox(frame.m, p, half, lower, upper);
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionSphere(JNIEnv* env, jclass, jint handle,
                                                                                jdoubleArray location,
                                                                                jdoubleArray centre, jfloat radius) {
    return Collide(env, handle, jint(0), location, false, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        Vec3f c;
        if (!frame.Points(env, centre, 1, &c, "HierMesh point")) return 0;
        const int r = o.DetectSphere(frame.m, c, radius);
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionPoint(JNIEnv* env, jclass, jint handle,
                                                                               jdoubleArray location,
                                                                               jdoubleArray point) {
    return Collide(env, handle, jint(-1), location, false, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        Vec3f p;
        if (!frame.Points(env, point, 1, &p, "HierMesh point")) return -1;
        const int r = o.DetectPoint(frame.m, p);
        // Here the host can tell the cases apart: -1 is a call that could not be made, while a
        // negative answer of the query itself becomes 0.
        return r < 0 ? 0 : r;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionLine(JNIEnv* env, jclass, jint handle,
                                                                                jdoubleArray location,
                                                                                jdoubleArray start, jdoubleArray end) {
    return Collide(env, handle, jfloat(-1.0f), location, false,
                   [&](HierMeshObj& o, const QueryFrame& frame) -> jfloat {
                       Vec3f a, b;
                       if (!frame.Points(env, start, 1, &a, "HierMesh point") ||
                           !frame.Points(env, end, 1, &b, "HierMesh point"))
                           return -1.0f;
                       // The query's own value is returned without the clamping that the
                       // whole-number queries use, so a negative one reaches the host. The failure
                       // value is -1 as well.
                       return o.DetectSegment(frame.m, a, b);
                   });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionLineMulti(JNIEnv* env, jclass, jint handle,
                                                                                   jdoubleArray location,
                                                                                   jdoubleArray start,
                                                                                   jdoubleArray end) {
    return Collide(env, handle, jint(0), location, false, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        Vec3f a, b;
        if (!frame.Points(env, start, 1, &a, "HierMesh point") || !frame.Points(env, end, 1, &b, "HierMesh point"))
            return 0;
        // The 0 is the entryAndExit argument; the host has no say in it through this native.
        return o.DetectSegmentMulti(frame.m, a, b, 0);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionQuad(JNIEnv* env, jclass, jint handle,
                                                                                jdoubleArray location,
                                                                                jdoubleArray quad) {
    return Collide(env, handle, jfloat(-1.0f), location, true,
                   [&](HierMeshObj& o, const QueryFrame& frame) -> jfloat {
                       Vec3f corners[4];
                       // Four corners are read in one call, in the host's order, and that order is
                       // kept for the query.
                       if (!frame.Points(env, quad, 4, corners, "HierMesh quad")) return -1.0f;
                       return o.DetectQuad(frame.m, corners);
                   });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionQuadMultiH(JNIEnv* env, jclass, jint handle,
                                                                                    jdoubleArray location,
                                                                                    jdoubleArray quad) {
    return Collide(env, handle, jint(0), location, true, [&](HierMeshObj& o, const QueryFrame& frame) -> jint {
        Vec3f corners[4];
        if (!frame.Points(env, quad, 4, corners, "HierMesh quad")) return 0;
        return o.DetectQuadMulti(frame.m, corners);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_HierMesh_DetectCollisionPlane(JNIEnv* env, jclass, jint handle,
                                                                                 jdoubleArray location,
                                                                                 jdoubleArray plane) {
    return Collide(env, handle, jfloat(-1.0f), location, false,
                   [&](HierMeshObj& o, const QueryFrame& frame) -> jfloat {
                       Vec4f moved;
                       // A plane needs its own conversion because its distance term changes when
                       // the origin moves, whereas its direction does not.
                       if (!frame.Plane(env, plane, moved, "HierMesh plane")) return -1.0f;
                       return o.DetectPlane(frame.m, moved);
                   });
}

// ---- Hooks and hook faces ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_Hooks(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jint(0), [](HierMeshObj& o) -> jint { return o.totalHooks; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookFind(JNIEnv* env, jclass, jint handle, jstring name) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        // The id returned is the encoded one, node * 65536 + hook, with the root counted. HookName
        // and HookMatrix take it, and they also take a running number over all chunks.
        return o.FindHook(text.c_str());
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookName(JNIEnv* env, jclass, jint handle, jint id) {
    return OnHier(env, handle, jstring(nullptr), [&](HierMeshObj& o) -> jstring {
        int p, h;
        // Success means that the chunk has a mesh with that hook, so the name can be read without
        // another test.
        if (!o.ResolveHook(id, p, h)) return nullptr;
        return NewStringWidened(env, o.Chunk(p).mesh->hooks[h].name);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookMatrix(JNIEnv* env, jclass, jint handle, jint id,
                                                                     jdoubleArray matrix) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        if (!CheckHostArray(env, matrix, 16, "HierMesh.HookMatrix")) return;
        // An id that names no hook leaves the host's array as it was.
        Matrix4f m;
        if (o.HookMatrix(id, m)) WriteTransposed(env, matrix, m, "HierMesh.HookMatrix");
    });
}

// A chunk number from an encoded hook id; no object is needed.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_ChunkByHookNamed(JNIEnv*, jclass, jint, jint id) {
    // The encoded id holds the node in its upper half: 131073 gives node 2 and so chunk 1. A
    // running number below 65536 has nothing there and gives -1, so ids from HookFind are the ones
    // to pass.
    return (id >> 16) - 1;
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookFaceFind(JNIEnv* env, jclass, jint handle,
                                                                       jdoubleArray query, jintArray chunk,
                                                                       jdoubleArray result) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        // Searches the chunks that are neither hidden nor marked slippery, whether or not their
        // collision is on.
        return HookFaceSearch(env, o, HierMeshObj::kFacesOfVisible, query, chunk, result, "HierMesh.HookFaceFind");
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookChunkFaceFind(JNIEnv* env, jclass, jint handle,
                                                                            jdoubleArray query, jdoubleArray result) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        // The null stands for the chunk number, which would be the current chunk. The filter still
        // applies: if that chunk is hidden or slippery, nothing is found.
        return HookFaceSearch(env, o, HierMeshObj::kFacesOfCurrent, query, nullptr, result,
                              "HierMesh.HookChunkFaceFind");
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookFaceCollisFind(JNIEnv* env, jclass, jint handle,
                                                                             jdoubleArray query, jintArray chunk,
                                                                             jdoubleArray result) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        // Here the collision state picks the chunks instead of the drawing flags, so a slippery
        // chunk can be found as long as its collision entry is on.
        return HookFaceSearch(env, o, HierMeshObj::kFacesOfCollision, query, chunk, result,
                              "HierMesh.HookFaceCollisFind");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_HookFaceMatrix(JNIEnv* env, jclass, jint handle, jint code,
                                                                         jint chunk, jdoubleArray matrix) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        if (!CheckHostArray(env, matrix, 16, "HierMesh.HookFaceMatrix")) return;
        Matrix4f m;
        // Takes the code and the chunk number that a face search returned. Both are needed, since
        // the code alone does not say which chunk's mesh it belongs to.
        o.HookFaceMatrix(code, static_cast<int>(static_cast<uint32_t>(chunk) + 1u), m);
        WriteTransposed(env, matrix, m, "HierMesh.HookFaceMatrix");
    });
}

// ---- Materials ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_Materials(JNIEnv* env, jclass, jint handle) {
    return OnHier(env, handle, jint(0), [](HierMeshObj& o) -> jint { return o.totalMaterials; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_MaterialFind(JNIEnv* env, jclass, jint handle,
                                                                       jstring name, jint first, jint last) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        // The two limits are running numbers, but the answer is an encoded id with the node in its
        // upper half. It therefore cannot be used as the first of a following search, though
        // Material and MaterialReplace take it.
        return o.FindMaterial(text.c_str(), first, last);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_MaterialFindInChunk(JNIEnv* env, jclass, jint handle,
                                                                              jstring name, jint chunk) {
    return OnHier(env, handle, jint(-1), [&](HierMeshObj& o) -> jint {
        HostString text(env, name);
        // A negative number stands for the current chunk. Other numbers get the usual shift by
        // one, and FindMaterialInChunk checks the outcome either way.
        const int p = chunk < 0 ? o.currentChunk : static_cast<int>(static_cast<uint32_t>(chunk) + 1u);
        return o.FindMaterialInChunk(text.c_str(), p);
    });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_HierMesh_Material(JNIEnv* env, jclass, jint handle, jint id) {
    return OnHier(env, handle, jobject(nullptr), [&](HierMeshObj& o) -> jobject {
        int p, slot;
        if (!o.ResolveMaterial(id, p, slot)) return nullptr;
        // A slot can be empty, and the host then gets null, the same as for an id that names no
        // slot.
        TMaterial* material = o.Chunk(p).materials[slot].Get();
        return material ? material->PeerWithLink() : nullptr;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_MaterialReplace__III(JNIEnv* env, jclass, jint handle,
                                                                               jint id, jint material) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        int p, slot;
        // An id outside the slots changes nothing and is not reported, so the host cannot tell
        // this from a replacement.
        if (!o.ResolveMaterial(id, p, slot)) return;
        // A handle that is no material empties the slot.
        o.Chunk(p).materials.Put(slot, HandleAs<TMaterial>(material));
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_MaterialReplace__IILjava_lang_String_2(
    JNIEnv* env, jclass, jint handle, jint id, jstring name) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        int p, slot;
        if (!o.ResolveMaterial(id, p, slot)) return;
        HostString text(env, name);
        HierChunk& chunk = o.Chunk(p);
        // The mesh's name goes along with the material's, and a chunk without a mesh gives an
        // empty one in its place. The slot was checked above, so it exists.
        chunk.materials.Load(slot, chunk.mesh ? chunk.mesh->Name() : "", text.c_str());
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_MaterialReplace__ILjava_lang_String_2I(
    JNIEnv* env, jclass, jint handle, jstring meshName, jint material) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        HostString text(env, meshName);
        // Every chunk whose mesh knows the name is changed, at most one slot in each. The
        // material's handle is looked up once, before the chunks are visited.
        o.ReplaceMaterialNamed(text.c_str(), HandleAs<TMaterial>(material));
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_MaterialReplace__ILjava_lang_String_2Ljava_lang_String_2(
    JNIEnv* env, jclass, jint handle, jstring meshName, jstring name) {
    OnHier(env, handle, [&](HierMeshObj& o) {
        HostString mesh(env, meshName), text(env, name);
        // The first name picks the slots and the second says what to load into them, so swapping
        // the two would compile and do something quite different.
        o.LoadMaterialNamed(mesh.c_str(), text.c_str());
    });
}

// ---- Decals ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_ApplyDecal(JNIEnv* env, jclass, jint handle,
                                                                     jint material, jfloat size, jfloat angle,
                                                                     jint flags, jdoubleArray frame,
                                                                     jfloatArray direction, jint aimed,
                                                                     jintArray chunks, jint count) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        double f[16];
        if (!ReadMatrix(env, frame, f, "HierMesh.ApplyDecal") || !CheckHostArray(env, direction, 3, "HierMesh.ApplyDecal"))
            return 0;
        Matrix4f projector;
        // The projector is narrowed to floats element for element. It is not transposed, so a
        // matrix written by one of the natives above cannot be passed here as it is.
        for (int i = 0; i < 16; ++i) projector.m[i] = static_cast<float>(f[i]);
        jfloat d[3];
        env->GetFloatArrayRegion(direction, 0, 3, d);
        // The listed chunk numbers, 4 bytes apart, each plus 1; the decal
        // checks them whole where it reaches its chunks, after its own
        // result codes.
        Array<jint> given;
        const uint8_t* list = nullptr;
        // Without an array or with a count below 1 the list stays null, and ApplyDecal is still
        // called with the count as given.
        if (chunks && count >= 1) {
            if (!CheckHostArray(env, chunks, count, "HierMesh.ApplyDecal")) return 0;
            given.SetSize(count);
            // The numbers are copied, so the list stays valid for the whole call without holding
            // on to the host's array. The byte pointer made from it must not outlive the copy.
            env->GetIntArrayRegion(chunks, 0, count, given.data);
            list = reinterpret_cast<const uint8_t*>(given.data);
        }
        // The step between list items and the amount added to each are passed as arguments, so the
        // host's numbers need no rewriting: an item of 4 means node 5.
        return o.ApplyDecal(material, size, angle, flags, projector, Vec3f{d[0], d[1], d[2]}, aimed, list, count,
                            static_cast<int>(sizeof(jint)), 1);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_GrabDecalsFromChunk(JNIEnv* env, jclass, jint handle,
                                                                              jint chunk) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        // Takes the chunk by its host number, whichever chunk is current. Moving decals is a pair
        // of calls: grab from one chunk first, then apply to the other.
        return o.GrabDecals(static_cast<int>(static_cast<uint32_t>(chunk) + 1u));
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_HierMesh_ApplyGrabbedDecalsToChunk(JNIEnv* env, jclass,
                                                                                    jint handle, jint chunk) {
    return OnHier(env, handle, jint(0), [&](HierMeshObj& o) -> jint {
        // Works with what an earlier grab collected, so it belongs after GrabDecalsFromChunk.
        return o.ApplyGrabbedDecals(static_cast<int>(static_cast<uint32_t>(chunk) + 1u));
    });
}

// ---- Visual rays ----

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_HierMesh_isVisualRayHit(JNIEnv* env, jclass, jint handle,
                                                                             jdoubleArray ray, jdouble t0,
                                                                             jdouble t1, jdoubleArray frame) {
    return OnHier(env, handle, jboolean(JNI_FALSE), [&](HierMeshObj& o) -> jboolean {
        double r[6], f[16];
        // Both arrays are checked before either is used. The ray stays in doubles, as do the two
        // limits and the frame, all the way into the test.
        if (!CheckHostArray(env, ray, 6, "HierMesh.isVisualRayHit") || !ReadMatrix(env, frame, f, "HierMesh.isVisualRayHit"))
            return JNI_FALSE;
        env->GetDoubleArrayRegion(ray, 0, 6, r);
        return o.VisualRayHit(r, t0, t1, f) ? JNI_TRUE : JNI_FALSE;
    });
}

// The last visual hit: its flag, then the point, the normal and the texture
// coordinates (in the hit chunk's space). No object is needed.
JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_GetRayHitVisualInfo(JNIEnv* env, jclass, jint,
                                                                              jfloatArray info) {
    NativeCall(env, kLabel, [&] {
        if (!CheckHostArray(env, info, 9, "HierMesh.GetRayHitVisualInfo")) return;
        // The record is shared and not tied to a mesh, so it has to be read before another ray
        // test replaces it. Index 0 holds the flag, 1 to 3 the point, 4 to 6 the normal, 7 and 8
        // the texture coordinates.
        const VisualHitRec& hit = GetRayHitVisualInfo();
        const jfloat out[9] = {static_cast<jfloat>(hit.hit), hit.infoPoint.x, hit.infoPoint.y, hit.infoPoint.z,
                               hit.normal.x, hit.normal.y, hit.normal.z, hit.u, hit.v};
        env->SetFloatArrayRegion(info, 0, 9, out);
    });
}

// ---- Shadows on other meshes ----

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_HierMesh_RenderShadowPairs(JNIEnv* env, jclass, jint n,
                                                                            jintArray ShadowPairsArray) {
    NativeCall(env, "RenderShadowPairs", [&] {
        // The upper limit is tested first, which also keeps the doubled count below within range.
        // The exception is left pending for the host and nothing is drawn.
        if (n > kShadowPairsMax) {
            ThrowJavaRuntimeException("r_sh_p: too many objs");
            return;
        }
        // A negative number is treated as no pairs. The array is then neither checked nor read, so
        // it may be null.
        const int count = n < 0 ? 0 : n;
        if (count > 0 && !CheckHostArray(env, ShadowPairsArray, 2 * count, "HierMesh.RenderShadowPairs")) return;
        Array<jint> copied;
        copied.SetSize(2 * count);
        // Each pair takes two numbers, so 3 pairs need an array of at least 6. They are copied so
        // that the drawing works on its own list.
        if (count > 0) env->GetIntArrayRegion(ShadowPairsArray, 0, 2 * count, copied.data);
        RenderShadowPairs(copied.data, count);
    });
}

}  // extern "C"
