// The collision queries that walk an object's collision selection: point,
// axis-aligned box, sphere, plane, first-hit segment, quadrilateral and one
// object against another (single answer, list 0), the all-hits segment
// (list 1) and the all-hits quadrilateral (list 0), and the records they
// leave for the host: the names of the last hit and the sorted hit list.
//
// The owner (a mesh, a hierarchical mesh, a skinned object) hands its
// placement and, when its entries move on their own (chunks, bones), one
// matrix per entry; an entry's placement is then placement x entry matrix.
// The owner also names its entries for the hit records ("Body", a chunk's
// name, a bone's name).
//
// Engine thread only: the selection lists, CollisLastHit, CollisHitList and
// the shared state of the part tests serve one query at a time.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"

#include <cstdint>

class CollisSelection;

// What a query knows of the selection's owner.
class CollisOwner {
public:
    CollisOwner(const Matrix4f& placement, const Matrix4f* entryMatrices = nullptr, int entryStride = 0)
        : placement(placement), entryMatrices(entryMatrices), entryStride(entryStride) {}
    virtual ~CollisOwner() = default;

    // The owner's text for an entry in the hit records.
    virtual const char* ChunkText(int entry) const = 0;
    // Entry i's placement.
    void EntryPlacement(int entry, Matrix4f& out) const;

    const Matrix4f& placement;
    const Matrix4f* entryMatrices;  // entry i's at entryMatrices + i x entryStride bytes
    int entryStride;
};

// The hit of the last single-answer query that found one.
struct CollisLastHitRec {
    char ownChunk[32];
    char other[32];   // the query kind ("<point>", ...) or the other object's chunk
    char ownPart[16];
    char otherPart[32];
    int32_t ownEntry;
    int32_t otherEntry;
    int32_t part;

    // Entry, part (its name) and the kind text; the other part empty.
    void SetPart(const CollisSelection& selection, int entry, int part, const char* kind);
    // The best entry and part of a query that kept searching.
    void SetBestPart(const CollisSelection& selection, int entry, int part, const char* kind) {
        SetPart(selection, entry, part, kind);
    }
    // Object 1's entry and part as own, object 2's as other.
    void SetPair(const CollisSelection& s1, int entry1, int part1, const CollisSelection& s2, int entry2, int part2);
    void SetOwnChunk(const char* text);
    void SetOtherChunk(const char* text);
    // Text 0 own chunk, 1 other, 2 own part, 3 other part.
    const char* Text(int which) const;
};
extern CollisLastHitRec CollisLastHit;

struct CollisHit {
    int32_t entry;
    int32_t part;
    float distance;  // fraction along the segment; 0 for quadrilateral hits
    int32_t kind;    // kSegmentEnter, kSegmentExit, kSegmentInside
    Vec3f normal;    // in the part's frame; (0, 0, 0) for a first-hit record
    char chunkName[16];
    char partName[16];

    void Set(int e, int p, float d, int k, const Vec3f& n);
};

constexpr int kCollisHitCapacity = 500;

struct CollisHitListRec {
    CollisHit hits[kCollisHitCapacity];
    int32_t count;

    // Names every record: its entry's owner text and its part's name.
    void Name(const CollisSelection& selection, const CollisOwner& owner);
};
extern CollisHitListRec CollisHitList;

// Distance ascending, equal distances by entry ascending; a distance that is
// no number after every other.
bool CollisHitCompare(const CollisHit& a, const CollisHit& b);

// ---- The queries (single answers: -1 for none) ----
namespace collisquery {

// 1 when the point lies in a listed part.
int DetectPoint(CollisSelection& s, const CollisOwner& owner, const Vec3f& point);
// The box [x - h, x + h] x [y - h, y + h] x [z + zl, z + zh]; 1 when touched.
int DetectBox(CollisSelection& s, const CollisOwner& owner, const Vec3f& reference, float h, float zl, float zh);
// 1 when touched; a radius of 0 or less answers -1.
int DetectSphere(CollisSelection& s, const CollisOwner& owner, const Vec3f& centre, float radius);
// The greatest depth of a part below the plane (unit normal, d), or -1.
float DetectPlane(CollisSelection& s, const CollisOwner& owner, const Vec4f& plane);
// The smallest entry fraction (0 when the start lies inside a part), or -1.
float DetectSegment(CollisSelection& s, const CollisOwner& owner, const Vec3f& start, const Vec3f& end);
// 0 when the quadrilateral (corners in order) touches a part, else -1.
float DetectQuad(CollisSelection& s, const CollisOwner& owner, const Vec3f corners[4]);
// 1 when a listed part of one object meets one of the other.
int DetectSelection(CollisSelection& s1, const CollisOwner& owner1, CollisSelection& s2, const CollisOwner& owner2);

// ---- All hits into CollisHitList (named by the owner); their count ----
// "Too many collisioned parts" when the list would pass 500 records.
int DetectSegmentMulti(CollisSelection& s, const CollisOwner& owner, const Vec3f& start, const Vec3f& end,
                       int entryAndExit);
int DetectQuadMulti(CollisSelection& s, const CollisOwner& owner, const Vec3f corners[4]);

}  // namespace collisquery
