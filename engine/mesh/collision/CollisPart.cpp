// Loading of a collision part from the sections of a mesh file.
#include "mesh/collision/CollisPart.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/text/Str.h"
#include "mesh/collision/CollisPartKeys.h"

#include <cstring>

namespace {

constexpr int kValueSize = 256;

// The binary form stores one part name, "Head", as this value record.
const unsigned char kHeadValue[6] = {0x01, 0x07, 0x00, 0x01, 0xAD, 0x0E};

}  // namespace

// Leaves name and type alone; Load resets those two itself. The per-frame arrays are emptied one
// by one before the array that holds them.
void CollisPart::Clear() {
    faces.Clear();
    for (int f = 0; f < planes.count; ++f) planes[f].Clear();
    planes.Clear();
    neighbours.Clear();
    ranges.Clear();
    for (int f = 0; f < vertices.count; ++f) vertices[f].Clear();
    vertices.Clear();
    bounds.Clear();
}

// Works in two passes: the first reads the counts and looks up the sections, raising on a limit or
// a missing one, and the second sizes the arrays and reads the data. Clear runs first, so a
// failure in the first pass leaves empty arrays, while one in the second leaves them partly
// filled.
void CollisPart::Load(SectFile& file, int part, int block) {
    const char* const fileName = file.Name();
    const CollisPartKeys& stems = CollisKeys();
    name[0] = '\0';
    Clear();

    SectionKey suffix, key;
    CollisPartSuffix(block, part, suffix);

    key.SetJoined(stems.common, suffix);
    const int common = file.GetSectKey(key);
    char value[kValueSize];
    file.GetElem(common, "NFrames", value, sizeof value);
    const int frameCount = SectValue_GetInt(value);
    type = kCollisBoth;
    if (file.FindElem(common, "TypeIntExt", value, sizeof value)) {
        const char* word = SectValue_GetString("type_int/ext", value);
        if (Str_EqualNoCase(word, "INTERNAL")) {
            type = kCollisInternal;
        } else if (Str_EqualNoCase(word, "EXTERNAL")) {
            type = kCollisExternal;
        } else {
            ErrInternal("Unknown int/ext: %s", word);
        }
    }
    if (file.FindElem(common, "Name", value, sizeof value) && value[0] != '\0') {
        // The byte comparison applies to binary files alone; a text value goes through
        // SectValue_GetString even if its bytes happened to match.
        const bool head = file.IsBinary() && std::memcmp(value, kHeadValue, sizeof kHeadValue) == 0;
        const char* text = head
                               ? "Head"
                               : SectValue_GetString("clsName", value);
        const size_t length = std::strlen(text);
        if (length > 0) {
            // The terminator needs a place too: 15 characters make 16 bytes and fit the field, 16
            // characters make 17 and raise.
            if (length + 1 > sizeof name) ErrInternal("Cls: Too long name of part");
            std::memcpy(name, text, length + 1);
        }
    }

    SectionKey stem;
    // Frame 0 sets the vertex count for the whole part, and the later frames are held to it when
    // their data is read.
    CollisVertexStem(0, stem);
    key.SetJoined(stem, suffix);
    const int vertexCount = file.NumLines(file.GetSectKey(key));
    key.SetJoined(stems.neighbourCounts, suffix);
    const int countSection = file.GetSectKey(key);
    if (file.NumLines(countSection) != vertexCount) ErrInternal("Wrong # of neigbours of vertices in %s", fileName);
    key.SetJoined(stems.neighbours, suffix);
    const int neighbourSection = file.GetSectKey(key);
    const int neighbourCount = file.NumLines(neighbourSection);
    key.SetJoined(stems.faces, suffix);
    const int faceSection = file.GetSectKey(key);
    const int faceCount = file.NumLines(faceSection);

    // The minimums are those of a tetrahedron: 4 vertices, 4 faces and 3 neighbours at each
    // vertex, which makes 12.
    if (vertexCount < 4 || frameCount < 1 || neighbourCount < 12 || faceCount < 4)
        ErrInternal("Too few elements in %s", fileName);
    if (vertexCount > kCollisMaxVertices) ErrInternal("Too many vertices in %s", fileName);
    if (neighbourCount > kCollisMaxNeighbours) ErrInternal("Too many neighbours in %s", fileName);
    if (faceCount > kCollisMaxFaces) ErrInternal("Too many faces in %s", fileName);

    // Every frame needs its own section: a frame count that the file does
    // not back fails here, before anything is sized by it.
    for (int f = 1; f < frameCount; ++f) {
        CollisVertexStem(f, stem);
        key.SetJoined(stem, suffix);
        file.GetSectKey(key);
    }

    bounds.SetSize(frameCount);
    vertices.SetSize(frameCount);
    planes.SetSize(frameCount);
    for (int f = 0; f < frameCount; ++f) {
        vertices[f].SetSize(vertexCount);
        planes[f].SetSize(faceCount);
    }
    faces.SetSize(faceCount);
    ranges.SetSize(vertexCount);
    neighbours.SetSize(neighbourCount);

    // Every frame's section must hold the frame-0 vertex count: the block
    // reader refuses any other line count.
    for (int f = 0; f < frameCount; ++f) {
        CollisVertexStem(f, stem);
        key.SetJoined(stem, suffix);
        Vec4f* first = vertices[f].data;
        // Three floats go into each Vec4f, and the stride of a whole Vec4f steps over w. The
        // bounds are computed with the same stride.
        file.GetDataBlock(file.GetSectKey(key), 3, vertexCount, &first->x, static_cast<int>(sizeof(Vec4f)));
        bounds[f].Compute(&first->x, vertexCount, static_cast<int>(sizeof(Vec4f)));
    }

    Array<int32_t> counts;
    counts.SetSize(vertexCount);
    file.GetDataBlock(countSection, 1, vertexCount, counts.data, static_cast<int>(sizeof(int32_t)));
    // The sum is 64-bit because the counts come straight from the file: 160 large 32-bit values
    // would overflow an int32_t before the total is compared.
    int64_t sum = 0;
    for (int v = 0; v < vertexCount; ++v) {
        // The ranges matter only once the total is checked below.
        ranges[v].first = sum > neighbourCount ? neighbourCount : static_cast<int32_t>(sum);
        // A range starts where the previous one ended: counts 3, 3, 4, 2 give first = 0, 3, 6, 10
        // and a sum of 12.
        ranges[v].count = counts[v];
        // Negative counts fail here as well, so the running sum only grows.
        if (counts[v] < 2) ErrInternal("Wrong # of neighbours in %s (vert idx: %i)", fileName, v);
        sum += counts[v];
    }
    // An exact match makes the ranges cover the neighbour list without gap or overrun, so a walk
    // over a vertex's range stays inside the array.
    if (sum != neighbourCount) ErrInternal("Wrong # of neighbours in %s", fileName);

    file.GetDataBlock(neighbourSection, 1, neighbourCount, neighbours.data, static_cast<int>(sizeof(int32_t)));
    for (int i = 0; i < neighbourCount; ++i) {
        // Both ends are tested because the indices are signed. The face indices below are unsigned
        // and need the upper test alone.
        if (neighbours[i] < 0 || neighbours[i] >= vertexCount) ErrInternal("Wrong neighbour in %s", fileName);
    }

    file.GetDataBlock(faceSection, 3, faceCount, faces.data[0].v, static_cast<int>(sizeof(CollisFace)));
    for (int i = 0; i < faceCount; ++i) {
        const CollisFace& face = faces[i];
        for (int k = 0; k < 3; ++k) {
            if (face.v[k] >= vertexCount) ErrInternal("VertIdx is out of range in %s", fileName);
        }
        // The faces are shared by the frames but the vertices move, so the planes are worked out
        // per frame. The order of a face's vertices decides which side is outside: (0,0,2),
        // (1,0,2), (0,1,2) give the normal (0,0,1) and d = -2, so points above z = 2 are in front.
        for (int f = 0; f < frameCount; ++f) {
            const Vec4f* frame = vertices[f].data;
            const Vec3f a{frame[face.v[0]].x, frame[face.v[0]].y, frame[face.v[0]].z};
            const Vec3f b{frame[face.v[1]].x, frame[face.v[1]].y, frame[face.v[1]].z};
            const Vec3f c{frame[face.v[2]].x, frame[face.v[2]].y, frame[face.v[2]].z};
            Vec3f ab, ac, n;
            ab.SetDiff(b, a);
            ac.SetDiff(c, a);
            n.SetCross(ab, ac);
            const float length = FrameSqrt(n.LengthSq());
            // Written as a negation so that a NaN length raises too. It also keeps the division
            // below from dividing by zero.
            if (!(length > 0.0f)) ErrInternal("Face is too small in %s", fileName);
            n.SetXYZ(n.x / length, n.y / length, n.z / length);
            planes[f][i].Set(n.x, n.y, n.z, -n.Dot(a));
        }
    }
}
