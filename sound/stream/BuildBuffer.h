// The build buffer: a stack of scratch sample buffers carved out of large
// reusable blocks, so that rendering allocates nothing per tick.
//
// Every alloc is matched by one pop (or popAdd) in reverse order within one
// render pass, so the stack is empty between passes. One block (at least
// 65,536 words) stays in use; further blocks keep their memory for later
// peaks and are never returned while the library is loaded.
//
// Two process-wide instances: the output build buffer, used by every output
// stream's fill, and the mixers' own. Each is used only under the render
// lock.
#pragma once

#include "base/BaseObject.h"
#include "base/FastArray.h"

#include <cstdint>

namespace snd {

// What a scratch buffer holds.
enum BuildFlags : uint32_t {
    kBuildZero = 1,     // zero-filled when taken
    kBuild16 = 2,       // 16-bit samples, two per word (the count is halved)
    kBuildInt = 4,      // 32-bit integers in 24.8 fixed point
    kBuildFloat = 8     // 32-bit floats
};

struct BufBlock {
    int32_t* memory;  // null when not allocated
    int32_t used;     // words in use
    int32_t size;     // words allocated
};

class BuildBuffer : public BaseObject {
public:
    // One scratch buffer on the stack.
    struct State {
        uint32_t blockCount;  // blocks in use when it was taken
        int32_t* data;
        int32_t length;  // in words
        uint32_t flags;
        int32_t readPos;  // words already read out
    };

    BuildBuffer();
    // Frees the blocks' memory.
    ~BuildBuffer() override;

    const char* getName() const override { return "build buffer"; }

    // A scratch buffer of 'count' values on top of the stack, or null with
    // "%s: invalid flags\n" when none of 2, 4 and 8 is given. A block that
    // cannot be allocated raises "Out of memory.\n".
    int32_t* alloc(int32_t count, uint32_t flags);
    // Releases the top buffer.
    void pop();
    // Reads up to 'count' 16-bit samples out of the top buffer from its read
    // position (24.8 values shifted and saturated); returns the count read.
    int32_t read16(int16_t* destination, int32_t count);
    // The top buffer as floats (an integer buffer is converted in place);
    // null for a 16-bit buffer or an empty stack.
    float* toFloat();
    // Adds the top buffer into 'destination' word by word, clears the source
    // and pops it. A 16-bit buffer is reported and stays.
    void popAdd(int32_t* destination);

    uint32_t depth() const { return states_.count(); }
    uint32_t blocksInUse() const { return inUse_; }
    uint32_t blockEntries() const { return blocks_.count(); }
    const BufBlock& block(uint32_t index) const { return blocks_[index]; }
    const State& top() const { return states_[states_.count() - 1]; }

    // The output stream's instance and the mixers' instance.
    static BuildBuffer& output();
    static BuildBuffer& mixers();

private:
    // Makes entry 'index' exist (a fresh empty block).
    BufBlock& entry(uint32_t index);

    FastArray<BufBlock> blocks_{16, 16};
    FastArray<State> states_{1024, 1024};
    uint32_t inUse_ = 0;
};

}  // namespace snd
