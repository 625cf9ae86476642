/*
 * Keeps the geometry of drawn meshes in large shared vertex and index arrays, so that a mesh drawn
 * again needs no new gathering, and passes each draw on to DrawVAMeshVP. VAMeshes_Begin must come
 * first: it sets the run's mode and picks one of three caches, to which DrawObjectVA hands the
 * mesh. There Draw looks the mesh up by its signature, appends it on a miss, or draws it from
 * scratch arrays when it is not to be kept or finds no room. Update sends new elements to the GL
 * buffer objects and empties a full cache. VADraw and VARun carry the state of the draw and of the
 * run to the GL code.
 */
#include "render/vacache/ObjectVACache.h"

#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "render/gl/GLExtensions.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Rewritten whole by each draw just before DrawVAMeshVP reads it.
VADrawState VADraw;
// Lives across the draws of a run: what GL already has set, so that it is not set again.
VARunState VARun;

namespace {

// (index capacity, vertex capacity) of the three buffers.
const int kCapacities[3][2] = {{327500, 131000}, {655000, 262000}, {327500, 131000}};

// Scratch of the draws that do not go through the cache, and of additions.
std::vector<uint32_t> scratchIndices;
// During an uncached draw VADraw points into this vector and scratchIndices, so neither may be
// resized until DrawVAMeshVP has returned.
std::vector<CacheVertex> scratchVertices;
std::vector<GatheredVertex> scratchGathered;

// The stride counts bytes, not floats, hence the step through a byte pointer: with a stride of 32,
// element 3 starts 96 bytes in.
const float* At(const float* stream, int stride, int i) {
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(stream) +
                                          static_cast<size_t>(i) * static_cast<size_t>(stride));
}

// The face indices less their smallest into scratchIndices; the smallest and
// largest index.
void Rebase(const uint16_t* faces, int indexCount, int* lowest, int* highest) {
    // Starting from the largest 16-bit value lets the first index replace it. Faces 100, 102, 101
    // give lowest 100, highest 102 and the scratch indices 0, 2, 1.
    int lo = 0xFFFF, hi = 0;
    for (int i = 0; i < indexCount; ++i) {
        lo = std::min<int>(lo, faces[i]);
        hi = std::max<int>(hi, faces[i]);
    }
    if (indexCount == 0) lo = 0;
    scratchIndices.resize(static_cast<size_t>(indexCount));
    for (int i = 0; i < indexCount; ++i) scratchIndices[i] = static_cast<uint32_t>(faces[i] - lo);
    *lowest = lo;
    *highest = hi;
}

// Copies vertices lo to hi, both included and with those no face uses, so that vertex i lands at i
// - lo, where the indices from Rebase expect it. A stream without normals gets (0, 0, 1), one
// without texture coordinates gets zeros.
void Gather(const VAVertexStream& s, int lo, int hi, bool shadow) {
    scratchGathered.resize(static_cast<size_t>(hi - lo + 1));
    for (int i = lo; i <= hi; ++i) {
        GatheredVertex& g = scratchGathered[i - lo];
        const float* p = At(s.positions, s.positionStride, i);
        g.x = p[0];
        g.y = p[1];
        g.z = p[2];
        if (!shadow && s.normals) {
            const float* n = At(s.normals, s.normalStride, i);
            g.nx = n[0];
            g.ny = n[1];
            g.nz = n[2];
        } else {
            g.nx = 0.0f;
            g.ny = 0.0f;
            g.nz = 1.0f;
        }
        if (!shadow && s.texCoords) {
            const float* t = At(s.texCoords, s.texCoordStride, i);
            g.u = t[0];
            g.v = t[1];
        } else {
            g.u = g.v = 0.0f;
        }
    }
}

// The normal as unsigned bytes, each component n as 0.5 + 0.5 n (the object
// programs take 2 c - 1 back), and the fourth byte: a byte of the normal
// itself would keep no negative component, and every side of a mesh facing
// -x, -y or -z in its own axes would go unlit.
uint32_t PackNormal(const GatheredVertex& g, float fourth) {
    return PackColor4f(0.5f + 0.5f * g.nx, 0.5f + 0.5f * g.ny, 0.5f + 0.5f * g.nz, fourth);
}

bool BufferObjects() { return GLExtensions.vertexBufferObject && GLProcs.glBindBufferARB; }

// What a buffer array holds beyond what was uploaded goes to its buffer
// object: the whole capacity when the object is made, else one sub-data
// upload of the new elements.
void UploadNew(GLenum target, uint32_t* name, const void* data, size_t size, int capacity, int count, int uploaded,
               const char* failure) {
    // Also the way out after the cache was emptied: a count of 0 uploads nothing, and the buffer
    // object is kept for the next additions.
    if (count <= uploaded) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!*name) {
        GLuint made = 0;
        GLProcs.glGenBuffersARB(1, &made);
        *name = made;
        // The name stays 0, so Draw goes on using client memory. A later try loses nothing, as
        // making the object sends the whole array.
        if (!made) {
            ErrWarning("%s", failure);
            return;
        }
        GLProcs.glBindBufferARB(target, made);
        // Reads capacity elements from the data, so the array must be allocated to its full size
        // and not just to its count. The object never grows after this.
        GLProcs.glBufferDataARB(target, static_cast<GLsizeiptrARB>(capacity) * static_cast<GLsizeiptrARB>(size), bytes,
                                GL_STATIC_DRAW_ARB);
    } else {
        GLProcs.glBindBufferARB(target, *name);
        // Only the tail is sent: with 1000 indices of 4 bytes uploaded and 1500 held, 2000 bytes
        // go to offset 4000.
        GLProcs.glBufferSubDataARB(target, static_cast<GLintptrARB>(uploaded) * static_cast<GLintptrARB>(size),
                                   static_cast<GLsizeiptrARB>(count - uploaded) * static_cast<GLsizeiptrARB>(size),
                                   bytes + static_cast<size_t>(uploaded) * size);
    }
    GLProcs.glBindBufferARB(target, 0);
}

}  // namespace

// Describes interleaved vertices of 8 floats, 32 bytes each: position in 0 to 2, normal in 3 to 5,
// texture coordinates in 6 and 7. Draw also reads the packed pointer, to tell meshes with arrays
// of their own from the rest.
VAVertexStream PackedVertexStream(const void* packed) {
    VAVertexStream s;
    s.packed = packed;
    const auto* f = static_cast<const float*>(packed);
    if (!f) return s;
    s.positions = f;
    s.normals = f + 3;
    s.texCoords = f + 6;
    s.positionStride = s.normalStride = s.texCoordStride = 8 * sizeof(float);
    return s;
}

// The steps keep a replicated mesh below 2048 vertices in all: 63 * 24 = 1512, 127 * 16 = 2032,
// 1023 * 2 = 2046. More than 32 copies would not fit the copy number that AddEntry packs into a
// byte.
int ReplicationFor(int vertexCount) {
    if (vertexCount < 64) return 24;
    if (vertexCount < 128) return 16;
    if (vertexCount < 256) return 8;
    if (vertexCount < 512) return 4;
    if (vertexCount < 1024) return 2;
    return 1;
}

// The key is the bit pattern of a float sum, and different meshes can share it. With the constants
// Draw uses, 12 faces and 24 vertices give 24 + 24 + 0 + 3 = 51, and so do 10 faces and 28
// vertices. A match therefore has to be confirmed by SameSignature.
int32_t EntryKey(const TObjectVA& e) {
    const float key = static_cast<float>(e.faceCount * e.descriptorD[1] + e.vertexCount * e.descriptorD[0] +
                                         e.timePart + e.descriptorD[2]);
    int32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return bits;
}

ObjectVACache::ObjectVACache(int indexCapacity, int vertexCapacity) : indices(indexCapacity), vertices(vertexCapacity) {
    hash.SetSize(1024);
}

// Without withGL the names are forgotten and no GL call is made.
void ObjectVACache::Destroy(bool withGL) {
    if (withGL && BufferObjects() && GLProcs.glDeleteBuffersARB) {
        const GLuint names[2] = {vertexBuffer, indexBuffer};
        if (vertexBuffer) GLProcs.glDeleteBuffersARB(1, &names[0]);
        if (indexBuffer) GLProcs.glDeleteBuffersARB(1, &names[1]);
    }
    vertexBuffer = indexBuffer = 0;
}

bool ObjectVACache::SameSignature(const TObjectVA& a, const TObjectVA& b) {
    // The mesh data too: two meshes of one material with equal counts are
    // different meshes.
    return a.meshData == b.meshData && a.material == b.material && a.descriptorD[0] == b.descriptorD[0] &&
           a.descriptorD[1] == b.descriptorD[1] && a.descriptorD[2] == b.descriptorD[2] &&
           a.descriptorF[0] == b.descriptorF[0] && a.descriptorF[1] == b.descriptorF[1] &&
           a.descriptorF[2] == b.descriptorF[2] && a.faceCount == b.faceCount && a.vertexCount == b.vertexCount &&
           a.timePart == b.timePart;
}

// Returns the entry's number or -1. The hash offers one entry for a key; when that is a different
// mesh with the same key, the sorted array gives the others.
int ObjectVACache::Find(const TObjectVA& draw, int32_t key) const {
    if (entries.count == 0) return -1;
    const int32_t* at = hash.Find(key);
    if (at && *at >= 0 && *at < entries.count && SameSignature(draw, entries[*at])) return *at;
    const IntKeyPair* pair = BSearchIntKey(key, sorted.data, sorted.count);
    if (!pair) return -1;
    const int middle = static_cast<int>(pair - sorted.data);
    // The binary search may land anywhere within a group of equal keys, so the group is walked
    // down from there and then up.
    for (int i = middle; i >= 0 && sorted[i].key == key; --i) {
        if (SameSignature(draw, entries[sorted[i].value])) return sorted[i].value;
    }
    for (int i = middle + 1; i < sorted.count && sorted[i].key == key; ++i) {
        if (SameSignature(draw, entries[sorted[i].value])) return sorted[i].value;
    }
    return -1;
}

// Appends a mesh and its copies, and returns 0 with nothing stored when there is no room. It works
// only while mode is not 0, which Draw sets just around its call. The face indices must already
// count from 0, as Rebase leaves them.
int ObjectVACache::AddEntry(const TObjectVA& descriptor, const GatheredVertex* gathered, int vertexCount,
                            const uint32_t* faceIndices, int indexCount, int faceCount, int noReplication) {
    if (mode == 0 || full) return 0;
    const int copies =
        (VARun.mode & kVARunInstanced) && !noReplication && vertexCount <= 1023 ? ReplicationFor(vertexCount) : 1;
    // Room is needed for all the copies at once. A refusal marks the whole cache full, so smaller
    // meshes that would still fit are refused too until Update empties it.
    if (vertices.capacity - vertices.count < vertexCount * copies ||
        indices.capacity - indices.count < indexCount * copies) {
        full = 1;
        return 0;
    }
    // Grows by a quarter and nine more: 100 entries become 134. The constant part lets it grow
    // from 0 as well.
    if (entries.count >= entries.capacity) entries.Resize(entries.capacity + entries.capacity / 4 + 1 + 8);
    const int firstVertex = vertices.count;
    for (int i = 0; i < copies; ++i) {
        for (int k = 0; k < vertexCount; ++k) {
            const GatheredVertex& g = gathered[k];
            // The fourth component numbers the copy in steps of 1/32, with 1/256 on top to stay
            // just above the step: copy 0 has about 0.004, copy 23 about 0.723. That is how the
            // vertices of one call are told apart by instance.
            vertices.data[vertices.count++] =
                CacheVertex{g.x, g.y, g.z, PackNormal(g, static_cast<float>(i) / 32.0f + 1.0f / 256.0f), g.u, g.v};
        }
    }
    const int number = entries.count++;
    TObjectVA& e = entries.data[number];
    // The descriptor's vertexCount is kept as the caller gave it, while copyVertices takes the
    // gathered count, which can differ. The key below is made from this entry, so changing
    // vertexCount here would keep Find from meeting it again.
    e = descriptor;
    e.faceCount = faceCount;
    e.firstIndex = indices.count;
    e.firstVertex = firstVertex;
    e.frameTime = RenderManager.FrameGameTime;
    e.frameNumber = RenderManager.frameCounter;
    e.copies = copies;
    e.copyVertices = vertexCount;
    for (int i = 0; i < copies; ++i) {
        // Indices are made absolute, so all meshes draw from the same bound arrays: copy 2 of a
        // 24-vertex mesh that starts at vertex 1000 gets offset 1048.
        const uint32_t offset = static_cast<uint32_t>(firstVertex + i * vertexCount);
        for (int k = 0; k < indexCount; ++k) indices.data[indices.count++] = faceIndices[k] + offset;
    }
    const int32_t key = EntryKey(e);
    hash.Set(key, number);
    IntKeyPair* slot = sorted.AddOne();
    int at = sorted.count - 1;
    // An insertion step: larger keys move up one place and the new one goes in after its equals.
    // Find's binary search relies on this order.
    while (at > 0 && sorted[at - 1].key > key) {
        sorted[at] = sorted[at - 1];
        --at;
    }
    (void)slot;
    sorted[at] = IntKeyPair{key, number};
    return 1;
}

// Returns 0 for missing faces or positions, or when the mesh could not be stored. Otherwise it
// returns 1, whatever DrawVAMeshVP itself returned.
int ObjectVACache::Draw(const void* meshData, TMaterial* material, int faceCount, int vertexCount,
                        const uint16_t* faces, const VAVertexStream& stream, const Matrix4f* instances,
                        int instanceCount) {
    const int run = VARun.mode;
    const bool instanced = (run & kVARunInstanced) != 0;
    const bool shadow = (run & kVARunShadow) != 0;
    if (!faces || faceCount < 1 || !stream.positions) return 0;
    currentMesh = meshData;
    currentMaterial = material;
    ++drawsThisFrame;
    int lo = 0, hi = 0;
    TObjectVA draw{};
    draw.meshData = meshData;
    draw.material = material;
    // These descriptor values are the same for every draw, so between meshes the key varies only
    // with the face and vertex counts.
    draw.descriptorD[0] = 1.0;
    draw.descriptorD[1] = 2.0;
    draw.descriptorD[2] = 3.0;
    draw.descriptorF[0] = 4.0f;
    draw.descriptorF[1] = 5.0f;
    draw.descriptorF[2] = 6.0f;
    draw.faceCount = faceCount;
    draw.vertexCount = vertexCount;
    draw.timePart = 0;
    const int32_t key = EntryKey(draw);
    // Dynamic vertices (bit 2) without arrays of their own are never kept.
    const bool dynamic = (run & kVARunUncached) && !stream.packed;
    int found = dynamic ? -1 : Find(draw, key);
    if (found >= 0) ++hits;
    // Drawn from its own vertices: dynamic ones, or a mesh a full cache
    // lacks (without arrays of its own). A run that is merely not instanced
    // keeps its static levels, each copied once; an instanced draw into a
    // full cache comes here too rather than failing, as its callers draw
    // nothing in its place, and one the cache holds shares its draw calls.
    if (dynamic || (found < 0 && full && !stream.packed)) {
        Rebase(faces, 3 * faceCount, &lo, &hi);
        Gather(stream, lo, hi, shadow);
        scratchVertices.resize(scratchGathered.size());
        for (size_t i = 0; i < scratchGathered.size(); ++i) {
            const GatheredVertex& g = scratchGathered[i];
            const uint32_t packed = shadow ? 0xFF000000u : PackNormal(g, 1.0f / 256.0f);
            scratchVertices[i] = CacheVertex{g.x, g.y, g.z, packed, g.u, g.v};
        }
        // One copy and client memory: each instance takes a draw call of its own.
        VADraw = VADrawState{scratchIndices.data(), scratchVertices.data(), instances, 1, instanceCount, 0};
        // DrawVAMeshVP takes its counts from these members, so they are lent to this draw and put
        // back afterwards.
        const int savedIndices = currentIndexCount;
        const int savedVertices = currentVertexCount;
        currentIndexCount = 3 * faceCount;
        currentVertexCount = hi - lo + 1;
        DrawVAMeshVP(*this);
        currentIndexCount = savedIndices;
        currentVertexCount = savedVertices;
        return 1;
    }
    if (found < 0) {
        Rebase(faces, 3 * faceCount, &lo, &hi);
        Gather(stream, lo, hi, shadow);
        mode = 2;
        AddEntry(draw, scratchGathered.data(), hi - lo + 1, scratchIndices.data(), 3 * faceCount, faceCount, 0);
        mode = 0;
        found = Find(draw, key);
    }
    if (found < 0) return 0;
    const TObjectVA& e = entries[found];
    // An entry added in this frame may not be in the buffer objects yet, as Update uploads them,
    // so it is drawn from client memory until the frame number changes. Both buffers must exist.
    const bool objects = e.frameNumber != RenderManager.frameCounter && indexBuffer != 0 && vertexBuffer != 0;
    const int copies = !instanced || e.copyVertices >= 1024 ? 1 : e.copies;
    // With buffer objects GL wants a byte offset in place of a pointer: first index 300 becomes
    // 1200.
    const void* indexPointer =
        objects ? reinterpret_cast<const void*>(static_cast<uintptr_t>(e.firstIndex) * sizeof(uint32_t))
                : static_cast<const void*>(indices.data + e.firstIndex);
    VADraw = VADrawState{indexPointer, vertices.data, instances, copies, instanceCount, objects ? 1 : 0};
    currentIndexCount = copies * faceCount * 3;
    // The whole array's count and not the mesh's, because the stored indices are absolute.
    currentVertexCount = vertices.count;
    DrawVAMeshVP(*this);
    return 1;
}

// Emptying comes before the upload, so that stale elements are not sent, and a full cache is
// emptied only on frames that are multiples of 64.
void ObjectVACache::Update(int frame) {
    drawsThisFrame = 0;
    hits = 0;
    if (full && frame % 64 == 0) {
        ErrWarning("Clear VBuf %i", vertices.count);
        ErrWarning("Clear IBuf %i", indices.count);
        // Only the counts go back to 0; the arrays and buffer objects stay and are written again
        // from the start. The hash and the sorted keys have to go too, since they hold numbers of
        // entries that no longer exist.
        entries.count = 0;
        vertices.count = 0;
        indices.count = 0;
        full = 0;
        hash.SetSize(1024);
        sorted.count = 0;
    }
    if (BufferObjects()) {
        UploadNew(GL_ARRAY_BUFFER_ARB, &vertexBuffer, vertices.data, sizeof(CacheVertex), vertices.capacity,
                  vertices.count, uploadedVertices, "Can't allocate VBO for  VA cache!");
        UploadNew(GL_ELEMENT_ARRAY_BUFFER_ARB, &indexBuffer, indices.data, sizeof(uint32_t), indices.capacity,
                  indices.count, uploadedIndices, "Can't allocate IBO for  VA cache!");
    }
    // After emptying this records 0, so the next upload starts at the front of the buffer.
    uploadedVertices = vertices.count;
    uploadedIndices = indices.count;
}

// A state of -1 means not decided yet, 0 that the hardware shader slider is below 1, and 1 that
// the caches exist. The decision is made once and holds until ObjectVACache_Clear; without a
// loaded land the answer is -1 and nothing is made.
int EnsureObjectVACache() {
    TRenderManager& rm = RenderManager;
    if (!LandIsLoaded()) return -1;
    if (rm.vaCacheState != -1) return rm.vaCacheState;
    if (SliderState(rm.sliderHardwareShaders) >= 1) {
        for (int i = 0; i < 3; ++i) rm.vaCache[i] = new ObjectVACache(kCapacities[i][0], kCapacities[i][1]);
        rm.vaCacheState = 1;
    } else {
        rm.vaCacheState = 0;
    }
    return rm.vaCacheState;
}

void ObjectVACache_Clear() {
    TRenderManager& rm = RenderManager;
    if (rm.vaCacheState > 0) {
        ErrWarning("ObjectVACache_Clear()");
        for (int i = 0; i < 3; ++i) {
            ObjectVACache* cache = rm.vaCache[i];
            if (!cache) continue;
            ErrWarning("* Buf%i : Obj: %i,  Vert %i,  Ind %i", i, cache->entries.count, cache->vertices.count,
                       cache->indices.count);
            // The buffer objects are deleted while the cache still holds their names.
            cache->Destroy(true);
            delete cache;
            rm.vaCache[i] = nullptr;
        }
    }
    // Set even when no cache existed, so that the next EnsureObjectVACache reads the slider again.
    rm.vaCacheState = -1;
}

void TRenderManager::VAMeshes_Begin(int mode) {
    // The exclusive or leaves the bits that differ, and the uncached bit is masked out: changing
    // only that one continues the run with its program and matrix. A change of the shadow or
    // instanced bit ends it first.
    if (VARun.mode != kVARunNone && ((VARun.mode ^ mode) & ~kVARunUncached)) VAMeshes_End();
    VARun.mode = mode;
    // Instanced runs use cache 2, shadows or not; of the others, shadows use cache 0 and lit
    // meshes cache 1.
    vaCacheBuffer = (mode & kVARunInstanced) ? 2 : ((mode & kVARunShadow) ? 0 : 1);
}

// The lod pointer serves as the mesh's identity in the signature and is not read here. Returns 0
// when the cache picked by VAMeshes_Begin was not made.
int TRenderManager::DrawObjectVA(const void* lod, TMaterial* mat, int faceCount, int vertexCount,
                                 const uint16_t* faces, const void* packedVertices, const Matrix4f* instanceMatrices,
                                 int instanceCount) {
    ObjectVACache* cache = vaCacheBuffer >= 0 && vaCacheBuffer < 3 ? vaCache[vaCacheBuffer] : nullptr;
    if (!cache) return 0;
    return cache->Draw(lod, mat, faceCount, vertexCount, faces, PackedVertexStream(packedVertices), instanceMatrices,
                       instanceCount);
}
