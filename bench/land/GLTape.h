// A tape of the GL calls a frame makes, played back with nothing between the
// calls: the bare-GL counterpart of an engine frame.
//
// While a GLTapeRecording lives, every entry of wvk::gl and every bound
// extension entry point of GLProcs goes onto the tape and then to GL, so the
// frame draws as usual. Each call is kept with its arguments and a copy of
// the data GL reads during the call (matrices, colours, points, parameter
// vectors, pictures, client-side indices); a switch of the current context
// (the frame drawing into a pbuffer) goes on before the next call; queries
// (glGet*, glIs*, glGetError) are left off, since a bare submission asks
// nothing. Buffer objects and textures are referred to by name, as the
// engine's frame left them. A call whose data the tape cannot copy
// (client-side vertex arrays, read-backs, names GL hands out) ends the
// program with its name.
#pragma once

#include "GLInterpose.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GLTape {
public:
    GLTape() = default;
    GLTape(const GLTape&) = delete;
    GLTape& operator=(const GLTape&) = delete;
    GLTape(GLTape&&) = default;
    GLTape& operator=(GLTape&&) = default;

    // Makes every call of the tape, in order.
    void Play() const;
    size_t Calls() const { return calls; }

    // A record: how to make the call, from the bytes that follow the
    // record's head (the arguments, then the data they point at).
    using Player = void (*)(const uint8_t* arguments);
    // Room for a call's arguments and data (n bytes) that stays in place.
    uint8_t* Add(Player player, size_t n);

private:
    struct Head {
        Player player;
        size_t bytes;  // the whole record, a multiple of 8
    };
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0, used = 0;
    };
    static constexpr size_t kBlockBytes = size_t{1} << 18;
    std::vector<Block> blocks;
    size_t calls = 0;
};

class GLTapeRecording {
public:
    // Records onto the tape from now on. Install after the engine has bound
    // its extension entry points (RenderManager.Begin).
    explicit GLTapeRecording(GLTape& tape);
    // Puts the tables back as they were.
    ~GLTapeRecording();
    GLTapeRecording(const GLTapeRecording&) = delete;
    GLTapeRecording& operator=(const GLTapeRecording&) = delete;

private:
    SavedGL saved;
};
