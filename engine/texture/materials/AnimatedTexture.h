// Animated textures: a list of frame textures played at a fixed speed, or a
// procedural texture whose pixels a generator redraws as time passes. Both
// are loaded by name from section files whose [ClassInfo] names the class
// (files ".txa", ".txl"); the material keeps a frame position per layer and
// advances it by the texture's rate (cycles per second).
//
// List file: [ClassInfo] ClassName TAnimatedTextureList; [General] nFrames
// (1..65536), Time (seconds per cycle, 0.001..1000000), Loop (0..1);
// [Images] one texture name per line relative to the list's file, exactly
// nFrames lines. Procedural file: [ClassInfo] ClassName of the concrete
// class; [General] nFrames, Time (0..1000000), BufferSX and BufferSY (8..256,
// powers of two), InitTime (0..10 seconds), ImageType ("tiAlpha" or
// "tiPalette"), PaletteName (with "tiPalette"); [Generator] SubType (0..255).
#pragma once

#include "texture/textures/Texture2D.h"
#include "texture/textures/VirtualTexture2D.h"

#include <cstdint>
#include <vector>

class TPalette;
struct TPixelBuffer;

class TAnimatedTexture : public TVirtualTexture2D {
public:
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/FObj
    GObj* Clone() override { return nullptr; }
    // Reads nothing.
    bool ReLoad() override { return true; }

    // The frame texture at a frame position, or null.
    virtual TTexture2D* FrameAt(float position) { return nullptr; }
    // Advances the texture by dt seconds.
    virtual void Update(float dt) {}

    float time = 0.0f;  // seconds per cycle
    int32_t frameCount = 0;
    float rate = 0.0f;  // cycles per second
};

class TAnimatedTextureList : public TAnimatedTexture {
public:
    // Drops the frames' links.
    ~TAnimatedTextureList() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "TAnimatedTextureList"
    bool Load() override;
    // The frame at the layer's frame position, applied with the layer.
    void Apply(const MaterialLayer* layer) override;
    // Frame trunc((n - 1) x p): looping, modulo n - 1 (the last frame is
    // never shown and p = 1 shows frame 0); else clamped to the frames.
    TTexture2D* FrameAt(float position) override;

    std::vector<TTexture2D*> frames;  // one link each
    int32_t loop = 0;
};

// The base of procedural textures (its factory creates nothing).
class TAnimatedTextureProc : public TAnimatedTexture {
public:
    // Drops the links on outTexture and the palette, frees the pixels.
    ~TAnimatedTextureProc() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "TAnimatedTextureProc"
    // The common part of a procedural texture's file: its sizes, output
    // texture, pixels and palette, cleared and uploaded once.
    bool Load() override;
    // outTexture's Apply.
    void Apply(const MaterialLayer* layer) override;

    float initTime = 0.0f;  // warm-up seconds
    TTexture2D* outTexture = nullptr;
    TPalette* palette = nullptr;
    TPixelBuffer* pixels = nullptr;
    int32_t subType = 0;
};
