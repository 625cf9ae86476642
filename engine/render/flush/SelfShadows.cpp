// Self-shadowing of smoke: every sprite of the sorted list that can cast
// (not a light, not additive, dense enough) is a sphere of its half width; a
// sprite's four corners are lit by how much of each sphere their ray to the
// sun crosses. Candidates are visited in depth order through bounding spheres
// of runs of 64, 16 and 4, so that far-off groups are skipped whole.
//
// The corners of one candidate run in the four lanes of a vector: SseVec4
// with SSE, the same steps lane by lane otherwise.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/SseVec4.h"
#include "foundation/sys/CpuFeatures.h"
#include "render/flush/Flush.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

SelfShadowCounts SelfShadowStats{};
int32_t SelfShadowPlain = 0;

namespace {

struct alignas(16) Sphere {
    float x, y, z, r;
};

struct Candidate {
    TSprite* sprite;
    Sphere sphere;
    float weight;  // per unit of length inside the sphere
};

// Lane-by-lane twin of SseVec4.
struct PlainVec4 {
    float lane[4];
    static void Set(PlainVec4* o, float a, float b, float c, float d) {
        o->lane[0] = d;
        o->lane[1] = c;
        o->lane[2] = b;
        o->lane[3] = a;
    }
    template <class F>
    static void Each(PlainVec4* o, const PlainVec4* a, const PlainVec4* b, F f) {
        for (int i = 0; i < 4; ++i) o->lane[i] = f(a->lane[i], b->lane[i]);
    }
    static float Bits(bool on) {
        const uint32_t bits = on ? 0xFFFFFFFFu : 0u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    static void And(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        for (int i = 0; i < 4; ++i) {
            uint32_t x, y;
            std::memcpy(&x, &a->lane[i], 4);
            std::memcpy(&y, &b->lane[i], 4);
            x &= y;
            std::memcpy(&o->lane[i], &x, 4);
        }
    }
    static void Add(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        Each(o, a, b, [](float x, float y) { return x + y; });
    }
    static void Sub(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        Each(o, a, b, [](float x, float y) { return x - y; });
    }
    static void Mul(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        Each(o, a, b, [](float x, float y) { return x * y; });
    }
    static void MulEq(PlainVec4* a, const PlainVec4* b) { Mul(a, a, b); }
    static void Sqrt(PlainVec4* o, const PlainVec4* a) {
        for (int i = 0; i < 4; ++i) o->lane[i] = std::sqrt(a->lane[i]);
    }
    static void CmpLE(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        Each(o, a, b, [](float x, float y) { return Bits(x <= y); });
    }
    static void CmpGE(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        Each(o, a, b, [](float x, float y) { return Bits(x >= y); });
    }
    static void Max(PlainVec4* o, const PlainVec4* a, const PlainVec4* b) {
        Each(o, a, b, [](float x, float y) { return x > y ? x : y; });
    }
};

template <class V>
bool AnyLane(const V& mask) {
    uint32_t bits[4];
    std::memcpy(bits, mask.lane, sizeof bits);
    return (bits[0] | bits[1] | bits[2] | bits[3]) != 0;
}

template <class V>
void Splat(V* out, float x) {
    V::Set(out, x, x, x, x);
}

// The four corners of one candidate and their light factors.
template <class V>
struct Corners {
    V x, y, z;
    V factor;
};

// Offsets from a sphere's centre to the corners, the part along the light
// (t) and the squared length (vv).
template <class V>
void Relate(const Corners<V>& c, const Sphere& s, const V& Lx, const V& Ly, const V& Lz, V* t, V* vv) {
    V px, py, pz, vx, vy, vz, a, b;
    Splat(&px, s.x);
    Splat(&py, s.y);
    Splat(&pz, s.z);
    V::Sub(&vx, &c.x, &px);
    V::Sub(&vy, &c.y, &py);
    V::Sub(&vz, &c.z, &pz);
    V::Mul(t, &vx, &Lx);
    V::Mul(&a, &vy, &Ly);
    V::Add(t, t, &a);
    V::Mul(&a, &vz, &Lz);
    V::Add(t, t, &a);
    V::Mul(vv, &vx, &vx);
    V::Mul(&a, &vy, &vy);
    V::Add(vv, vv, &a);
    V::Mul(&b, &vz, &vz);
    V::Add(vv, vv, &b);
}

template <class V>
bool Holds(const Corners<V>& c, const Sphere& s, const V& Lx, const V& Ly, const V& Lz) {
    V t, vv, r2, mask;
    Relate(c, s, Lx, Ly, Lz, &t, &vv);
    Splat(&r2, s.r * s.r);
    V::CmpLE(&mask, &vv, &r2);
    return AnyLane(mask);
}

// factor x= (1 - l x weight) where 'use' is set (all lanes when null).
template <class V>
void Darken(Corners<V>& c, const V& l, float weight, const V* use) {
    V w, one, k;
    Splat(&w, weight);
    Splat(&one, 1.0f);
    V::Mul(&k, &l, &w);
    V::Sub(&k, &one, &k);
    if (use) {
        V::Sub(&k, &k, &one);
        V::And(&k, &k, use);
        V::Add(&k, &k, &one);
    }
    V::MulEq(&c.factor, &k);
}

// The chord of each corner's sun ray through a sphere.
template <class V>
void Chord(const Corners<V>& c, const Sphere& s, const V& Lx, const V& Ly, const V& Lz, V* l, V* valid) {
    V t, vv, r2, d, zero, root, a, b, minusT;
    Relate(c, s, Lx, Ly, Lz, &t, &vv);
    Splat(&r2, s.r * s.r);
    V::Mul(&d, &t, &t);
    V::Sub(&d, &d, &vv);
    V::Add(&d, &d, &r2);
    Splat(&zero, 0.0f);
    V::CmpGE(valid, &d, &zero);
    V::Max(&d, &d, &zero);
    V::Sqrt(&root, &d);
    V::Sub(&a, &root, &t);            // sqrt(d) - t
    Splat(&minusT, 0.0f);
    V::Sub(&minusT, &minusT, &t);
    V::Sub(&b, &minusT, &root);       // -sqrt(d) - t
    V::Max(&a, &a, &zero);
    V::Max(&b, &b, &zero);
    V::Sub(l, &a, &b);
}

template <class V>
void Trace(const std::vector<Candidate>& all, size_t self, const std::vector<Sphere>* groups, const Vec3f& L,
           float* factorsOut) {
    const Candidate& S = all[self];
    const TSprite& s = *S.sprite;
    float offsets[8];
    SpriteCorners(s.angle, s.halfWidth, offsets);
    Corners<V> c;
    V::Set(&c.x, s.cx + offsets[6], s.cx + offsets[4], s.cx + offsets[2], s.cx + offsets[0]);
    V::Set(&c.y, s.cy + offsets[7], s.cy + offsets[5], s.cy + offsets[3], s.cy + offsets[1]);
    Splat(&c.z, s.cz);
    Splat(&c.factor, 1.0f);
    V Lx, Ly, Lz;
    Splat(&Lx, L.x);
    Splat(&Ly, L.y);
    Splat(&Lz, L.z);

    // Its own sphere: the chord of a corner facing away from the sun.
    {
        V t, vv, r2, d, l, zero, use;
        Relate(c, S.sphere, Lx, Ly, Lz, &t, &vv);
        Splat(&r2, S.sphere.r * S.sphere.r);
        V::Mul(&d, &t, &t);
        V::Sub(&d, &d, &vv);
        V::Add(&d, &d, &r2);
        V::Sqrt(&l, &d);
        V::Sub(&l, &l, &t);
        Splat(&zero, 0.0f);
        V::CmpGE(&use, &l, &zero);  // false for a negative root as well
        Darken(c, l, S.weight, &use);
    }

    const size_t n = all.size();
    for (size_t g64 = 0; g64 * 64 < n; ++g64) {
        ++SelfShadowStats.groupTests;
        if (!Holds(c, groups[0][g64], Lx, Ly, Lz)) continue;
        for (size_t g16 = g64 * 4; g16 < g64 * 4 + 4 && g16 * 16 < n; ++g16) {
            ++SelfShadowStats.groupTests;
            if (!Holds(c, groups[1][g16], Lx, Ly, Lz)) continue;
            for (size_t g4 = g16 * 4; g4 < g16 * 4 + 4 && g4 * 4 < n; ++g4) {
                ++SelfShadowStats.groupTests;
                if (!Holds(c, groups[2][g4], Lx, Ly, Lz)) continue;
                for (size_t i = g4 * 4; i < g4 * 4 + 4 && i < n; ++i) {
                    if (i == self) continue;
                    ++SelfShadowStats.candidateTests;
                    if (!Holds(c, all[i].sphere, Lx, Ly, Lz)) continue;
                    V l, valid;
                    Chord(c, all[i].sphere, Lx, Ly, Lz, &l, &valid);
                    V::And(&l, &l, &valid);
                    Darken(c, l, all[i].weight, static_cast<const V*>(nullptr));
                    ++SelfShadowStats.applied;
                }
            }
        }
        const float* f = c.factor.lane;
        if (f[0] < 0.01f && f[1] < 0.01f && f[2] < 0.01f && f[3] < 0.01f) break;
    }
    for (int k = 0; k < 4; ++k) factorsOut[k] = c.factor.lane[k];
}

// The bounding sphere of a run: the box of its members' spheres, its centre
// and half its diagonal. In doubles, so that a box reaching past the floats
// still has a centre (its radius may become infinite: it holds everything).
Sphere Bound(const std::vector<Candidate>& all, size_t first, size_t count) {
    if (count == 1) return all[first].sphere;
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (size_t i = first; i < first + count; ++i) {
        const Sphere& s = all[i].sphere;
        const double c[3] = {s.x, s.y, s.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], c[k] - s.r);
            hi[k] = std::max(hi[k], c[k] + s.r);
        }
    }
    const double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    return Sphere{static_cast<float>((lo[0] + hi[0]) * 0.5), static_cast<float>((lo[1] + hi[1]) * 0.5),
                  static_cast<float>((lo[2] + hi[2]) * 0.5),
                  static_cast<float>(0.5 * std::sqrt(dx * dx + dy * dy + dz * dz))};
}

uint32_t CornerColour(uint32_t base, float factor) {
    const uint32_t k = std::min(2u * ColorToByte((factor + 0.25f) * 0.5f), 512u);
    uint32_t out = base & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (((base >> shift) & 0xFFu) * k) >> 8;
        out |= (c > 255 ? 255u : c) << shift;
    }
    return out;
}

}  // namespace

void SpriteSelfShadows(const Vec3f& L) {
    TRenderManager& rm = RenderManager;
    SelfShadowStats = SelfShadowCounts{};
    std::vector<Candidate> all;
    TArray<FloatKeyPair>& keys = rm.selfShadowPairs;
    keys.count = 0;
    std::vector<Candidate> found;
    for (int i = 0; i < rm.sortedList.count; ++i) {
        TSortObject* record = rm.sortedList[i];
        if (record->Kind() != kSortKindSprite || !record->material) continue;
        const TMaterial* m = record->material;
        const MaterialLayer* layer = m->layers[0];
        if ((m->flags & tfSpriteLight) || !layer) continue;
        if ((layer->texFlags & (tfBlend | tfBlendAdd)) == (tfBlend | tfBlendAdd)) continue;
        auto* s = static_cast<TSprite*>(record);
        const float weight = static_cast<float>(layer->colorScale >> 24) * static_cast<float>(s->colour >> 24) *
                             6.15148e-6f;
        if (weight < 0.01f || s->halfWidth <= 0.0f || keys.count >= keys.capacity) continue;
        // A place or size that is not a finite number has no sphere: it
        // would leave the runs it falls in without one.
        if (!std::isfinite(s->cx) || !std::isfinite(s->cy) || !std::isfinite(s->cz) || !std::isfinite(s->halfWidth))
            continue;
        found.push_back(Candidate{s, Sphere{s->cx, s->cy, s->cz, s->halfWidth}, weight / (2.0f * s->halfWidth)});
        keys.data[keys.count++] = FloatKeyPair{s->cz, static_cast<int32_t>(found.size() - 1)};
    }
    SortFloatKeyPairs(keys.data, keys.count);
    all.reserve(found.size());
    for (int i = 0; i < keys.count; ++i) all.push_back(found[static_cast<size_t>(keys[i].value)]);
    SelfShadowStats.candidates = static_cast<int32_t>(all.size());

    std::vector<Sphere> groups[3];
    const size_t sizes[3] = {64, 16, 4};
    for (int g = 0; g < 3; ++g) {
        for (size_t first = 0; first < all.size(); first += sizes[g]) {
            groups[g].push_back(Bound(all, first, std::min(sizes[g], all.size() - first)));
        }
    }
    const bool sse = (CpuFeatures & kCpuSse) && !SelfShadowPlain;
    for (size_t i = 0; i < all.size(); ++i) {
        float factor[4];
        if (sse) {
            Trace<SseVec4>(all, i, groups, L, factor);
        } else {
            Trace<PlainVec4>(all, i, groups, L, factor);
        }
        TSprite& s = *all[i].sprite;
        uint32_t base = s.colour;
        if ((base & 0xFFFFFFu) == 0 && base == 0) {
            base = 0x2F2F2Fu;
        } else {
            base = (base & 0xFF000000u) | (AddColorsSat(base & 0xFFFFFFu, 0x2F2F2Fu) & 0xFFFFFFu);
        }
        s.colour = CornerColour(base, factor[0]);
        s.colour2 = CornerColour(base, factor[1]);
        s.corners[0] = CornerColour(base, factor[2]);
        s.corners[1] = CornerColour(base, factor[3]);
        s.kind = (s.kind & ~kSortSubKindMask) | (1u << kSortSubKindShift);
    }
    if (rm.frameCounter % 64 == 0) {
        ErrWarning("Total %i,  Traced %i, Check %i, Ints %i %i %i %i,", rm.sortedList.count,
                   SelfShadowStats.candidates, SelfShadowStats.groupTests, SelfShadowStats.candidateTests,
                   SelfShadowStats.applied, 0, 0);
    }
}
