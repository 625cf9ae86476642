// Support points by hill climbing and the intersection search of two
// convex parts.
#include "mesh/collision/ConvexIntersect.h"

#include "foundation/math/FastMath.h"
#include "mesh/collision/CollisPart.h"
#include "mesh/collision/CollisShapes.h"

#include <cmath>
#include <cstring>

namespace {

// A vertex counts as visited when its mark equals the current stamp, which saves clearing the
// marks on each call. Starting at 0xFFFF makes the first call wrap, clear and begin at 1, so 0 is
// never a live stamp.
uint16_t supportStamp = 0xFFFF;
uint16_t supportVisited[kCollisMaxVertices];

uint16_t pairStamp = 0xFFFF;
// Indexed by ia * kCollisMaxVertices + ib, so both vertex indices must stay below
// kCollisMaxVertices.
uint16_t pairVisited[kCollisMaxVertices * kCollisMaxVertices];

Vec3f constraints[kCollisMaxConstraints];

inline float Dot(const Vec4f& v, const Vec3f& d) { return v.x * d.x + v.y * d.y + v.z * d.z; }

// v / |v| by the engine's length rule; 0 (v unchanged) for a length of 0.
int NormalizeFrame(Vec3f& v) {
    const float length = FrameSqrt(v.LengthSq());
    if (!(length > 0.0f)) return 0;
    v.SetXYZ(v.x / length, v.y / length, v.z / length);
    return 1;
}

}  // namespace

namespace collisstate {

uint16_t SupportStamp() { return supportStamp; }
uint16_t PairStamp() { return pairStamp; }

}  // namespace collisstate

// Climbs to the neighbour with the largest dot product until none is greater; on a convex part
// that local maximum is the farthest vertex. With a dot of 1 at the start and neighbours at 3 and
// 5, it moves straight to the 5. Visited vertices can be skipped because bestDot already covers
// them.
int CollisPart::Support(const Vec4f* frameVertices, int start, const Vec3f& dir) const {
    if (++supportStamp == 0) {
        std::memset(supportVisited, 0, sizeof supportVisited);
        supportStamp = 1;
    }
    const uint16_t stamp = supportStamp;
    int current = start;
    supportVisited[current] = stamp;
    int best = current;
    float bestDot = Dot(frameVertices[current], dir);
    for (;;) {
        const CollisNeighbourRange& range = ranges[current];
        if (range.count <= 0) return current;
        for (int k = 0; k < range.count; ++k) {
            const int v = neighbours[range.first + k];
            if (supportVisited[v] == stamp) continue;
            supportVisited[v] = stamp;
            const float d = Dot(frameVertices[v], dir);
            if (d > bestDot) {
                bestDot = d;
                best = v;
            }
        }
        if (best == current) return current;
        current = best;
    }
}

// Searches for a direction d that separates the parts. Each d that fails yields a constraint w,
// the unit vector from a's farthest vertex along d to b's farthest vertex against d, and a
// separating direction may not point against any w. The answer is 1 when no direction is found to
// meet the constraints; bodies that just touch along d answer 0.
int ConvexIntersect(const CollisPart& a, const Vec4f* aVertices, const Matrix4f& aPlacement, const CollisPart& b,
                    const Vec4f* bVertices, const Matrix4f& bPlacement) {
    if (++pairStamp == 0) {
        std::memset(pairVisited, 0, sizeof pairVisited);
        pairStamp = 1;
    }
    const uint16_t stamp = pairStamp;

    Vec3f ta, tb, d;
    PlacementTranslation(aPlacement, ta);
    PlacementTranslation(bPlacement, tb);
    d.SetDiff(tb, ta);
    if (!NormalizeFrame(d)) d.SetXYZ(1.0f, 0.0f, 0.0f);

    int n = 0;
    int ia = 0, ib = 0;
    int previousA = -1, previousB = -1;
    bool revisit = false;
    Vec3f candidate{0.0f, 0.0f, 0.0f};
    for (;;) {
        Vec3f local, against;
        DirectionToFrame(aPlacement, d, local);
        // The last support vertices start the next climb, which is short when d has turned little.
        ia = a.Support(aVertices, ia, local);
        against.SetXYZ(-d.x, -d.y, -d.z);
        DirectionToFrame(bPlacement, against, local);
        ib = b.Support(bVertices, ib, local);
        // d was turned to agree with this pair's w, so if the pair is still the extreme one, d
        // separates the parts.
        if (ia == previousA && ib == previousB) return 0;

        Vec3f pa, pb, w;
        aPlacement.TransformPoint(Vec3f{aVertices[ia].x, aVertices[ia].y, aVertices[ia].z}, pa);
        bPlacement.TransformPoint(Vec3f{bVertices[ib].x, bVertices[ib].y, bVertices[ib].z}, pb);
        w.SetDiff(pb, pa);
        if (!NormalizeFrame(w)) return 0;
        const float s = w.Dot(d);
        if (s >= 0.0f) return 0;  // d separates the bodies

        uint16_t& pair = pairVisited[ia * kCollisMaxVertices + ib];
        // Reflection has led back to a known pair whose w is already stored. The search jumps to
        // the candidate instead, and gives up if that also leads to a known pair.
        if (pair == stamp) {
            if (revisit) return 0;
            revisit = true;
            d = candidate;
            previousA = ia;
            previousB = ib;
            continue;
        }
        pair = stamp;
        revisit = false;
        constraints[n++] = w;
        if (n == 1) {
            candidate = w;
        } else if (n == 2) {
            candidate.SetSum(constraints[0], constraints[1]);
            // Opposite constraints such as (1, 0, 0) and (-1, 0, 0) cancel out and leave no
            // direction strictly on the positive side of both.
            if (!NormalizeFrame(candidate)) return 1;
        } else if (!FindCandidateDirection(constraints, n, candidate)) {
            return 1;
        }
        // Reflect d in the plane across w.
        d.SetXYZ(d.x - 2.0f * s * w.x, d.y - 2.0f * s * w.y, d.z - 2.0f * s * w.z);
        NormalizeFrame(d);
        previousA = ia;
        previousB = ib;
    }
}

int FindCandidateDirection(const Vec3f* w, int n, Vec3f& candidate) {
    const Vec3f& newest = w[n - 1];
    // The old candidate already meets the earlier constraints, so it stays when the newest agrees.
    // Otherwise a new one is sought in the plane perpendicular to the newest, spanned by e1 and
    // e2.
    if (newest.Dot(candidate) >= 0.0f) return 1;
    const float x = newest.x, y = newest.y, z = newest.z;
    Vec3f e1, e2;
    // Choosing the larger of y and z keeps r above 0 for a unit vector.
    if (std::fabs(y) > std::fabs(z)) {
        const float r = FrameSqrt(x * x + y * y);
        e1.SetXYZ(-y / r, x / r, 0.0f);
        e2.SetXYZ(x * z / r, y * z / r, -r);
    } else {
        const float r = FrameSqrt(x * x + z * z);
        e1.SetXYZ(z / r, 0.0f, -x / r);
        e2.SetXYZ(x * y / r, -r, y * z / r);
    }
    const float tiny = 1e-7f;
    int first = -1;
    for (int i = 0; i < n - 1 && first < 0; ++i) {
        const float p = e2.Dot(w[i]), q = e1.Dot(w[i]);
        if (p * p + q * q >= tiny) first = i;
    }
    if (first < 0) return 0;
    float ap = e2.Dot(w[first]), aq = e1.Dot(w[first]);
    float bp = ap, bq = aq;
    for (int i = 0; i < n - 1; ++i) {
        const float p = e2.Dot(w[i]), q = e1.Dot(w[i]);
        if (p * p + q * q < tiny) {
            // Almost parallel to the newest: the same way adds no limit, the opposite way rules
            // out every direction.
            if (w[i].Dot(newest) <= 0.0f) return 0;
            continue;
        }
        // a and b are the edges of the wedge that holds the projections so far. Both values
        // negative means inside it; one negative moves an edge. From a = b = (1, 0), the
        // projection (0, 1) moves a, and then (-1, -1) makes neither negative, fails the dot test
        // and returns 0.
        const float c1 = ap * q - aq * p;
        const float c2 = bq * p - bp * q;
        if (c1 < 0.0f && c2 < 0.0f) continue;
        if (c1 < 0.0f) {
            bp = p;
            bq = q;
        } else if (c2 < 0.0f) {
            ap = p;
            aq = q;
        } else if (p * ap + q * aq <= 0.0f || p * bp + q * bq <= 0.0f) {
            return 0;
        }
    }
    const float aLength = FrameSqrt(ap * ap + aq * aq);
    const float bLength = FrameSqrt(bp * bp + bq * bq);
    // The bisector of a wedge narrower than a half turn is within 90 degrees of both edges, and so
    // of the projections between them.
    float mp = ap / aLength + bp / bLength;
    float mq = aq / aLength + bq / bLength;
    const float mLength = FrameSqrt(mp * mp + mq * mq);
    if (!(mLength > 0.0f)) return 0;
    mp /= mLength;
    mq /= mLength;
    Vec3f c;
    c.SetXYZ(mp * e2.x + mq * e1.x, mp * e2.y + mq * e1.y, mp * e2.z + mq * e1.z);
    if (!NormalizeFrame(c)) return 0;
    candidate = c;
    return 1;
}
