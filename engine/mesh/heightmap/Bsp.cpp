// The BSP build of a height-map mesh.
#include "mesh/heightmap/Bsp.h"

#include "foundation/containers/ArrayDyn.h"
#include "foundation/containers/ArrayExp.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/ClipPolygon.h"

#include <algorithm>

namespace {

// Bounds of the part of a face inside the node's region, which can be smaller than the triangle's
// own.
struct FaceBox {
    int32_t face;
    Vec3f min, max;
};

struct BspEvent {
    float at;
    int32_t end;  // 0 start, 1 end
    int32_t face;
};

// Ends before starts at one coordinate, then by face.
bool BspEventCompare(const BspEvent& a, const BspEvent& b) {
    // std::sort is not stable; the face as last key fixes the order of ties, and with it the order
    // of the child lists.
    if (a.at != b.at) return a.at < b.at;
    if (a.end != b.end) return a.end > b.end;
    return a.face < b.face;
}

// Construction scratch, emptied and refilled by every build: the nodes, the
// leaf lists, and stacks of the per-level face lists, boxes and events.
struct BspScratch {
    ArrayDyn<BspNode> nodes;
    ArrayExp<int32_t> leafLists{2000};
    ArrayExp<int32_t> faceLists{2000};
    ArrayExp<FaceBox> boxes{2000};
    ArrayExp<BspEvent> events{4000};

    BspScratch() { nodes.Init(0, 0, 200); }
};

// One set shared by all builds and all recursion levels, so two builds must not overlap.
BspScratch& Scratch() {
    static BspScratch scratch;
    return scratch;
}

struct BuildInput {
    int maxDepth, leafSize;
    const uint16_t* faces;
    const Vec4f* planes;
    const Vec3f* vertices;
};

// Needs at least one point, as the first one seeds both corners.
void BoxOf(const Vec3f* points, int n, Vec3f& lo, Vec3f& hi) {
    lo = hi = points[0];
    for (int i = 1; i < n; ++i) {
        const Vec3f& p = points[i];
        lo.SetXYZ(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.SetXYZ(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
}

// Builds the node for the faces at faceLists[listAt .. listAt + n - 1]
// (which it may shorten) and returns its index.
int BspBuildNode(const BuildInput& in, int depth, const Vec3f& regionMin, const Vec3f& regionMax, int listAt, int n,
                 int repeat) {
    BspScratch& s = Scratch();
    // Each level remembers where its own entries start and cuts the stack back to there before
    // returning.
    const int boxesAt = s.boxes.count;
    s.boxes.Exp(n);
    bool dropped = false;
    // The slack keeps faces lying exactly on a split plane from being judged at a distance of 0.
    Vec3f widenedMin{regionMin.x - 0.001f, regionMin.y - 0.001f, regionMin.z - 0.001f};
    Vec3f widenedMax{regionMax.x + 0.001f, regionMax.y + 0.001f, regionMax.z + 0.001f};
    int kept = 0;
    for (int i = 0; i < n;) {
        const int face = s.faceLists[listAt + i];
        // Ten places suffice: clipping a convex polygon by a plane adds at most one corner, so a
        // triangle cut by six planes has at most 9. The two buffers take turns as source and
        // target.
        Vec3f polygon[2][10];
        for (int k = 0; k < 3; ++k) polygon[0][k] = in.vertices[in.faces[face * 3 + k]];
        int count = 3;
        int from = 0;
        // The root needs no clipping, since its region is the bounding box of these very faces.
        if (depth > 0) {
            float values[10];
            for (int step = 0; step < 6 && count > 2; ++step) {
                const int axis = step / 2;
                const bool upper = step & 1;
                for (int k = 0; k < count; ++k) {
                    const float c = (&polygon[from][k].x)[axis];
                    // Distance to the region's side, positive inside and negative outside.
                    values[k] = upper ? (&widenedMax.x)[axis] - c : c - (&widenedMin.x)[axis];
                }
                count = ClipPolygonByValues(polygon[from], values, count, polygon[1 - from], 10);
                from = 1 - from;
            }
        }
        if (count > 2) {
            FaceBox& box = s.boxes[boxesAt + kept];
            box.face = face;
            BoxOf(polygon[from], count, box.min, box.max);
            ++kept;
            ++i;
        } else {
            // The last face takes this one's place.
            s.faceLists[listAt + i] = s.faceLists[listAt + n - 1];
            // i is not advanced, so the face moved into this place is examined next. Box i
            // therefore keeps matching face i of the shortened list.
            --n;
            dropped = true;
        }
    }
    if (n == 0) ErrGeneral("bsp: unexpected 0");

    Vec3f lo = s.boxes[boxesAt].min, hi = s.boxes[boxesAt].max;
    for (int i = 1; i < n; ++i) {
        const FaceBox& box = s.boxes[boxesAt + i];
        lo.SetXYZ(std::min(lo.x, box.min.x), std::min(lo.y, box.min.y), std::min(lo.z, box.min.z));
        hi.SetXYZ(std::max(hi.x, box.max.x), std::max(hi.y, box.max.y), std::max(hi.z, box.max.z));
    }

    // repeat counts the levels in a row that handed on their whole list. When a parent and
    // grandparent both did so and clipping removed nothing here, splitting further is not
    // separating the faces, so a leaf is made.
    if (depth >= in.maxDepth || n <= in.leafSize || (!dropped && repeat >= 2)) {
        const int index = s.nodes.count;
        // The last field is the place in leafLists where this leaf starts, taken before anything
        // is added: first the face count, then the faces. Faces 7 and 4 are stored as 2, 7, 4.
        s.nodes.Add(BspNode{-1, Vec4f{0, 0, 0, 0}, lo, hi, -1, s.leafLists.count});
        s.leafLists.Add(n);
        for (int i = 0; i < n; ++i) s.leafLists.Add(s.boxes[boxesAt + i].face);
        s.boxes.SetCount(boxesAt);
        return index;
    }

    const float ex = hi.x - lo.x, ey = hi.y - lo.y, ez = hi.z - lo.z;
    // Splits the longest side; on a tie the later axis wins, so a cube is split along z.
    const int axis = ex > ey && ex > ez ? 0 : ey > ez ? 1 : 2;
    const int eventsAt = s.events.count;
    BspEvent* const events = s.events.Exp(2 * n);
    for (int i = 0; i < n; ++i) {
        const FaceBox& box = s.boxes[boxesAt + i];
        events[2 * i] = BspEvent{(&box.min.x)[axis], 0, box.face};
        events[2 * i + 1] = BspEvent{(&box.max.x)[axis], 1, box.face};
    }
    std::sort(events, events + 2 * n, BspEventCompare);
    // Midway between the two middle events. Boxes 0..2, 1..4 and 3..6 give the events 0, 1, 2, 3,
    // 4, 6 and a split at 2.5.
    const float split = (events[n - 1].at + events[n].at) * 0.5f;

    // The two child lists follow on the face stack.
    const int lowerAt = s.faceLists.count;
    int lowerCount = 0;
    // A face goes below if it starts at or before the split, and above if it ends at or after it,
    // so one that straddles or touches the plane lands in both lists. In the example above, the
    // lower list gets the first two boxes and the upper list the last two.
    for (int e = 0; e < 2 * n && events[e].at <= split; ++e) {
        if (events[e].end == 0) {
            s.faceLists.Add(events[e].face);
            ++lowerCount;
        }
    }
    const int upperAt = s.faceLists.count;
    int upperCount = 0;
    for (int e = 2 * n - 1; e >= 0 && events[e].at >= split; --e) {
        if (events[e].end == 1) {
            s.faceLists.Add(events[e].face);
            ++upperCount;
        }
    }
    s.events.SetCount(eventsAt);
    if (lowerCount == 0 || upperCount == 0) ErrGeneral("bsp: zero");
    // Each face has one start and one end event, so neither list can outgrow n.
    if (lowerCount > n || upperCount > n) ErrGeneral("bsp: many");

    const int index = s.nodes.count;
    // With -split as the last term, a point's axis coordinate plus that term is negative on the
    // lower side and positive on the upper.
    Vec4f plane{0, 0, 0, -split};
    (&plane.x)[axis] = 1.0f;
    s.nodes.Add(BspNode{axis, plane, lo, hi, -1, -1});

    Vec3f lowerMax = regionMax, upperMin = regionMin;
    (&lowerMax.x)[axis] = split;
    (&upperMin.x)[axis] = split;
    // The lower subtree stacks its own lists above both of these and removes them again, so the
    // upper list is still intact for the next call.
    const int first = BspBuildNode(in, depth + 1, regionMin, lowerMax, lowerAt, lowerCount,
                                   lowerCount == n ? repeat + 1 : 0);
    const int second = BspBuildNode(in, depth + 1, upperMin, regionMax, upperAt, upperCount,
                                    upperCount == n ? repeat + 1 : 0);
    // Goes through the index because the recursion has added nodes to the same array in the
    // meantime.
    s.nodes[index].first = first;
    s.nodes[index].second = second;
    // Drops both child lists; the caller's list lies below lowerAt and stays.
    s.faceLists.SetCount(lowerAt);
    s.boxes.SetCount(boxesAt);
    return index;
}

}  // namespace

void BspBuild(int maxDepth, int leafSize, int faceCount, const uint16_t* faces, const Vec4f* planes,
              const Vec3f* vertices, Array<BspNode>& nodes, Array<int32_t>& leafLists) {
    BspScratch& s = Scratch();
    s.nodes.SetStep(-1);
    s.leafLists.SetCount(0);
    s.faceLists.SetCount(0);
    s.boxes.SetCount(0);
    s.events.SetCount(0);
    int32_t* list = s.faceLists.Exp(faceCount);
    for (int i = 0; i < faceCount; ++i) list[i] = i;
    Vec3f lo{0, 0, 0}, hi{0, 0, 0};
    if (faceCount > 0) {
        lo = hi = vertices[faces[0]];
        for (int i = 0; i < faceCount * 3; ++i) {
            const Vec3f& p = vertices[faces[i]];
            lo.SetXYZ(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi.SetXYZ(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    const BuildInput in{maxDepth, leafSize, faces, planes, vertices};
    // An inner node is added before its children, so the root comes first in the output. With no
    // faces this call reports "bsp: unexpected 0".
    BspBuildNode(in, 0, lo, hi, 0, faceCount, 0);

    nodes.SetSize(s.nodes.count);
    for (int i = 0; i < s.nodes.count; ++i) nodes[i] = s.nodes[i];
    leafLists.SetSize(s.leafLists.count);
    for (int i = 0; i < s.leafLists.count; ++i) leafLists[i] = s.leafLists[i];
}
