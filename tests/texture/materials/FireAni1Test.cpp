// The procedural fire texture: its file, the warm-up, the generators' first
// frames against values worked out from their formulas, and the shared path.
#include "foundation/math/CachedAngle.h"
#include "platform/CrtRand.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/FireAni1.h"
#include "texture/materials/Material.h"
#include "texture/materials/Palette.h"
#include "texture/textures/TexFlags.h"

#include "GLRecorder.h"
#include "TextureFixtures.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;

// Builds fire files as text, loads them and compares the generated pixels with values worked out
// in the tests. Random numbers come from CrtRand, so a test seeds it, works out or records the
// expected draws, seeds it again with the same number and runs the real code. Frames are counted
// by their TexImage2D calls, and game time is set by hand to decide when a new one is due.
// FireOutput, FireSeedRow, FireDt and FireSpritePos are globals, so they show what the latest
// generator run left in them.
std::string FireFile(int subType, int sx = 128, int sy = 128, const char* initTime = "0",
                     const char* imageType = "tiAlpha", const char* extra = "", const char* time = "1") {
    // The extra text lands in [General], ahead of [Generator], and has to bring its own line end.
    return "[ClassInfo]\nClassName TFireAni1\n[General]\nnFrames 1\nTime " + std::string(time) + "\nBufferSX " +
           std::to_string(sx) +
           "\nBufferSY " + std::to_string(sy) + "\nInitTime " + initTime + "\nImageType " + imageType + "\n" + extra +
           "[Generator]\nSubType " + std::to_string(subType) + "\n";
}

class Fire : public fixtures::TextureTest {
protected:
    // Every call writes the same fire.txa, so a test that loads again after a success first lets
    // go of the earlier fire. A refused file gives null.
    TFireAni1* Load(const std::string& body, std::string* printed = nullptr) {
        Put("fire.txa", body);
        return GetAs<TFireAni1>("fire.txa", printed);
    }
    // A frame reaches GL through one TexImage2D call, so this number is the number of frames sent.
    int Uploads(const GLRecorder& recorder) { return static_cast<int>(recorder.Named("TexImage2D").size()); }
};

// The flame rows of the Part, worked out step by step: one frame of
// SubType 1 on a 128 x 128 buffer and its seed row.
struct FlameReference {
    Bytes buffer = Bytes(128 * 128, 0);
    Bytes seed = Bytes(128, 128);

    // The order of the draws is part of the result: first 1024 pairs of decay and drift, then one
    // draw for each seed texel of at least 11. One draw more or less shifts everything after it.
    void Frame() {
        int decay[1024], drift[1024];
        for (int k = 0; k < 1024; ++k) {
            decay[k] = CrtRand() % 10;
            // Decay is 0..9 and drift -1..1, drawn in turn and not as two separate runs.
            drift[k] = CrtRand() % 3 - 1;
        }
        // The seed row enters at the bottom before anything rises, so it feeds row 126 in this
        // same frame.
        for (int x = 0; x < 128; ++x) buffer[127 * 128 + x] = seed[x];
        int k = 0;
        // Columns have to be the outer loop. A texel that drifts to column x + 1 is met again when
        // that column's turn comes, and so may climb more than one row in a frame; with rows
        // outermost it would not.
        for (int x = 0; x < 128; ++x) {
            for (int r = 64; r <= 127; ++r) {
                const int v = buffer[r * 128 + x];
                // Values below 10 go out straight above, without drift and without using up a
                // table entry. From 10 on the largest decay of 9 still leaves at least 1, so the
                // byte can't wrap.
                if (v < 10) {
                    buffer[(r - 1) * 128 + x] = 0;
                } else {
                    // The index moves before it is used, so entry 1 comes first and entry 0 only
                    // after a full round.
                    k = (k + 1) % 1024;
                    // Adding 128 keeps the column from going negative: x = 0 with drift 1 lands in
                    // column 127.
                    buffer[(r - 1) * 128 + ((x - drift[k] + 128) % 128)] = static_cast<uint8_t>(v - decay[k]);
                }
            }
        }
        for (int x = 0; x < 128; ++x) {
            int v = seed[x];
            // From 25 up the value changes by -19..+21, so 128 becomes 109..149; from 11 to 24 it
            // gains 0..29. Lower ones stay and draw nothing.
            if (v >= 25) v = v - 20 + CrtRand() % 41 + 1;
            else if (v >= 11) v = v + CrtRand() % 30;
            seed[x] = static_cast<uint8_t>(std::min(255, std::max(0, v)));
        }
        // The average is taken in place, so the left neighbour is already smoothed, except at x =
        // 0, which reads the old last texel. Three bytes sum to at most 765, and a third of that
        // still fits a byte.
        for (int x = 0; x < 128; ++x) seed[x] = static_cast<uint8_t>((seed[(x + 127) % 128] + seed[x] + seed[(x + 1) % 128]) / 3);
    }
};

TEST_F(Fire, RisingFlamesFirstFrames) {
    CrtSrand(1234);
    // Both reference frames are worked out from one run of draws, because the fire's second frame
    // goes on where its first one stopped.
    FlameReference reference;
    reference.Frame();
    const FlameReference first = reference;
    reference.Frame();
    // Back to the same seed, so the load draws the same numbers as the reference.
    CrtSrand(1234);
    GLRecorder recorder;
    TFireAni1* fire = Load(FireFile(1));
    ASSERT_NE(fire, nullptr);
    // The common part uploads the cleared pixels, the warm-up one frame.
    EXPECT_EQ(Uploads(recorder), 2);
    EXPECT_EQ(fire->warmStep, 0);
    EXPECT_EQ(fire->subType, 1);
    EXPECT_EQ(fire->outTexture->TexImageFlags, static_cast<uint32_t>(kTexKindAlpha));
    EXPECT_EQ(fire->TexImageFlags, 0x301u);
    EXPECT_EQ(Bytes(fire->pixels->data, fire->pixels->data + 128 * 128), first.buffer);
    EXPECT_EQ(Bytes(FireSeedRow, FireSeedRow + 128), first.seed);
    EXPECT_EQ(std::memcmp(FireOutput.data, fire->pixels->data, 128 * 128), 0);
    // Row 126 holds what rose from the seed row: never below 0.
    EXPECT_EQ(fire->pixels->At(5, 120), 0);

    // The next frame follows game time; while it stands still nothing is made.
    QMX_SetGameTime(1000);
    recorder.Clear();
    fire->Update(0.5f);
    EXPECT_EQ(Uploads(recorder), 1);
    EXPECT_EQ(Bytes(fire->pixels->data, fire->pixels->data + 128 * 128), reference.buffer);
    EXPECT_EQ(fire->stamp, 1000);
    recorder.Clear();
    // No game time has passed since the last frame, so nothing may be drawn or sent.
    fire->Update(0.5f);
    EXPECT_EQ(Uploads(recorder), 0);
    QMX_AdvanceGameTime(40);
    fire->Update(0.5f);
    EXPECT_EQ(Uploads(recorder), 1);
    // 40 ms of game time, in seconds.
    EXPECT_FLOAT_EQ(FireDt, 0.04f);
}

TEST_F(Fire, WarmUpFrames) {
    struct Case {
        const char* initTime;
        int frames;
        float dt;
    };
    // The warm-up goes in steps of 1/30 s, so 2 s make 60 frames. An InitTime of 0 still makes one
    // frame, and 0.01, shorter than a step, makes one of just that length.
    const Case cases[] = {{"0", 1, 0.0f}, {"2", 60, 1.0f / 30.0f}, {"0.01", 1, 0.01f}};
    for (const Case& c : cases) {
        GLRecorder recorder;
        TFireAni1* fire = Load(FireFile(1, 128, 128, c.initTime));
        ASSERT_NE(fire, nullptr) << c.initTime;
        // The extra upload is that of the cleared pixels.
        EXPECT_EQ(Uploads(recorder), 1 + c.frames) << c.initTime;
        EXPECT_FLOAT_EQ(FireDt, c.dt) << c.initTime;
        fire->Release();
        // With the fire gone, the next pass reads the file again with its own InitTime.
        held.clear();
    }
}

TEST_F(Fire, PolarRemapOfTheFlames) {
    TPixelBuffer src, dst;
    src.Init(128, 128, nullptr);
    for (int r = 0; r < 128; ++r) {
        // Neighbouring rows differ by 7 and neighbouring columns by 3, so a lookup that is off by
        // one shows.
        for (int c = 0; c < 128; ++c) src.At(c, r) = static_cast<uint8_t>(r * 7 + c * 3);
    }
    dst.Init(32, 32, nullptr);
    FirePolarRemap(src, dst);
    // Disc texel (row i, column j) -> the flame texel (row, column), or none.
    struct Case {
        int i, j, row, column;
    };
    // The rows fit 127 - 2d: at d = 8 that is 111. The columns fit (angle / pi + 1) * 63.5,
    // truncated: pi / 2 gives 95.25, so 95.
    const Case cases[] = {
        {16, 16, -1, -1},   // the centre: d = 0
        {0, 0, -1, -1},     // a corner: outside the disc
        {16, 0, 95, 127},   // left: angle pi
        {16, 24, 111, 63},  // right: angle 0
        {24, 16, 111, 95},  // below: angle pi / 2
        {8, 16, 111, 31},   // above: angle -pi / 2
        {16, 31, 97, 63},   // d = 15: row 127 - 30
    };
    for (const Case& c : cases) {
        const int expected = c.row < 0 ? 0 : src.At(c.column, c.row);
        // The column comes first in At, hence j before i.
        EXPECT_EQ(dst.At(c.j, c.i), expected) << c.i << "," << c.j;
    }
}

TEST_F(Fire, SpritesBlendTheDisc) {
    TPixelBuffer disc, out;
    disc.Init(32, 32, nullptr);
    out.Init(128, 128, nullptr);
    std::memset(disc.data, 200, 32 * 32);
    // A value other than 0 shows that the target is cleared before drawing: the count below finds
    // only the sprite's own texels.
    std::memset(out.data, 9, 128 * 128);
    CrtSrand(77);
    // Learns the starting point the sprite is about to draw, then seeds again so that it draws the
    // same one.
    const int first = CrtRand() % 1024;
    CrtSrand(77);
    // The negative last argument makes the call draw starting positions; the later call with 0.5f
    // goes on from them.
    FireSprites(disc, out, 1, -1.0f);
    // The sprite moved by its speed (axis record 0: speed -1).
    EXPECT_EQ(FireSpritePos[0], static_cast<float>(first - 4 < 0 ? first - 4 + 1024 : first - 4));
    // A path value from -1 to 1 is spread over 0..96, which is 128 - 32, so the whole sprite fits
    // the frame. For 0.54368 this gives 96 * 1.54368 * 0.5 = 74.09, so 74.
    const int cx = static_cast<int>(96 * (FireSpritePath[first][0] + 1.0f) * 0.5f);
    const int cy = static_cast<int>(96 * (FireSpritePath[first][1] + 1.0f) * 0.5f);
    // Alpha 200 >> 2 = 50 over a cleared target: 0 + floor(200 x 50 / 256).
    EXPECT_EQ(out.At(cx, cy), 39);
    // The far corner of the 32 x 32 sprite.
    EXPECT_EQ(out.At(cx + 31, cy + 31), 39);
    int touched = 0;
    for (int i = 0; i < 128 * 128; ++i) touched += out.data[i] != 0;
    EXPECT_EQ(touched, 32 * 32);

    // Moving on without drawing positions; a dimmer disc darkens nothing below.
    std::memset(disc.data, 3, 32 * 32);
    const float before = FireSpritePos[0];
    FireSprites(disc, out, 1, 0.5f);
    // Wrapping adds 1024 after the step of 4, which makes 1020 in one go.
    EXPECT_EQ(FireSpritePos[0], before - 4.0f < 0.0f ? before + 1020.0f : before - 4.0f);
    for (int i = 0; i < 128 * 128; ++i) ASSERT_EQ(out.data[i], 0) << "alpha 0 draws nothing";
}

TEST_F(Fire, FireballFrames) {
    CrtSrand(5);
    TFireAni1* fire = Load(FireFile(0));
    ASSERT_NE(fire, nullptr);
    // The disc lies in the work buffer's first 1024 bytes; the frame in FireOutput.
    int lit = 0;
    for (int i = 0; i < 128 * 128; ++i) lit += FireOutput.data[i] != 0;
    EXPECT_GT(lit, 0);
    // The centre has distance 0, which the remap leaves empty; the disc's rows are 32 bytes, so it
    // lies at byte 528.
    EXPECT_EQ(FireWorkBuffer.data[16 * 32 + 16], 0) << "the disc's centre";
    QMX_SetGameTime(500);
    fire->Update(0.0f);
    // The clock stands at 500 ms, yet 501 have passed: before the first update the stamp counts as
    // -1.
    EXPECT_FLOAT_EQ(FireDt, 0.501f);
}

TEST_F(Fire, ParticleFire) {
    TFireAni1* fire = Load(FireFile(2, 64, 64));
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->particles, nullptr);
    EXPECT_EQ(fire->particles->count, 506);
    EXPECT_EQ(fire->particles->resetPending, 0);
    // The particles draw straight into the fire's own pixels; the view only borrows them and must
    // not free them.
    EXPECT_EQ(FireParticleView.data, fire->pixels->data);
    EXPECT_EQ(FireParticleView.owned, 0);

    // The first step resets every particle at the centre: speed, two angles
    // and the intensity, four draws each.
    CrtSrand(99);
    std::vector<int> draws(4 * 5);
    // Records 4 draws for each of 5 particles, in the order in which the pool will take them.
    for (int& d : draws) d = CrtRand();
    CrtSrand(99);
    FireParticlePool pool(5);
    pool.Step(0.0f);
    for (int i = 0; i < 5; ++i) {
        const FireParticle& p = pool.particles[i];
        // The draw gives 1..5, so the speed lies between 1/128 and 5/128.
        const float speed = static_cast<float>(draws[4 * i] % 5 + 1) / 128.0f;
        const CachedAngle& a1 = DegreeTable[draws[4 * i + 1] % 360];
        const CachedAngle& a2 = DegreeTable[draws[4 * i + 2] % 360];
        EXPECT_EQ(p.x, 0.5f);
        EXPECT_EQ(p.z, 0.5f);
        // The two angles form a direction on a sphere: the second is measured from the z axis, the
        // first turns around it.
        EXPECT_FLOAT_EQ(p.vx, speed * a1.cosine * a2.sine * 4.0f) << i;
        EXPECT_FLOAT_EQ(p.vz, speed * a2.cosine * 4.0f) << i;
        EXPECT_EQ(p.intensity, static_cast<float>(draws[4 * i + 3] % 128) + 127.5f) << i;
    }
    EXPECT_EQ(pool.resetPending, 0);

    // Cores (0..2) always respawn at the centre, never as sparks.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (int i = 0; i < 5; ++i) {
            // Every particle is moved off the centre first, so a core found at 0.5 was put there
            // by this step.
            pool.particles[i].x = 0.2f;
            pool.particles[i].y = 0.3f;
            // Only the cores have burnt out; the other two stay lit.
            pool.particles[i].intensity = i < 3 ? -1.0f : 50.0f;
        }
        CrtSrand(seed);
        pool.Step(0.0f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pool.particles[i].x, 0.5f) << seed;
            EXPECT_EQ(pool.particles[i].y, 0.5f) << seed;
        }
    }
}

TEST_F(Fire, FileErrors) {
    struct Case {
        std::string body;
        const char* line;
    };
    // SubTypes 0 and 1 want exactly 16384 bytes, 7 at most that many, and 256 x 128 is twice as
    // much. SubType 2 passes this check, so a width of 100 gets as far as the power-of-two test.
    const Case cases[] = {
        // The flames need 128-byte rows of 16384 bytes, and every SubType
        // but 2 uploads the 128 x 128 frame.
        {FireFile(0, 64, 64), "INTERNAL ERROR: TFireAni1 - SubType 0 needs BufferSX x BufferSY of 16384 (64 x 64)\n"},
        {FireFile(1, 256, 256), "INTERNAL ERROR: TFireAni1 - SubType 1 needs BufferSX x BufferSY of 16384 (256 x 256)\n"},
        {FireFile(7, 256, 128),
         "INTERNAL ERROR: TFireAni1 - SubType 7 needs BufferSX x BufferSY of at most 16384 (256 x 128)\n"},
        {FireFile(2, 100, 64), "INTERNAL ERROR: TFireAni1 - TAnimatedTextureProc::Load() failed\n"},
        {FireFile(2, 64, 64, "0", "tiBogus"), "INTERNAL ERROR: Invalid ImageType: tiBogus\n"},
        {FireFile(2, 64, 64, "0", "tiPalette"),
         "INTERNAL ERROR: TAnimatedTextureProc::Load() - Palette required in field 'PaletteName'\n"},
        {"[ClassInfo]\nClassName TFireAni1\n[General]\nnFrames 0\n", "INTERNAL ERROR: Invalid 'nFrames' = 0\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(Load(c.body, &printed), nullptr) << c.body;
        EXPECT_NE(printed.find(c.line), std::string::npos) << c.body << "\n" << printed;
    }
    // The power-of-two refusal itself is not printed.
    std::string printed;
    // The same refused size once more, now to see what is left out of the output.
    Load(FireFile(2, 100, 64), &printed);
    EXPECT_EQ(printed.find("power of 2"), std::string::npos) << printed;

    // A file of another class read as a fire (the section-file factory
    // never does this, a direct load may).
    Put("list.txa", "[ClassInfo]\nClassName TAnimatedTextureList\n");
    // Made and loaded directly, so no factory picks the class. Both lines are expected: the common
    // part names the mismatch, then the fire reports that the common part failed.
    auto* fire = new TFireAni1;
    fire->SetPrivateName("list.txa");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fire->Load());
    printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "INTERNAL ERROR: Class name does not match to TFireAni1\n"
              "INTERNAL ERROR: TFireAni1 - TAnimatedTextureProc::Load() failed\n");
    fire->Release();
}

TEST_F(Fire, ClampsAndOtherSubTypes) {
    std::string printed;
    // Clamping only prints here and the file still loads. 300 becomes 256, and 256 * 64 is 16384.
    TFireAni1* fire = Load(FireFile(2, 300, 64, "20"), &printed);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(printed,
              "INTERNAL ERROR: Str2IntClamp() - Clamped 300 to Range 8..256\n"
              "INTERNAL ERROR: Str2FloatClamp() - Clamped 20 -> 10 (delta = -10) to Range 0..10\n");
    EXPECT_EQ(fire->pixels->width, 256);
    EXPECT_EQ(fire->initTime, 10.0f);
    fire->Release();
    held.clear();

    // Time may be below a list's lower bound here; a SubType that draws
    // nothing still uploads its frame.
    Put("p.pal", std::string(1024, '\x10'));
    GLRecorder recorder;
    fire = Load(FireFile(9, 64, 64, "0", "tiPalette", "PaletteName p.pal\n", "0.0005"));
    ASSERT_NE(fire, nullptr);
    EXPECT_FLOAT_EQ(fire->time, 0.0005f);
    EXPECT_EQ(fire->TexImageFlags, 0x305u);
    EXPECT_EQ(fire->outTexture->TexImageFlags, static_cast<uint32_t>(kTexKindPalette));
    ASSERT_NE(fire->palette, nullptr);
    EXPECT_EQ(fire->palette->Colours()[0], 0x10101010u);
    // One for the cleared pixels and one for the single warm-up frame, even though SubType 9 draws
    // nothing.
    EXPECT_EQ(Uploads(recorder), 2);
}

TEST_F(Fire, AMaterialDrivesTheFire) {
    Put("fire.txa", FireFile(1));
    Put("m.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName fire.txa\ntfModulate 1\n");
    QMX_SetGameTime(2000);
    auto* m = GetAs<TMaterial>("m.mat");
    ASSERT_NE(m, nullptr);
    auto* fire = dynamic_cast<TFireAni1*>(m->layers[0]->texture);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->outTexture->layerFlags, tfModulate) << "made with the loading layer's flags";
    // The stamp equals the clock, so the material sees no time passing.
    m->animStamp = 2000;
    GLRecorder recorder;
    RenderManager.frameCounter = 1;
    m->PreRender(0.0f, 1.0f);
    EXPECT_EQ(Uploads(recorder), 0) << "no game time passed for the material";
    QMX_AdvanceGameTime(30);
    // The next frame number goes with the second call, so it counts as a new frame of the
    // renderer.
    RenderManager.frameCounter = 2;
    m->PreRender(0.0f, 1.0f);
    EXPECT_EQ(Uploads(recorder), 1);
    // Applying the layer binds the fire's output texture.
    m->layers[0]->texture->Apply(m->layers[0]);
    EXPECT_EQ(RenderManager.glState.boundTexture, fire->outTexture->glName);
}

TEST(FirePath, AClosedPathWithinItsBounds) {
    EXPECT_EQ(FireSpritePath[0][0], 0.54368f);
    EXPECT_EQ(FireSpritePath[1][1], -0.01886f);
    EXPECT_EQ(FireSpritePath[2][2], 0.34862f);
    for (int k = 0; k < 1024; ++k) {
        const float* p = FireSpritePath[k];
        // The last point is compared with the first, which is what makes the path closed.
        const float* q = FireSpritePath[(k + 1) % 1024];
        for (int a = 0; a < 3; ++a) {
            // These limits keep a 32-texel sprite inside the 128 frame: -0.96 gives offset 1 and
            // 0.88 gives 90, and 90 + 31 = 121.
            EXPECT_GE(p[a], -0.96f) << k;
            EXPECT_LE(p[a], 0.88f) << k;
        }
        const float d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        // No two neighbours coincide and none are far apart, so a sprite neither stalls nor jumps
        // along the path.
        EXPECT_GE(d, 0.006f) << k;
        EXPECT_LE(d, 0.18f) << k;
    }
}

}  // namespace
