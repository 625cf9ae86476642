// Faces of sorting materials into the sorted list, drawn by the flush.
#include "foundation/host/ErrorReport.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

// The bias moves a record nearer, so that it is drawn after records of equal
// depth: 0.0001 for tfDepthOffset, 0.0001 more for tfSortBias.
float SortBias(const TMaterial* m) {
    // The flags add up: a material with both gets 0.0002.
    float bias = 0.0f;
    if (m->flags & tfDepthOffset) bias += 0.0001f;
    if (m->flags & tfSortBias) bias += 0.0001f;
    return bias;
}

void TRenderManager::AddSortedFaces(const TRenderTriangleVertex* vertices, int, const uint32_t* faces,
                                    int faceCount) {
    TMaterial* m = material;
    const float bias = SortBias(m);
    const uint32_t kind = kSortKindFace | (m->visibleLayers << kSortLayerMaskShift);
    // TriangleList stores the fog of the drawn object in element 0 before it calls here.
    const uint32_t fog = fogEnabled ? vaObjects.fogColours[0] : 0x7F7F7Fu;
    for (int f = 0; f < faceCount; ++f) {
        // A full list drops the rest of the faces with a warning; those already added stay.
        // Checking before each face keeps the writes below inside the arrays.
        if (sortedFaces.count >= kSortedFaceCapacity || sprites.count >= kSpriteCapacity ||
            sortedList.count >= kSortedListCapacity) {
            ErrWarning("Too many sortable objects: Faces %i, Sprites %i", sortedFaces.count, sprites.count);
            return;
        }
        TSortedFace4& face = sortedFaces.data[sortedFaces.count++];
        sortedList.data[sortedList.count++] = &face;
        const uint32_t* index = faces + 3 * f;
        // One significant corner keeps the secondary colours of all three; otherwise all are
        // stored as 0.
        const bool specular =
            IsSignificant(vertices[index[0]].secondary | vertices[index[1]].secondary | vertices[index[2]].secondary);
        float z = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const TRenderTriangleVertex& v = vertices[index[k]];
            face.slot[k] = TSortedVertex{v.x, v.y, v.z, v.u, v.v, v.colour, specular ? v.secondary : 0u};
            z += v.z;
        }
        // The fourth slot repeats the third, so no slot is left with data of an earlier record.
        face.slot[3] = face.slot[2];
        // The key is the mean z of the corners: -10, -11 and -12 give -11, and a bias of 0.0001
        // makes it about -10.9999, later in ascending order.
        face.key = z * 0.33333334f + bias;
        face.kind = kind;
        face.material = m;
        face.fogColour = fog;
    }
}
