/*
 * Draws animated fire into a small pixel buffer and uploads it as a texture. SubType picks the
 * picture: 0 bends rising flames into a disc and scatters copies of it along a path, 1 shows the
 * flames flat, 2 draws particles. Load sets up the base class, then runs warm-up steps through
 * Update and Generate; afterwards Update takes its time step from the clock. The work buffer,
 * output, seed row and sprite positions are shared by the textures of this class, so a picture
 * must be uploaded before another texture generates its own.
 */
#include "texture/materials/FireAni1.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/CachedAngle.h"
#include "foundation/sys/EngineTime.h"
#include "platform/CrtRand.h"
#include "texture/pixels/PixelOps.h"

#include <cmath>
#include <cstring>

TPixelBuffer FireWorkBuffer;
TPixelBuffer FireOutput;
TPixelBuffer FireParticleView;
// The flames' bottom row, kept from one call of FireRows to the next so that the fire changes
// gradually.
uint8_t FireSeedRow[128];
float FireDt = 0.0f;
// Places on the path, as indices into FireSpritePath. They are floats in 0..1024; exactly 1024 can
// occur, and the modulo in FireSprites reads it as point 0.
float FireSpritePos[1024];
float FireSpritePath[1024][3];

// For each kind of sprite, the two path coordinates used as x and y, and the direction of travel.
// The last six repeat the first six, running the other way.
const FireSpriteAxis FireSpriteAxes[12] = {
    {0, 1, -1.0f}, {1, 0, -1.0f}, {0, 2, -1.0f}, {2, 0, -1.0f}, {1, 2, -1.0f}, {2, 1, -1.0f},
    {0, 1, 1.0f},  {1, 0, 1.0f},  {0, 2, 1.0f},  {2, 0, 1.0f},  {1, 2, 1.0f},  {2, 1, 1.0f},
};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFireSide = 128;
constexpr int kFireBytes = kFireSide * kFireSide;
constexpr int kDiscSide = 32;

CppClassRec fireRec("TFireAni1");

class TFireAni1Link : public FObjLink {
public:
    TFireAni1Link() : FObjLink(&fireRec, nullptr) {}
    FObj* Create(const char*) override { return new TFireAni1; }
};

TFireAni1Link fireLink;

// The shared buffers and tables, made when the library loads and freed when
// it unloads.
struct FireState {
    // The buffers are defined earlier in this file, so they are constructed before this object and
    // destroyed after it.
    FireState() {
        FireWorkBuffer.Init(kFireSide, kFireSide, nullptr);
        FireOutput.Init(kFireSide, kFireSide, nullptr);
        std::memset(FireWorkBuffer.data, 0, kFireBytes);
        std::memset(FireOutput.data, 0, kFireBytes);
        // A knot around the vertical axis: 19 turns in the plane while the
        // radius and the height swing; the first three points as given.
        for (int k = 0; k < 1024; ++k) {
            const double t = 2.0 * kPi * k / 1024.0;
            const double angle = 0.0811 - 19.0 * t;
            const double radius = 0.5455 + 0.22 * std::sin(3.0 * t);
            FireSpritePath[k][0] = static_cast<float>(radius * std::cos(angle));
            FireSpritePath[k][1] = static_cast<float>(radius * std::sin(angle));
            FireSpritePath[k][2] = static_cast<float>(0.34654 + 0.48 * std::sin(2.0 * t) * std::cos(t));
        }
        static const float kFirstRows[3][3] = {
            {0.54368f, 0.04420f, 0.34654f}, {0.55252f, -0.01886f, 0.34827f}, {0.54409f, -0.08146f, 0.34862f}};
        std::memcpy(FireSpritePath, kFirstRows, sizeof kFirstRows);
    }
    ~FireState() {
        FireWorkBuffer.Free();
        FireOutput.Free();
        FireParticleView.Free();
    }
};

FireState fireState;

// The mask also wraps negative columns, -1 to 127, and works only because the side is a power of
// two.
int Wrap128(int v) { return v & (kFireSide - 1); }

// floor(v / 256) for negative v too.
int FloorDiv256(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

}  // namespace

// ---- The generators ----

void FireRows(TPixelBuffer& buffer, bool first) {
    // Moves the flames up one row, cooling them and shifting them sideways, then varies the seed
    // row for the next call. The sides are fixed at 128, so the buffer must hold 16384 bytes. Rows
    // from 63 down are written; those above stay as they are.
    uint8_t* buf = buffer.data;
    if (first) {
        std::memset(FireSeedRow, 128, sizeof FireSeedRow);
        std::memset(buf, 0, kFireBytes);
    }
    int decay[1024];
    int drift[1024];
    for (int k = 0; k < 1024; ++k) {
        decay[k] = CrtRand() % 10;
        drift[k] = CrtRand() % 3 - 1;
    }
    std::memcpy(buf + 127 * kFireSide, FireSeedRow, kFireSide);
    int k = 0;
    for (int x = 0; x < kFireSide; ++x) {
        // Rows run downwards, so a column's pixel is read before the row below is moved into its
        // place.
        for (int r = 64; r < kFireSide; ++r) {
            const int v = buf[r * kFireSide + x];
            if (v < 10) {
                buf[(r - 1) * kFireSide + x] = 0;
            } else {
                k = (k + 1) % 1024;
                // At least 10 minus at most 9 leaves at least 1, so the byte cannot wrap below 0.
                // The drift of -1 to 1 carries flames around the side edges.
                buf[(r - 1) * kFireSide + Wrap128(x - drift[k])] = static_cast<uint8_t>(v - decay[k]);
            }
        }
    }
    for (int x = 0; x < kFireSide; ++x) {
        int v = FireSeedRow[x];
        if (v >= 25) {
            // Hot seeds change by -19 to +21 and middling ones (11 to 24) gain 0 to 29, while
            // seeds of 10 or less stay put until smoothing mixes in their neighbours.
            v = v - 20 + CrtRand() % 41 + 1;
        } else if (v >= 11) {
            v = v + CrtRand() % 30;
        }
        FireSeedRow[x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    for (int x = 0; x < kFireSide; ++x) {
        // Smoothed in place: from the second column on, the left neighbour is already the averaged
        // value.
        FireSeedRow[x] =
            static_cast<uint8_t>((FireSeedRow[Wrap128(x - 1)] + FireSeedRow[x] + FireSeedRow[Wrap128(x + 1)]) / 3);
    }
}

void FirePolarRemap(TPixelBuffer& src, TPixelBuffer& dst) {
    // Works backwards from each target pixel: the angle picks the source column and the distance
    // from the centre picks the row, so the flames' base lies near the middle and the tips point
    // outwards.
    const int n = dst.width;
    const int W = src.width;
    const int H = src.height;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int dy = i - n / 2;
            const int dx = j - n / 2;
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            uint8_t value = 0;
            if (d > 0.0f && 2.0f * d <= static_cast<float>(n)) {
                // With a source 128 wide and a disc of 32, distance 1 reads row 125 and the rim at
                // 16 reads row 95. The centre and the pixels beyond the rim stay 0.
                int row = static_cast<int>(static_cast<float>(W - 1) - static_cast<float>(W) * d / static_cast<float>(n) * 0.5f);
                row = row < 0 ? 0 : row > H - 1 ? H - 1 : row;
                int column = static_cast<int>((W - 1) * (std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / kPi + 1.0) * 0.5);
                column = column < 0 ? 0 : column > W - 1 ? W - 1 : column;
                value = src.At(column, row);
            }
            dst.At(j, i) = value;
        }
    }
}

void FireSprites(TPixelBuffer& src, TPixelBuffer& dst, int count, float a) {
    const int n = src.width;
    // The largest offset at which a whole sprite still fits: 128 - 32 = 96. Clamping to it keeps
    // the writes below inside dst.
    const int m = dst.width - n;
    if (count > 1024) count = 1024;
    std::memset(dst.data, 0, static_cast<size_t>(dst.Size()));
    // Only the sign of this argument matters: a negative value scatters the sprites anew,
    // otherwise they move on by 4 path points a call.
    if (a < 0.0f) {
        for (int i = 0; i < count; ++i) FireSpritePos[i] = static_cast<float>(CrtRand() % 1024);
    }
    for (int i = 0; i < count; ++i) {
        const FireSpriteAxis& axis = FireSpriteAxes[i % 12];
        const int old = static_cast<int>(FireSpritePos[i]) % 1024;
        FireSpritePos[i] += axis.speed * 4.0f;
        if (FireSpritePos[i] < 0.0f) FireSpritePos[i] += 1024.0f;
        if (FireSpritePos[i] > 1024.0f) FireSpritePos[i] -= 1024.0f;
        // Maps a coordinate of -1..1 to 0..m: 0.54368 gives 96 x 1.54368 / 2, cut to 74.
        int cx = static_cast<int>(m * (FireSpritePath[old][axis.first] + 1.0f) * 0.5f);
        int cy = static_cast<int>(m * (FireSpritePath[old][axis.second] + 1.0f) * 0.5f);
        cx = cx < 0 ? 0 : cx > m ? m : cx;
        cy = cy < 0 ? 0 : cy > m ? m : cy;
        const bool flipped = (i & 2) != 0;
        for (int r = 0; r < n; ++r) {
            const int sourceRow = flipped ? n - 1 - r : r;
            for (int c = 0; c < n; ++c) {
                const int s = src.At(c, sourceRow);
                // The brightness serves as its own opacity, at most 63 of 256; values below 4 are
                // skipped. A source of 200 over 0 has opacity 50 and adds 10000 / 256, rounded
                // down to 39.
                const int alpha = s >> 2;
                if (!alpha) continue;
                uint8_t& d = dst.At(cx + c, cy + r);
                d = static_cast<uint8_t>(d + FloorDiv256((s - d) * alpha));
            }
        }
    }
}

// Angle b is measured from the third axis and a turns around it, so b = 0 points along that axis.
void SphericalToCartesian(const CachedAngle& a, const CachedAngle& b, float r, float out[3]) {
    out[0] = r * a.cosine * b.sine;
    out[1] = r * a.sine * b.sine;
    out[2] = r * b.cosine;
}

void RandomDirection(int lo, int hi, float length, float out[3]) {
    const int a1 = CrtRand() % 360;
    // Whole degrees from lo to hi, both included; hi must not be below lo. The double modulo
    // brings negative angles into the table's range, -10 becoming 350.
    const int a2 = ((lo + CrtRand() % (hi - lo + 1)) % 360 + 360) % 360;
    SphericalToCartesian(DegreeTable[a1], DegreeTable[a2], length, out);
}

// ---- TFireAni1 ----

TFireAni1::~TFireAni1() noexcept(false) {
    delete particles;
    particles = nullptr;
}

CppClassRec* TFireAni1::GetCppClassRec() { return &fireRec; }

bool TFireAni1::Load() {
    warmStep = -1;
    stamp = -1;
    delete particles;
    particles = nullptr;
    try {
        if (!TAnimatedTextureProc::Load()) ErrInternal("TFireAni1 - TAnimatedTextureProc::Load() failed");
        // Every SubType but 2 uploads the 128 x 128 FireOutput; 0 and 1 also
        // run the flames in 16384 bytes of the texture's own pixels.
        const int64_t bytes = pixels->Size();
        if ((subType == 0 || subType == 1) ? bytes != kFireBytes : subType != 2 && bytes > kFireBytes) {
            ErrInternal("TFireAni1 - SubType %i needs BufferSX x BufferSY of %s16384 (%i x %i)", subType,
                        subType <= 1 ? "" : "at most ", pixels->width, pixels->height);
        }
        // The pool grows with the picture's area: 128 x 128 gives 2024 and 64 x 64 gives 506.
        if (subType == 2) particles = new FireParticlePool(static_cast<int>(int64_t{pixels->width} * pixels->height * 2024 / 16384));
        // Thirty steps per warm-up second: 2 seconds make 60 steps of 1/30 second. At least one
        // step runs even for 0 seconds, because step 1 is what resets the generator.
        int n = static_cast<int>(initTime * 30.0f);
        if (n < 1) n = 1;
        for (int i = 1; i <= n; ++i) {
            warmStep = i;
            Update((1.0f / static_cast<float>(n)) * initTime);
        }
        // From here on Update ignores its argument and goes by the clock.
        warmStep = 0;
        return true;
    } catch (...) {
        warmStep = 0;
        return false;
    }
}

void TFireAni1::Update(float dt) {
    if (warmStep == 0) {
        const int64_t elapsed = TimeDelta(0, &stamp);
        // No time has passed since the last call, so the picture is neither redrawn nor uploaded
        // again.
        if (elapsed <= 0) return;
        dt = static_cast<float>(elapsed) * 0.001f;
    }
    Generate(dt);
}

void TFireAni1::Generate(float dt) {
    if (!pixels || !outTexture) return;
    const bool first = warmStep == 1;
    if (first) std::memset(pixels->data, 0, static_cast<size_t>(pixels->Size()));
    FireDt = dt;
    switch (subType) {
    case 0: {
        FireRows(*pixels, first);
        TPixelBuffer disc;
        disc.Init(kDiscSide, kDiscSide, FireWorkBuffer.data);
        FirePolarRemap(*pixels, disc);
        FireSprites(disc, FireOutput, 128, first ? -1.0f : FireDt * 10.0f);
        break;
    }
    case 1:
        FireRows(*pixels, first);
        // Load checks only the byte count, which 64 x 256 meets as well; the copy is made only
        // when the sides match too.
        if (FireOutput.width == pixels->width && FireOutput.height == pixels->height) {
            std::memcpy(FireOutput.data, pixels->data, static_cast<size_t>(pixels->Size()));
        }
        break;
    case 2: {
        FireParticleView.Init(pixels->width, pixels->height, pixels->data);
        particles->Step(FireDt * 10.0f);
        const int w = FireParticleView.width;
        const int h = FireParticleView.height;
        for (int i = 0; i < particles->count; ++i) {
            const FireParticle& p = particles->particles[i];
            const float fx = static_cast<float>(w) * p.x;
            const float fy = static_cast<float>(h) * p.y;
            // Truncated outside the picture (or not a number): not drawn.
            if (!(fx > -1.0f && fx < static_cast<float>(w) && fy > -1.0f && fy < static_cast<float>(h))) continue;
            // Clamped before the cast to a byte; an intensity that is not a number fails both
            // tests and draws 0.
            const float v = p.intensity;
            FireParticleView.At(static_cast<int>(fx), static_cast<int>(fy)) =
                static_cast<uint8_t>(v >= 255.0f ? 255 : v > 0.0f ? static_cast<int>(v) : 0);
        }
        ByteMap view{w, h, FireParticleView.data};
        SmoothNeighbours4(view, view, -4);
        break;
    }
    // Other SubTypes draw nothing and upload FireOutput as it stands.
    default: break;
    }
    outTexture->Upload(subType == 2 ? FireParticleView.data : FireOutput.data, palette);
}
