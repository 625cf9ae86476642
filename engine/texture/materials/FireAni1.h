// TFireAni1: the procedural fire texture. It draws a new 8-bit frame whenever
// game time advances and uploads it as alpha values or palette indices.
// [Generator] SubType chooses the generator: 0 a swirling fireball of flame
// discs, 1 rising flames, 2 a particle fire; any other draws nothing.
//
// SubTypes other than 2 draw into the shared 128 x 128 FireOutput, which is
// what they upload; 0 and 1 also run the flames in 128-byte rows of the
// texture's own pixels. Their BufferSX x BufferSY must therefore be 16384
// bytes (0 and 1) or at most that (the others); other sizes fail the load.
//
// Every fire texture shares the seed row, the sprite positions and
// FireOutput, so that fires drawn in one frame continue one flame. Random
// numbers come from the C run time's generator (CrtRand), in the order of the
// generators' steps.
#pragma once

#include "texture/materials/AnimatedTexture.h"
#include "texture/pixels/PixelBuffer.h"

#include <cstdint>

struct CachedAngle;

struct FireParticle {
    float x, y, z;  // texture units 0..1, (0.5, 0.5) the centre
    float vx, vy, vz;
    float intensity;

    // Starts at 'centre' with a random direction and speed and an intensity
    // of max / 2 and up.
    void Reset(const float centre[3], float max);
};

struct FireParticlePool {
    FireParticlePool(const FireParticlePool&) = delete;
    FireParticlePool& operator=(const FireParticlePool&) = delete;
    explicit FireParticlePool(int n);
    ~FireParticlePool();

    // Moves, fades and respawns every particle by dt10 (ten times the frame's
    // seconds); particles 0..2 respawn at the centre, later ones may spawn as
    // sparks of those three.
    void Step(float dt10);

    FireParticle* particles;
    int32_t count;
    int32_t resetPending = 1;
};

class TFireAni1 : public TAnimatedTextureProc {
public:
    ~TFireAni1() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "TFireAni1"
    // The common part, then InitTime x 30 warm-up frames (at least one).
    bool Load() override;
    // During the warm-up dt; afterwards the game time since the last frame
    // (no frame while it stands still).
    void Update(float dt) override;
    // Draws one frame of dt seconds and uploads it.
    void Generate(float dt);

    int64_t stamp = -1;
    int32_t warmStep = 0;  // 1..n during the warm-up
    FireParticlePool* particles = nullptr;
};

// ---- Shared state of the fire textures ----
extern TPixelBuffer FireWorkBuffer;   // 128 x 128; its first 1024 bytes hold the 32 x 32 flame disc
extern TPixelBuffer FireOutput;       // 128 x 128: the frame SubTypes 0 and 1 upload
extern TPixelBuffer FireParticleView;  // SubType 2's view of the drawing texture's pixels
extern uint8_t FireSeedRow[128];
extern float FireDt;
extern float FireSpritePos[1024];
// A closed 3-D path of 1024 points within -0.96..0.88, consecutive points
// 0.006 to 0.18 apart (built when the library loads).
extern float FireSpritePath[1024][3];

struct FireSpriteAxis {
    int32_t first;
    int32_t second;
    float speed;
};
extern const FireSpriteAxis FireSpriteAxes[12];

// The generators' steps.
void FireRows(TPixelBuffer& buffer, bool first);
void FirePolarRemap(TPixelBuffer& src, TPixelBuffer& dst);
void FireSprites(TPixelBuffer& src, TPixelBuffer& dst, int count, float a);
// length x (cos a1 sin a2, sin a1 sin a2, cos a2) with a1 random and a2
// random in lo..hi (degrees).
void RandomDirection(int lo, int hi, float length, float out[3]);
void SphericalToCartesian(const CachedAngle& a, const CachedAngle& b, float r, float out[3]);
