/*
 * Runs shape and object queries over the listed parts of a selection and keeps what they hit in
 * two global records. Walk steps through one packed part list, rejects blocks by their merged
 * sphere and hands the remaining parts to a test that ends the walk by giving true. Yes/no queries
 * stop at the first hit; the plane and segment queries go on to find the best. The multi-hit
 * queries refill CollisHitList, sort it and then copy the names in. A later query overwrites these
 * records, so they must be read before it runs.
 */
#include "mesh/collision/CollisQueries.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/collision/CollisSelection.h"
#include "mesh/collision/CollisShapes.h"
#include "mesh/collision/ConvexIntersect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// A single-answer query writes this on a hit; after a miss it still holds the earlier hit, so the
// return value must be checked first.
CollisLastHitRec CollisLastHit;
CollisHitListRec CollisHitList;

namespace {

// A terminated copy cut to the field.
void CopyText(char* out, size_t size, const char* text) {
    // A null text is treated as empty. The size must be at least 1, because size - 1 is unsigned
    // and would wrap at 0.
    size_t length = text ? std::strlen(text) : 0;
    if (length > size - 1) length = size - 1;
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
}

const CollisPart& PartOf(const CollisSelection& s, int entry, int part) { return s.entries[entry].block->parts[part]; }

// The entry's frame, within its block's frames.
int FrameOf(const CollisSelectionEntry& entry) {
    // A frame at or past the block's count falls back to frame 0: frame 5 in a block of 3 frames
    // gives 0.
    return entry.frame < entry.block->FrameCount() ? entry.frame : 0;
}

// These names go into the last hit's 'other' text, the same field that SetOtherChunk fills for a
// second object.
const char kPoint[] = "<point>";
const char kBox[] = "<box>";
const char kSphere[] = "<sphere>";
const char kPlane[] = "<plane>";
const char kEdge[] = "<edge>";
const char kQuad[] = "<quad>";

// The walk of one part list: for every listed entry its placement; an entry
// of several parts (every entry with 'everyBlock') first tests its block's
// merged sphere (blockMiss gives true when the shape misses it); then
// test(entry, part, frame, placement) for each listed part until it gives
// true. Returns whether it did.
template <class BlockMiss, class Test>
bool Walk(CollisSelection& s, const CollisOwner& owner, int list, BlockMiss&& blockMiss, Test&& test,
          bool everyBlock = false) {
    // The list is packed bytes: the number of entries, then for each entry its index, its part
    // count and its part indices. The bytes 2, 0, 1, 0, 3, 2, 1, 4 list part 0 of entry 0 and
    // parts 1 and 4 of entry 3.
    const uint8_t* at = s.PartList(list);
    const int entries = *at++;
    for (int e = 0; e < entries; ++e) {
        const int entry = *at++;
        const int n = *at++;
        const uint8_t* parts = at;
        // Moves past the part indices before any test, so that the 'continue' below lands on the
        // next entry.
        at += n;
        const CollisSelectionEntry& record = s.entries[entry];
        const int frame = FrameOf(record);
        Matrix4f placement;
        owner.EntryPlacement(entry, placement);
        // For a lone part the block's sphere is normally left out, since the part's own test
        // starts with a sphere rejection that does the same work.
        if (n > 1 || everyBlock) {
            // The merged origin radius is measured from the placement's origin, so the translation
            // is the sphere's centre here, not the centre of the box.
            const Vec3f centre{placement.m[12], placement.m[13], placement.m[14]};
            if (blockMiss(centre, record.block->bounds[frame].originRadius)) continue;
        }
        for (int k = 0; k < n; ++k) {
            if (test(entry, parts[k], frame, placement)) return true;
        }
    }
    return false;
}

// List 0 (rebuilt first when stale) lists nothing.
bool NothingListed(CollisSelection& s) { return s.PartList(0)[0] == 0; }

bool BothEmpty(CollisSelection& s) { return s.PartList(0)[0] == 0 && s.PartList(1)[0] == 0; }

void RecordHit(const CollisSelection& s, const CollisOwner& owner, int entry, int part, const char* kind) {
    CollisLastHit.SetPart(s, entry, part, kind);
    CollisLastHit.SetOwnChunk(owner.ChunkText(entry));
}

// Room for 'n' more records, else "Too many collisioned parts".
void NeedRoom(int n) {
    // Must run before the records are written. A caller that appends an entry and exit pair asks
    // for both at once, so the list cannot fill up between the two.
    if (CollisHitList.count + n > kCollisHitCapacity) ErrGeneral("Too many collisioned parts");
}

void SortHits(int appended) {
    // Sorts the whole list, which holds just this query's records because the callers reset the
    // count first.
    if (appended > 1) std::sort(CollisHitList.hits, CollisHitList.hits + CollisHitList.count, CollisHitCompare);
}

}  // namespace

// ---- Records ----

void CollisOwner::EntryPlacement(int entry, Matrix4f& out) const {
    // Without matrices of their own, all entries share the owner's placement.
    if (!entryMatrices) {
        out = placement;
        return;
    }
    const char* base = reinterpret_cast<const char*>(entryMatrices);
    // The stride is in bytes, so the matrices may sit inside larger records: entry 2 with a stride
    // of 96 is read 192 bytes past the base.
    const Matrix4f& m = *reinterpret_cast<const Matrix4f*>(base + static_cast<ptrdiff_t>(entry) * entryStride);
    // An entry's matrix is relative to the owner, so the owner's placement is applied on top of
    // it.
    out.MulAffine(placement, m);
}

// Records a hit by a plain shape: its name goes into 'other' and the other part's name is emptied.
// The own chunk text is not touched, so RecordHit sets it right after.
void CollisLastHitRec::SetPart(const CollisSelection& s, int entry, int partIndex, const char* kind) {
    ownEntry = entry;
    part = partIndex;
    CopyText(ownPart, sizeof ownPart, PartOf(s, entry, partIndex).name);
    CopyText(other, sizeof other, kind);
    otherPart[0] = '\0';
}

// Fills the indices and part names of both sides but leaves the two chunk texts as they were;
// those have setters of their own.
void CollisLastHitRec::SetPair(const CollisSelection& s1, int entry1, int part1, const CollisSelection& s2, int entry2,
                               int part2) {
    ownEntry = entry1;
    part = part1;
    otherEntry = entry2;
    CopyText(ownPart, sizeof ownPart, PartOf(s1, entry1, part1).name);
    CopyText(otherPart, sizeof otherPart, PartOf(s2, entry2, part2).name);
}

void CollisLastHitRec::SetOwnChunk(const char* text) { CopyText(ownChunk, sizeof ownChunk, text); }

void CollisLastHitRec::SetOtherChunk(const char* text) { CopyText(other, sizeof other, text); }

const char* CollisLastHitRec::Text(int which) const {
    switch (which) {
    case 0: return ownChunk;
    case 1: return other;
    case 2: return ownPart;
    case 3: return otherPart;
    default: return nullptr;
    }
}

// The two name fields are left for Name, which fills them once the list is complete.
void CollisHit::Set(int e, int p, float d, int k, const Vec3f& n) {
    entry = e;
    part = p;
    distance = d;
    kind = k;
    normal = n;
}

// Looks the names up by the indices stored in each record, so it works in any order of the list.
// The texts are copied, not pointed to.
void CollisHitListRec::Name(const CollisSelection& s, const CollisOwner& owner) {
    for (int i = 0; i < count; ++i) {
        CollisHit& hit = hits[i];
        CopyText(hit.chunkName, sizeof hit.chunkName, owner.ChunkText(hit.entry));
        CopyText(hit.partName, sizeof hit.partName, PartOf(s, hit.entry, hit.part).name);
    }
}

bool CollisHitCompare(const CollisHit& a, const CollisHit& b) {
    // A distance that is no number (a host's ray of NaN) sorts after the
    // others: the order stays a strict weak one, which std::sort needs not
    // to run past the list.
    const bool aNan = std::isnan(a.distance), bNan = std::isnan(b.distance);
    // Exactly one distance is NaN here, and a comes first when that one is b: 0.7, NaN, 0.2 sorts
    // to 0.2, 0.7, NaN.
    if (aNan != bNan) return bNan;
    if (!aNan && a.distance != b.distance) return a.distance < b.distance;
    // Equal distances, or two NaNs, fall back to the entry index.
    return a.entry < b.entry;
}

// ---- Single answers ----

namespace collisquery {

// Stops at the first part that holds the point, in list order, so the recorded part need not be
// the only one.
int DetectPoint(CollisSelection& s, const CollisOwner& owner, const Vec3f& point) {
    if (NothingListed(s)) return -1;
    const bool hit = Walk(
        s, owner, 0,
        [&](const Vec3f& c, float r) { return std::fabs(point.z - c.z) > r || point.DistanceSq(c) > r * r; },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            if (!PartOf(s, entry, part).TestPoint(frame, placement, point)) return false;
            RecordHit(s, owner, entry, part, kPoint);
            return true;
        });
    return hit ? 1 : -1;
}

int DetectBox(CollisSelection& s, const CollisOwner& owner, const Vec3f& reference, float h, float zl, float zh) {
    if (NothingListed(s)) return -1;
    CollisBox box;
    box.Set(reference, h, zl, zh);
    const bool hit = Walk(
        s, owner, 0,
        [&](const Vec3f& c, float r) {
            // The same axis-by-axis rejection as in TestBox, here with the sphere of the whole
            // block.
            return c.x + r < box.min.x || c.x - r > box.max.x || c.y + r < box.min.y || c.y - r > box.max.y ||
                   c.z + r < box.min.z || c.z - r > box.max.z;
        },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            if (!PartOf(s, entry, part).TestBox(frame, placement, box)) return false;
            RecordHit(s, owner, entry, part, kBox);
            return true;
        });
    return hit ? 1 : -1;
}

int DetectSphere(CollisSelection& s, const CollisOwner& owner, const Vec3f& centre, float radius) {
    // The negated form turns away NaN along with zero and negative radii.
    if (!(radius > 0.0f)) return -1;
    if (NothingListed(s)) return -1;
    const bool hit = Walk(
        s, owner, 0,
        [&](const Vec3f& c, float r) {
            const float reach = r + radius;
            return std::fabs(centre.z - c.z) > reach || centre.DistanceSq(c) > reach * reach;
        },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            if (!PartOf(s, entry, part).TestSphere(frame, placement, centre, radius)) return false;
            RecordHit(s, owner, entry, part, kSphere);
            return true;
        });
    return hit ? 1 : -1;
}

// Finds the deepest part, so the test gives false even on a hit and the walk runs to its end.
float DetectPlane(CollisSelection& s, const CollisOwner& owner, const Vec4f& plane) {
    if (NothingListed(s)) return -1.0f;
    const Vec3f origin{owner.placement.m[12], owner.placement.m[13], owner.placement.m[14]};
    // Drops the whole object when its origin is farther in front of the plane than its radius,
    // before any entry is placed.
    if (PlaneValue(plane, origin) > s.radius) return -1.0f;
    float best = -1.0f;
    int bestEntry = -1, bestPart = -1;
    Walk(
        s, owner, 0, [&](const Vec3f& c, float r) { return PlaneValue(plane, c) > r; },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            const float depth = PartOf(s, entry, part).PlaneDepth(frame, placement, plane);
            // Since best starts at -1, a touching part of depth 0 is accepted. Of equally deep
            // parts the first one listed stays.
            if (depth >= 0.0f && depth > best) {
                best = depth;
                bestEntry = entry;
                bestPart = part;
            }
            return false;
        });
    if (bestEntry < 0) return -1.0f;
    CollisLastHit.SetBestPart(s, bestEntry, bestPart, kPlane);
    CollisLastHit.SetOwnChunk(owner.ChunkText(bestEntry));
    return best;
}

float DetectSegment(CollisSelection& s, const CollisOwner& owner, const Vec3f& start, const Vec3f& end) {
    if (NothingListed(s)) return -1.0f;
    // A start value above any real fraction, as hits lie in 0 to 1. The test against 2 after the
    // walk tells whether one replaced it.
    float best = 9.0f;
    int bestEntry = -1, bestPart = -1;
    Walk(
        s, owner, 0, [&](const Vec3f& c, float r) { return !SegmentNearSphere(start, end, c, r); },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            int kind = 0;
            const float t = PartOf(s, entry, part).SegmentHit(frame, placement, start, end, kind);
            // Keeps the nearest entry along the segment. A part that holds the start gives 0,
            // which no later part can beat.
            if (t >= 0.0f && t < best) {
                best = t;
                bestEntry = entry;
                bestPart = part;
            }
            return false;
        });
    if (!(best < 2.0f) || bestEntry < 0) return -1.0f;
    CollisLastHit.SetBestPart(s, bestEntry, bestPart, kEdge);
    CollisLastHit.SetOwnChunk(owner.ChunkText(bestEntry));
    return best;
}

float DetectQuad(CollisSelection& s, const CollisOwner& owner, const Vec3f corners[4]) {
    if (NothingListed(s)) return -1.0f;
    Vec4f plane, sides[4];
    // The plane and side planes are worked out once in world space and serve both the block and
    // the part rejections. Corners that give no frame count as a miss.
    if (!QuadFrame(corners, plane, sides)) return -1.0f;
    const bool hit = Walk(
        s, owner, 0, [&](const Vec3f& c, float r) { return !QuadNearSphere(plane, sides, c, r); },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            if (PartOf(s, entry, part).TestQuad(frame, placement, corners, plane, sides) != 0) return false;
            RecordHit(s, owner, entry, part, kQuad);
            return true;
        });
    // No distance is measured for a quadrilateral, so a hit is reported as 0 and a miss as -1.
    return hit ? 0.0f : -1.0f;
}

// Tests two objects against each other and stops at the first pair of parts that meet. A lone part
// on each side takes a short path; otherwise the lists are walked in a nested loop, with sphere
// tests from whole object down to single part.
int DetectSelection(CollisSelection& s1, const CollisOwner& owner1, CollisSelection& s2, const CollisOwner& owner2) {
    if (BothEmpty(s1) || BothEmpty(s2)) return -1;
    const uint8_t* list1 = s1.PartList(0);
    const uint8_t* list2 = s2.PartList(0);

    // One part each.
    if (list1[0] == 1 && list1[2] == 1 && list2[0] == 1 && list2[2] == 1) {
        // For a list with one entry of one part, byte 1 is the entry and byte 3 the part; byte 2
        // is the part count tested above.
        const int e1 = list1[1], p1 = list1[3], e2 = list2[1], p2 = list2[3];
        const CollisPart& a = PartOf(s1, e1, p1);
        const CollisPart& b = PartOf(s2, e2, p2);
        const int f1 = FrameOf(s1.entries[e1]), f2 = FrameOf(s2.entries[e2]);
        Matrix4f n1, n2;
        owner1.EntryPlacement(e1, n1);
        owner2.EntryPlacement(e2, n2);
        Vec3f t1, t2;
        PlacementTranslation(n1, t1);
        PlacementTranslation(n2, t2);
        const float origins = a.bounds[f1].originRadius + b.bounds[f2].originRadius;
        // Squares are compared to avoid a square root. Spheres that just touch go on to the next
        // test.
        if (origins * origins < t1.DistanceSq(t2)) return -1;
        Vec3f c1, c2;
        a.WorldCentre(f1, n1, c1);
        b.WorldCentre(f2, n2, c2);
        const float centres = a.bounds[f1].centreRadius + b.bounds[f2].centreRadius;
        if (centres * centres < c1.DistanceSq(c2)) return -1;
        if (!ConvexIntersect(a, a.vertices[f1].data, n1, b, b.vertices[f2].data, n2)) return -1;
        CollisLastHit.SetPair(s1, e1, p1, s2, e2, p2);
        return 1;
    }

    // The object listing fewer entries is the outer one.
    const bool firstOuter = list1[0] <= list2[0];
    CollisSelection& outer = firstOuter ? s1 : s2;
    CollisSelection& inner = firstOuter ? s2 : s1;
    const CollisOwner& outerOwner = firstOuter ? owner1 : owner2;
    const CollisOwner& innerOwner = firstOuter ? owner2 : owner1;
    // The inner object as a whole is taken as one sphere about its owner's origin, and outer
    // blocks and parts that miss it are dropped before the inner list is read.
    Vec3f innerT;
    PlacementTranslation(innerOwner.placement, innerT);
    const float innerRadius = inner.radius;

    int hitOuterEntry = -1, hitOuterPart = -1, hitInnerEntry = -1, hitInnerPart = -1;
    Walk(
        outer, outerOwner, 0,
        [&](const Vec3f& c, float r) {
            const float reach = r + innerRadius;
            return reach * reach < innerT.DistanceSq(c);
        },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            const CollisPart& p = PartOf(outer, entry, part);
            Vec3f c;
            // The outer part's centre and radius are worked out once and reused for the inner
            // blocks and for TestPart below.
            p.WorldCentre(frame, placement, c);
            const float r = p.bounds[frame].centreRadius;
            const float reach = r + innerRadius;
            if (reach * reach < innerT.DistanceSq(c)) return false;
            // The inner list is read from its start again for each outer part that gets this far.
            const uint8_t* at = inner.PartList(0);
            const int entries = *at++;
            for (int e = 0; e < entries; ++e) {
                const int innerEntry = *at++;
                const int n = *at++;
                const uint8_t* parts = at;
                at += n;
                const CollisSelectionEntry& record = inner.entries[innerEntry];
                const int innerFrame = FrameOf(record);
                Matrix4f innerPlacement;
                innerOwner.EntryPlacement(innerEntry, innerPlacement);
                Vec3f innerCentre;
                PlacementTranslation(innerPlacement, innerCentre);
                // Outer part against the merged sphere of the inner block: one test that can skip
                // all the block's listed parts.
                const float blockReach = r + record.block->bounds[innerFrame].originRadius;
                if (blockReach * blockReach < innerCentre.DistanceSq(c)) continue;
                for (int k = 0; k < n; ++k) {
                    const CollisPart& q = PartOf(inner, innerEntry, parts[k]);
                    // The inner part runs the test, so the outer one is passed as 'other' with its
                    // frame, placement, centre and radius.
                    if (q.TestPart(innerFrame, innerPlacement, p, frame, placement, c, r)) {
                        hitOuterEntry = entry;
                        hitOuterPart = part;
                        hitInnerEntry = innerEntry;
                        hitInnerPart = parts[k];
                        // Giving true here leaves both loops at once, since it also ends the outer
                        // walk.
                        return true;
                    }
                }
            }
            return false;
        },
        true);
    if (hitOuterEntry < 0) return -1;
    // Puts the pair back into the caller's order, so the first object is the 'own' side whichever
    // one was walked outside.
    if (firstOuter) {
        CollisLastHit.SetPair(s1, hitOuterEntry, hitOuterPart, s2, hitInnerEntry, hitInnerPart);
    } else {
        CollisLastHit.SetPair(s1, hitInnerEntry, hitInnerPart, s2, hitOuterEntry, hitOuterPart);
    }
    return 1;
}

// ---- All hits ----

int DetectSegmentMulti(CollisSelection& s, const CollisOwner& owner, const Vec3f& start, const Vec3f& end,
                       int entryAndExit) {
    // Walks list 1, unlike the other queries in this namespace, which use list 0. With
    // entryAndExit set a part gives two records, otherwise one for its entry.
    if (BothEmpty(s)) return 0;
    CollisHitList.count = 0;
    int appended = 0;
    const Vec3f none{0.0f, 0.0f, 0.0f};
    Walk(
        s, owner, 1, [&](const Vec3f& c, float r) { return !SegmentNearSphere(start, end, c, r); },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            const CollisPart& p = PartOf(s, entry, part);
            Vec3f c;
            p.WorldCentre(frame, placement, c);
            // SegmentClip and SegmentEntry have no sphere rejection of their own, so it is done
            // here. For an entry with a lone part it is the first one, as Walk skips the block
            // test there.
            if (!SegmentNearSphere(start, end, c, p.bounds[frame].centreRadius)) return false;
            if (entryAndExit) {
                float fractions[2];
                int kinds[2];
                Vec3f normals[2] = {none, none};
                if (p.SegmentClip(frame, placement, start, end, fractions, kinds, normals) != 1) return false;
                NeedRoom(2);
                for (int k = 0; k < 2; ++k) {
                    // A segment that passes through from 0.25 to 0.75 gives those two distances
                    // with kinds 0 and 1. One that starts inside and leaves at 0.6 gives 0 with
                    // kind 2 and a zero normal, then 0.6 with kind 1.
                    CollisHitList.hits[CollisHitList.count++].Set(entry, part, fractions[k], kinds[k],
                                                                  kinds[k] == kSegmentInside ? none : normals[k]);
                }
                appended += 2;
            } else {
                int kind = 0;
                const float t = p.SegmentEntry(frame, placement, start, end, kind);
                // Drops the miss value -1, and also a NaN fraction.
                if (!(t >= 0.0f)) return false;
                NeedRoom(1);
                CollisHitList.hits[CollisHitList.count++].Set(entry, part, t, kind, none);
                ++appended;
            }
            return false;
        });
    // Sorting comes after the walk because the parts arrive in list order, not in order of
    // distance.
    SortHits(appended);
    CollisHitList.Name(s, owner);
    return CollisHitList.count;
}

int DetectQuadMulti(CollisSelection& s, const CollisOwner& owner, const Vec3f corners[4]) {
    if (BothEmpty(s)) return 0;
    // Emptied before the frame is built, so corners that give no frame leave an empty list behind
    // the returned 0.
    CollisHitList.count = 0;
    Vec4f plane, sides[4];
    if (!QuadFrame(corners, plane, sides)) return 0;
    int appended = 0;
    // An entry of several parts gives a record for its first part that
    // touches the quadrilateral only.
    int doneEntry = -1;
    Walk(
        s, owner, 0, [&](const Vec3f& c, float r) { return !QuadNearSphere(plane, sides, c, r); },
        [&](int entry, int part, int frame, const Matrix4f& placement) {
            // Remembering one entry is enough, because Walk hands over an entry's parts one after
            // another.
            if (entry == doneEntry) return false;
            if (PartOf(s, entry, part).TestQuad(frame, placement, corners, plane, sides) != 0) return false;
            NeedRoom(1);
            CollisHit& hit = CollisHitList.hits[CollisHitList.count++];
            hit.entry = entry;
            hit.part = part;
            hit.distance = 0.0f;
            doneEntry = entry;
            ++appended;
            return false;
        });
    // The distances here are all 0, so the sort orders the records by entry index.
    SortHits(appended);
    CollisHitList.Name(s, owner);
    return CollisHitList.count;
}

}  // namespace collisquery
