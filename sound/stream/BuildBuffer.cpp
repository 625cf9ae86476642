/*
 * Hands out scratch buffers in stack order from a row of large blocks. alloc takes words off the
 * current block and pushes a State describing them; read16, toFloat and popAdd work on the topmost
 * State, and pop gives its words back. Since only the top can be released, a block's used count
 * alone marks where its free space starts. Blocks past the current one hold no live buffers but
 * keep their memory for the next peak.
 */
#include "stream/BuildBuffer.h"

#include "base/RenderSwitches.h"
#include "base/SoundError.h"
#include "stream/kernels/Pack16.h"
#include "variant/BuildVariant.h"

#include <cstdlib>
#include <cstring>

namespace snd {

namespace {

constexpr int32_t kBlockWords = 65536;

// Accumulators wrap as the machine's adds do.
int32_t wrappingAdd(int32_t a, int32_t b) {
    // Goes through unsigned because signed overflow is undefined in C++; 2147483647 plus 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

BuildBuffer::BuildBuffer() = default;

BuildBuffer::~BuildBuffer() {
    for (uint32_t i = 0; i < blocks_.count(); ++i) std::free(blocks_[i].memory);
}

BuildBuffer& BuildBuffer::output() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static BuildBuffer* instance = new BuildBuffer;
    return *instance;
}

BuildBuffer& BuildBuffer::mixers() {
    static BuildBuffer* instance = new BuildBuffer;
    return *instance;
}

BufBlock& BuildBuffer::entry(uint32_t index) {
    while (blocks_.count() <= index) blocks_.append(BufBlock{nullptr, 0, 0});
    return blocks_[index];
}

int32_t* BuildBuffer::alloc(int32_t count, uint32_t flags) {
    if (flags & kBuild16) count /= 2;
    if (!(flags & (kBuild16 | kBuildInt | kBuildFloat))) {
        reportMessage(this, "%s: invalid flags\n", getName());
        return nullptr;
    }
    if (count < 0) {
        reportMessage(this, "%s: invalid state\n", getName());
        return nullptr;
    }
    // inUse_ counts blocks, so the current one has index inUse_ - 1.
    if (inUse_ == 0) inUse_ = 1;
    BufBlock* current = &entry(inUse_ - 1);
    // A buffer never spans two blocks: what is left at the end of this one stays idle until the
    // stack shrinks back to it.
    if (current->memory && current->size - current->used < count) {
        ++inUse_;
        current = &entry(inUse_ - 1);
        if (current->memory && current->size - current->used < count) {
            // No live buffer lies in this block, so its memory can be given up for a larger piece.
            std::free(current->memory);
            *current = BufBlock{nullptr, 0, 0};
        }
    }
    if (!current->memory) {
        // Doubles from 65536 words, so a request for 100000 words gets a block of 131072.
        int64_t size = kBlockWords;
        while (size < count) size *= 2;
        void* memory = std::malloc(static_cast<size_t>(size) * sizeof(int32_t));
        if (!memory) {
            // Nothing of the stack changed but the blocks in use.
            if (--inUse_ == 0 && states_.count() == 0 && blocks_.count() != 0) inUse_ = 1;
            raiseStdError(this, kErrOutOfMemory);
        }
        *current = BufBlock{static_cast<int32_t*>(memory), 0, static_cast<int32_t>(size)};
    }
    State state{inUse_, current->memory + current->used, count, flags, 0};
    states_.append(state);
    current->used += count;
    // Neither fresh malloc memory nor reused words can be relied on to be zero.
    if (flags & kBuildZero) std::memset(state.data, 0, static_cast<size_t>(count) * sizeof(int32_t));
    return state.data;
}

void BuildBuffer::pop() {
    if (states_.count() == 0 || inUse_ == 0) {
        reportMessage(this, "%s: invalid state\n", getName());
        return;
    }
    blocks_[inUse_ - 1].used -= top().length;
    states_.removeSwapLast(states_.count() - 1);
    if (states_.count() == 0) {
        if (blocks_.count() != 0) inUse_ = 1;
        return;
    }
    // Goes back to the block of the buffer now on top, so later requests try the space left there
    // first.
    const uint32_t under = top().blockCount;
    if (under != inUse_ && under <= blocks_.count()) inUse_ = under;
}

int32_t BuildBuffer::read16(int16_t* destination, int32_t count) {
    if (states_.count() == 0) {
        reportMessage(this, "%s: invalid state\n", getName());
        return 0;
    }
    State& s = states_[states_.count() - 1];
    int32_t available = s.length - s.readPos;
    if (s.flags & kBuild16) available *= 2;
    if (count > available) count = available;
    if (count <= 0) return 0;
    if (s.flags & kBuild16) {
        // readPos counts whole words of two samples, so an odd count could not be recorded in it.
        if (count & 1) {
            reportMessage(this, "%s: odd data count %d\n", getName(), count);
            return 0;
        }
        std::memcpy(destination, s.data + s.readPos, static_cast<size_t>(count) * sizeof(int16_t));
        s.readPos += count / 2;
        return count;
    }
    if (s.flags & kBuildInt) {
        const int32_t* from = s.data + s.readPos;
        if (simdRenderEnabled()) pack16Wide(from, destination, count);
        else pack16Plain(from, destination, count);
        s.readPos += count;
        return count;
    }
    reportMessage(this, "%s: invalid state\n", getName());
    return 0;
}

float* BuildBuffer::toFloat() {
    if (states_.count() == 0 || (top().flags & kBuild16)) {
        reportMessage(this, "%s: invalid state\n", getName());
        return nullptr;
    }
    State& s = states_[states_.count() - 1];
    if (!(s.flags & kBuildFloat)) {
        for (int32_t i = 0; i < s.length; ++i) {
            const float f = static_cast<float>(s.data[i]);
            std::memcpy(s.data + i, &f, sizeof f);
        }
        // The flag change keeps a second call from converting the words again, and makes popAdd
        // read them as floats.
        s.flags = (s.flags & ~kBuildInt) | kBuildFloat;
    }
    return reinterpret_cast<float*>(s.data);
}

void BuildBuffer::popAdd(int32_t* destination) {
    if (states_.count() == 0 || (top().flags & kBuild16)) {
        reportMessage(this, "%s: invalid state\n", getName());
        return;
    }
    State& s = states_[states_.count() - 1];
    if (s.flags & kBuildFloat) {
        for (int32_t i = 0; i < s.length; ++i) {
            float f;
            std::memcpy(&f, s.data + i, sizeof f);
            destination[i] = wrappingAdd(destination[i], truncateToInt(f));
            f = 0.0f;
            std::memcpy(s.data + i, &f, sizeof f);
        }
    } else {
        for (int32_t i = 0; i < s.length; ++i) {
            destination[i] = wrappingAdd(destination[i], s.data[i]);
            s.data[i] = 0;
        }
    }
    pop();
}

}  // namespace snd
