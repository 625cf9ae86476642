// Stage D of the flush: the sorted list from the farthest record to the
// nearest, faces as triangles and sprites as quads, one pass per visible
// layer of each record; cloud balls as fans; the specular of transparent
// faces deferred so that it is added after whatever is drawn over it.
#include "effects/CloudBalls.h"
#include "foundation/math/CachedAngle.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/TruncToInt.h"
#include "foundation/sys/CpuFeatures.h"
#include "land/LandState.h"
#include "render/flush/Flush.h"
#include "render/flush/OverlapGrid.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <algorithm>
#include <cmath>

namespace {

// The vertex call goes last because it takes the colour and texture coordinates current at that
// moment.
void Put(uint32_t colour, float u, float v, float x, float y, float z) {
    gl.Color4ubv(reinterpret_cast<const GLubyte*>(&colour));
    gl.TexCoord2f(u, v);
    gl.Vertex3f(x, y, z);
}

// The drawing state of the pass: the open primitive, the polygon offset and
// the layer applied last.
struct Pass {
    // Has a meaning only while opened is true; Close leaves the old value here.
    GLenum open = 0;
    bool opened = false;
    int offset = -1;
    bool haveLayer = false;
    // The applied layer is remembered by its values and not by its address, so equal layers of
    // different materials share one batch.
    const void* texture = nullptr;
    float frame = 0.0f;
    uint32_t flags = 0;
    bool secondary = false;
    int lighting = 1;
    // Overlap result of the record before, used in specular state 3.
    int previousResult = 0;

    // GL state must not change between Begin and End, so the methods below close the primitive
    // before they change any.
    void Close() {
        if (opened) gl.End();
        opened = false;
    }
    void Open(GLenum primitive) {
        // An open primitive of the same kind goes on, so neighbouring records with equal state are
        // sent in one Begin.
        if (opened && open == primitive) return;
        Close();
        gl.Begin(primitive);
        open = primitive;
        opened = true;
    }
    void Offset(int on) {
        if (on == offset) return;
        Close();
        RenderManager.glState.EnableOffset(on);
        offset = on;
    }
    void Layer(const MaterialLayer* layer) {
        // The colour and texture coordinate scales are not compared, because they are worked into
        // each vertex and need no state change.
        if (haveLayer && layer->texture == texture && layer->frame == frame && layer->texFlags == flags) return;
        Close();
        RenderManager.ApplyLayer(layer);
        haveLayer = true;
        texture = layer->texture;
        frame = layer->frame;
        flags = layer->texFlags;
    }
    // The pending specular faces drawn now (they change the layer state).
    void FlushPending() {
        if (RenderManager.pendingSpecular.count == 0) return;
        Close();
        RenderManager.FlushDepthEqualTriangles();
        // The specular pass replaced the texture flags, so the next layer must be applied even if
        // it equals the last one. The offset may have been switched too and is read back.
        haveLayer = false;
        offset = RenderManager.glState.offsetOn;
    }
};

// The corner offsets of a sprite: a square by the corner rule, a rectangle
// of its half sizes turned by its angle.
void Corners(const TSprite& s, float* xy) {
    if (s.halfWidth == s.halfHeight) {
        SpriteCorners(s.angle, s.halfWidth, xy);
        return;
    }
    // The wrap keeps the table index within 0..359. With half sizes 2 x 1 and an angle of 90,
    // corner (2, 1) becomes (-1, 2).
    const CachedAngle& a = DegreeTable[WrapInt(s.angle, 0, 359)];
    const float unit[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        const float x = unit[k][0] * s.halfWidth;
        const float y = unit[k][1] * s.halfHeight;
        xy[2 * k] = x * a.cosine - y * a.sine;
        xy[2 * k + 1] = x * a.sine + y * a.cosine;
    }
}

// Result of the overlap test of one record (specular state 3).
int OverlapResult(const TSortObject* record) {
    Vec3f points[4];
    int n = 0;
    if (record->Kind() == kSortKindFace) {
        const auto* face = static_cast<const TSortedFace4*>(record);
        for (int k = 0; k < 3; ++k) points[n++] = Vec3f{face->slot[k].x, face->slot[k].y, face->slot[k].z};
        // A vertex at or behind the eye has no usable projection. The record is treated as
        // covering too much: the grid is emptied and 2 makes the caller flush.
        for (int k = 0; k < 3; ++k) {
            if (points[k].z >= 0.0f) {
                OverlapGrid.Clear(0);
                return 2;
            }
        }
    } else {
        const auto* s = static_cast<const TSprite*>(record);
        if (s->cz >= 0.0f) {
            OverlapGrid.Clear(0);
            return 2;
        }
        float xy[8];
        Corners(*s, xy);
        for (int k = 0; k < 4; ++k) points[n++] = Vec3f{s->cx + xy[2 * k], s->cy + xy[2 * k + 1], s->cz};
    }
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < n; ++k) {
        Vec3f cell;
        OverlapGrid.ProjectToGrid(points[k], cell);
        lo[0] = std::min(lo[0], cell.x);
        lo[1] = std::min(lo[1], cell.y);
        hi[0] = std::max(hi[0], cell.x);
        hi[1] = std::max(hi[1], cell.y);
    }
    // The box widened by half a cell; a side past the ints (a vertex just in
    // front of the eye) is held at their ends and still reaches the grid's edge.
    auto cell = [](float x) { return TruncToIntClamped(std::floor(x)); };
    // Bounds of 10.2 and 12.4 become cells 9 to 12, so records that nearly touch count as
    // overlapping.
    return OverlapGrid.AddRect(cell(lo[0] - 0.5f), cell(lo[1] - 0.5f), cell(hi[0] + 0.5f), cell(hi[1] + 0.5f));
}

void DrawFace(Pass& pass, const TSortedFace4& face, const MaterialLayer* layer) {
    const uint32_t a = face.fogColour >> 24;
    uint32_t second = 0;
    // Fog is added through the secondary colour from an alpha of 5 on; below that nothing is
    // added.
    if (pass.secondary && a >= 5) second = PremultipliedFog(face.fogColour, a);
    const float* s = layer->texCoordScale;
    for (int k = 0; k < 3; ++k) {
        const TSortedVertex& v = face.slot[k];
        // With the secondary colour, fog is a blend in two parts: the vertex keeps 255 - a of its
        // colour and the fog's share is added after texturing.
        uint32_t colour = pass.secondary ? ScaleRGB(v.colour, 255 - a) : v.colour;
        colour = ModulateColour(colour, layer->colorScale);
        // In state 1 the specular goes straight into the vertex colour. In states 2 and 3 it is
        // left out here and queued by DrawSortedList.
        if (pass.lighting == 1 && IsSignificant(v.secondary)) colour = AddColorsSat(colour, v.secondary & 0xFFFFFFu);
        if (pass.secondary) SecondaryColour(second);
        // The layer's scale array holds the u and v offsets first and then the two factors.
        Put(colour, v.u * s[2] + s[0], v.v * s[3] + s[1], v.x, v.y, v.z);
    }
}

// The fog of a sprite record, written into its colour words once.
void FogSprite(Pass& pass, TSprite& s) {
    const uint32_t a = s.fogColour >> 24;
    const uint32_t sub = s.SubKind();
    // Sub-kind 0 has one colour for the whole sprite, 1 has one per corner, and the others add a
    // fifth for the centre.
    const int words = sub == 0 ? 1 : (sub == 1 ? 4 : 5);
    uint32_t* colour[5] = {&s.colour, &s.colour2, &s.corners[0], &s.corners[1], &s.corners[2]};
    if (a <= 4) return;
    if (pass.secondary) {
        for (int k = 0; k < words; ++k) *colour[k] = ScaleRGB(*colour[k], 255 - a);
    } else {
        // Without a secondary colour the sprite fades out instead: a = 100 leaves 105 and a = 170
        // leaves 0. From 171 on the unsigned subtraction would wrap, hence the test.
        const uint32_t k = a < 171 ? 255 - 3 * a / 2 : 0;
        for (int w = 0; w < words; ++w) *colour[w] = ScaleAlpha(*colour[w], k);
    }
}

void DrawSprite(Pass& pass, const TSprite& s, const MaterialLayer* layer) {
    const float h = s.halfWidth;
    const float d = FastSqrt(s.cx * s.cx + s.cy * s.cy + s.cz * s.cz);
    // The sprite's near edge is compared with three quarters of the layer's range. With a range of
    // 400 and h = 10, a sprite at 315 is skipped (305 > 300) and one at 305 is drawn. An edge
    // within 0.75 of the eye is kept whatever the range.
    if (d - h > 0.75f * layer->visibleDistanceFar && d - h > 0.75f) return;
    const uint32_t a = s.fogColour >> 24;
    // Set to zero for unfogged sprites as well, or the fog of the sprite before would stay
    // current.
    if (pass.secondary) SecondaryColour(a > 4 ? PremultipliedFog(s.fogColour, a) : 0u);
    float xy[8];
    Corners(s, xy);
    const uint32_t sub = s.SubKind();
    const uint32_t words[5] = {s.colour, s.colour2, s.corners[0], s.corners[1], s.corners[2]};
    uint32_t colour[5];
    if (sub == 0) {
        uint32_t c = ModulateColour(s.colour, layer->colorScale);
        // In sub-kind 0 colour2 is a colour to add, not a corner. Adding it after the modulation
        // keeps the layer's scale from dimming it.
        if (s.colour2 >= 5) c = AddColorsSat(c, s.colour2);
        for (uint32_t& k : colour) k = c;
    } else {
        for (int k = 0; k < 5; ++k) colour[k] = ModulateColour(words[k], layer->colorScale);
    }
    // Square sprites lean their right-hand corners a little in depth, so
    // that equal sprites do not fight.
    float lean = 0.0f;
    if (s.halfWidth == s.halfHeight) {
        const float f = 31.0f * h;
        // The fraction of 31 h picks a lean between -0.05 h and 0.05 h. For h = 0.25 it is 0.75,
        // which gives 0.025 x 0.25 = 0.00625.
        lean = (std::fabs(f - std::floor(f)) * 0.1f - 0.05f) * h;
    }
    static const int kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float u[4], v[4], z[4];
    for (int k = 0; k < 4; ++k) {
        SpriteCornerUV(layer, s.phaseU, s.phaseV, kUV[k][0], kUV[k][1], &u[k], &v[k]);
        z[k] = s.cz + (kUV[k][0] == 1 ? lean : 0.0f);
    }
    // A sprite with its own centre colour is drawn as two quads that share the centre, (centre, 0,
    // 1, 2) and (centre, 2, 3, 0), so it fits in the open GL_QUADS batch.
    if (sub >= 2) {
        float cu, cv;
        SpriteCornerUV(layer, s.phaseU, s.phaseV, 0, 0, &cu, &cv);
        float u1, v1;
        SpriteCornerUV(layer, s.phaseU, s.phaseV, 1, 1, &u1, &v1);
        cu = (cu + u1) * 0.5f;
        cv = (cv + v1) * 0.5f;
        const int quads[2][3] = {{0, 1, 2}, {2, 3, 0}};
        for (const auto& q : quads) {
            Put(colour[4], cu, cv, s.cx, s.cy, s.cz);
            for (int k : q) Put(colour[k], u[k], v[k], s.cx + xy[2 * k], s.cy + xy[2 * k + 1], z[k]);
        }
        return;
    }
    for (int k = 0; k < 4; ++k) Put(colour[k], u[k], v[k], s.cx + xy[2 * k], s.cy + xy[2 * k + 1], z[k]);
}

// ---- Cloud balls ----

const float kBallPositions[5][3] = {{0, 0, 1}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
const float kBallNormals[5][3] = {
    {0, 0, -1}, {-0.7071f, 0.7071f, 0}, {0.7071f, 0.7071f, 0}, {0.7071f, -0.7071f, 0}, {-0.7071f, -0.7071f, 0}};
// Weights of the light from behind: it brightens the four rim vertices and leaves the centre
// alone.
const float kBallWeights[5] = {0.0f, 0.8f, 0.8f, 0.8f, 0.8f};

uint8_t ChannelByte(float value) {
    if (CpuFeatures & kCpuSse2) {
        // Rounds to the nearest integer and then clamps, so sums of several lights above 1 end at
        // 255.
        const float scaled = std::nearbyint(value * 255.0f);
        return static_cast<uint8_t>(scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled));
    }
    return ColorToByte(value);
}

void DrawCloudBall(Pass& pass, const TSprite& s) {
    const CloudBallSet* set = CurrentCloudBalls;
    if (!set) return;
    // For a cloud ball the colour field is the ball's number in the set, not a colour.
    const uint32_t ball = s.colour;
    // The angle field packs two values, the entry above bit 10 and the degrees below: 2138 is
    // entry 2 at 90 degrees. Both numbers are checked before they index the set.
    const int entryNumber = s.angle >> 10;
    if (ball >= static_cast<uint32_t>(set->ballCount) || entryNumber < 0 || entryNumber >= set->entryCount) return;
    const CloudRenderEntry& entry = set->entries[entryNumber];
    const float D = set->visibleDistance;
    const float h = s.halfWidth;
    const float e = FastSqrt(s.cx * s.cx + s.cy * s.cy + s.cz * s.cz) - h;
    if (e > D) return;
    uint32_t alpha = 255;
    // Opacity falls to zero as the near edge e reaches D, and larger balls stay solid further out.
    // With D = 1000 and h = 100 the ball is opaque up to e of about 118, with h = 200 up to about
    // 559.
    const float x = h * 0.011333333f * (D - e);
    if (x < D) alpha = ColorToByte(x / D);

    // The extra 90 degrees turns sine into cosine and cosine into minus sine, so the sums below
    // are a plain rotation by the stored angle.
    const CachedAngle& turn = DegreeTable[WrapInt((s.angle & 1023) + 90, 0, 359)];
    const float sn = turn.sine, cs = turn.cosine;
    float pos[5][3], nrm[5][3];
    for (int i = 0; i < 5; ++i) {
        const float* p = kBallPositions[i];
        const float* n = kBallNormals[i];
        pos[i][0] = p[0] * sn + p[1] * cs;
        pos[i][1] = p[1] * sn - p[0] * cs;
        pos[i][2] = p[2];
        nrm[i][0] = n[0] * sn + n[1] * cs;
        nrm[i][1] = n[1] * sn - n[0] * cs;
        nrm[i][2] = n[2];
    }
    const Vec3f tv{entry.sun[0], entry.sun[1], entry.sun[2]};
    const float g = SunState.toSun.Dot(set->balls[ball].direction);
    const float s1 = 0.3f * g + 1.0f;
    const float s2 = 0.7f * g + 1.0f;
    // Counts only when the sun's z in the entry is below -0.2. At z = -1 with s1 = s2 = 1, k is
    // 0.8 x 0.8 x 3 = 1.92, so the rim reaches 1.92 x 0.8 x 0.4 + 0.1 = 0.71 while the centre
    // stays at 0.1.
    const float zt = std::max(0.0f, -tv.z - 0.2f);
    const float k = s2 * zt * zt * 3.0f;
    float rgb[5][3];
    for (int i = 0; i < 5; ++i) {
        const float w = std::max(0.0f, nrm[i][0] * tv.x + nrm[i][1] * tv.y - nrm[i][2] * tv.z);
        const float level = std::min(1.0f, (k * kBallWeights[i] * 0.4f + w * 0.55f + 0.1f) * s1);
        SunAmbientColor(rgb[i], level);
    }
    const Vec3f centre{s.cx, s.cy, s.cz};
    for (int l = 0; l < entry.lightCount && l < CloudRenderEntry::kLights; ++l) {
        Vec3f to;
        to.SetDiff(Vec3f{entry.lightPositions[l][0], entry.lightPositions[l][1], entry.lightPositions[l][2]}, centre);
        const float d = FastSqrt(to.LengthSq());
        const float range = entry.lightRanges[l];
        // A light fades linearly to nothing at five times its range: 0.3 of its intensity at the
        // centre, 0.15 at 2.5 ranges.
        const float f = std::max(0.0f, (5.0f * range - d) / (5.0f * range) * 0.3f * entry.lightIntensities[l]);
        // A light exactly at the centre keeps a zero direction and contributes through the
        // constant 0.1 alone.
        if (d > 0.0f) to.Scale(1.0f / d, to);
        const float* m = entry.frame;
        const float gx = m[0] * to.x + m[1] * to.y + m[2] * to.z;
        const float gy = m[3] * to.x + m[4] * to.y + m[5] * to.z;
        const float gz = m[6] * to.x + m[7] * to.y + m[8] * to.z;
        const float zl = std::max(0.0f, -gz - 0.2f);
        for (int i = 0; i < 5; ++i) {
            const float lit = std::max(0.0f, nrm[i][0] * gx + nrm[i][1] * gy - nrm[i][2] * gz);
            const float amount =
                std::min(1.0f, (zl * zl * kBallWeights[i] * 3.0f * 0.3f + lit * 0.55f + 0.1f) * f * 1.5f);
            for (int c = 0; c < 3; ++c) rgb[i][c] += entry.lightColours[l][c] * amount;
        }
    }
    const int landPass = LandRenderPass();
    // A quarter of the light in the landscape's passes from 2 on, an eighth in pass 3 alone.
    const float dim = landPass == 3 ? 0.125f : (landPass >= 2 ? 0.25f : 1.0f);
    const uint32_t a = s.fogColour >> 24;
    uint32_t second = 0;
    uint32_t colour[5];
    for (int i = 0; i < 5; ++i) {
        uint32_t c = alpha << 24;
        for (int ch = 0; ch < 3; ++ch) c |= uint32_t{ChannelByte(rgb[i][ch] * dim)} << (8 * ch);
        if (a > 4) {
            if (pass.secondary) {
                c = ScaleRGB(c, 255 - a);
                // The added fog is cut by the same share as the light, so a = 200 becomes 50 from
                // pass 2 on and 25 in pass 3.
                const uint32_t fogAmount = landPass == 3 ? a / 8 : (landPass >= 2 ? a / 4 : a);
                second = ScaleBytes(s.fogColour, fogAmount) & 0xFFFFFFu;
            } else {
                c = ScaleAlpha(c, a < 171 ? 255 - 3 * a / 2 : 0);
            }
        }
        colour[i] = c;
    }
    // The batch must end before the fan begins, and each ball needs a fan of its own.
    pass.Close();
    if (pass.secondary) SecondaryColour(second);
    gl.Begin(GL_TRIANGLE_FAN);
    // Starts at the centre and repeats vertex 1 to close the ring.
    static const int kFan[6] = {0, 1, 2, 3, 4, 1};
    for (int i : kFan) {
        // Texture coordinates come from the unturned positions, so the picture turns with the
        // ball. The halved z makes the centre bulge by h / 2.
        Put(colour[i], (kBallPositions[i][0] + 1.0f) * 0.5f, (kBallPositions[i][1] + 1.0f) * 0.5f,
            s.cx + pos[i][0] * h, s.cy + pos[i][1] * h, s.cz + pos[i][2] * h * 0.5f);
    }
    gl.End();
}

}  // namespace

int DrawSortedList() {
    TRenderManager& rm = RenderManager;
    Pass pass;
    pass.lighting = SliderState(rm.sliderSpecular, 1);
    // Marks left from the previous list would report overlaps that do not exist in this one.
    if (pass.lighting == 3) OverlapGrid.Clear(0);
    // ProjectToGrid reads this matrix, so it is fetched before the first overlap test.
    gl.GetFloatv(GL_PROJECTION_MATRIX, rm.projection.m);
    rm.glState.EnableFog(0);
    pass.secondary = (RenderFlags & kRfSecondaryColorExt) != 0;
    if (pass.secondary) {
        gl.Enable(GL_COLOR_SUM_EXT);
        SecondaryColour(0u);
    }
    // Starting from the real offset state lets the first record skip a needless switch.
    pass.offset = rm.glState.offsetOn;
    rm.pendingSpecular.count = 0;
    const bool deferred = pass.lighting == 2 || pass.lighting == 3;

    int drawn = 0;
    for (int i = 0; i < rm.sortPairs.count; ++i) {
        TSortObject* record = rm.sortedList[rm.sortPairs[i].value];
        TMaterial* m = record->material;
        const uint32_t kind = record->Kind();
        if (!m || (kind != kSortKindFace && kind != kSortKindSprite)) continue;
        bool projected = false;
        if (pass.lighting == 3 && rm.pendingSpecular.count > 0) {
            const int result = OverlapResult(record);
            // The flush comes before the record is drawn, so the waiting specular ends up beneath
            // it. A record that gave 2 has no cells marked, so the one after it flushes whatever
            // its own result.
            if (result == 1 || result == 2 || pass.previousResult == 2) pass.FlushPending();
            pass.previousResult = result;
            projected = true;
        }
        // State 2 does without the grid: any sprite flushes first, while runs of faces keep
        // collecting.
        if (pass.lighting == 2 && kind == kSortKindSprite) pass.FlushPending();
        pass.Offset((m->flags & tfDepthOffset) ? 1 : 0);
        const uint32_t layers = record->Layers();
        const bool cloud = kind == kSortKindSprite && (m->flags & tfSpriteLight);
        // This changes the record itself, so it stands outside the layer loop; inside, the fog
        // would be applied once more for each layer.
        if (kind == kSortKindSprite && !cloud) FogSprite(pass, *static_cast<TSprite*>(record));
        for (int l = 0; l < TMaterial::kLayers; ++l) {
            const MaterialLayer* layer = m->layers[l];
            // Bit l of the mask stands for layer l, so a mask of 5 draws layers 0 and 2.
            if (!(layers & (1u << l)) || !layer) continue;
            pass.Layer(layer);
            if (kind == kSortKindFace) {
                pass.Open(GL_TRIANGLES);
                DrawFace(pass, *static_cast<TSortedFace4*>(record), layer);
            } else if (cloud) {
                DrawCloudBall(pass, *static_cast<TSprite*>(record));
            } else {
                pass.Open(GL_QUADS);
                DrawSprite(pass, *static_cast<TSprite*>(record), layer);
            }
        }
        if (kind == kSortKindFace && deferred) {
            const auto* face = static_cast<const TSortedFace4*>(record);
            const uint32_t specular = face->slot[0].secondary | face->slot[1].secondary | face->slot[2].secondary;
            // A full queue drops the highlight of further faces, while the faces themselves are
            // already drawn.
            if (IsSignificant(specular) && rm.pendingSpecular.count < rm.pendingSpecular.capacity) {
                // The queue stores the index in sortedFaces, so a face record has to be an element
                // of that array.
                rm.pendingSpecular.data[rm.pendingSpecular.count++] = static_cast<int32_t>(face - rm.sortedFaces.data);
                // A face whose specular waits is marked too, so that what is
                // drawn over it later finds it in the grid.
                if (pass.lighting == 3 && !projected) pass.previousResult = OverlapResult(record);
            }
        }
        ++drawn;
    }
    pass.Close();
    rm.glState.EnableOffset(0);
    // Draws the specular that no later record forced out. The primitive must be closed by now,
    // since this begins its own.
    rm.FlushDepthEqualTriangles();
    if (pass.secondary) gl.Disable(GL_COLOR_SUM_EXT);
    return drawn;
}

// Draws the queued faces a second time with their specular alone, untextured and added to the
// frame. It must be called outside Begin and End, and it leaves its flags and offset applied, so
// callers have to set up their state again.
void TRenderManager::FlushDepthEqualTriangles() {
    if (pendingSpecular.count == 0) return;
    SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~tfTestA) | tfNoTexture | tfNoWriteZ | tfTestZEqual |
                tfTestZ | tfBlendAdd | tfBlend);
    int offset = glState.offsetOn;
    bool open = false;
    for (int i = 0; i < pendingSpecular.count; ++i) {
        const TSortedFace4& face = sortedFaces.data[pendingSpecular[i]];
        // The offset has to match the face's first drawing, or its depth would differ and the
        // equal-depth test would reject it.
        const int want = (face.material && (face.material->flags & tfDepthOffset)) ? 1 : 0;
        if (want != offset) {
            if (open) gl.End();
            open = false;
            glState.EnableOffset(want);
            offset = want;
        }
        if (!open) {
            gl.Begin(GL_TRIANGLES);
            open = true;
        }
        for (int k = 0; k < 3; ++k) {
            const TSortedVertex& v = face.slot[k];
            // The low byte of the packed colour is red, then green and blue.
            gl.Color4ub(static_cast<GLubyte>(v.secondary), static_cast<GLubyte>(v.secondary >> 8),
                        static_cast<GLubyte>(v.secondary >> 16), 255);
            gl.Vertex3f(v.x, v.y, v.z);
        }
    }
    if (open) gl.End();
    // Emptied here so that the next flush does not add the same highlights twice.
    pendingSpecular.count = 0;
}
