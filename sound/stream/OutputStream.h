// Output streams: one mixing buffer of the device (a DirectSound secondary
// buffer), fed in real time from the mixer of one voice, and the pools of
// them that share a format, a buffer length and a 3-D mode (StreamCache.h).
//
// OutputStream keeps the circular buffer's bookkeeping and does the stream
// service's step, fill; the device side (the buffer itself, its 3-D values
// and extensions) is the device's subclass (device/DsStream.h).
//
// fill, attachVoice and the 3-D and extension setters run under the render
// lock (the stream service's tick, the flush). Setting a stream up in its
// cache and destroying it also take the output stream lock, which is always
// taken inside the render lock, never the other way round.
#pragma once

#include "base/CriticalSection.h"
#include "base/ILock.h"
#include "io/SmallFmt.h"
#include "stream/Cacheable.h"

#include <cstdint>

namespace snd {

class Mixer;
class Object3d;
class StreamCache;

// The flags of an output stream.
enum OutputFlags : uint32_t {
    kOutputPlaying = 2  // a voice is attached or the buffer was started; cleared when it drained
};

// Stream flags: what the flush asks for and what the buffer turned out to
// support.
enum OutputStreamFlags : uint32_t {
    kStreamAlways = 0x8,
    kStreamFrequency = 0x20,
    kStreamVelocity = 0x40,
    kStreamFront = 0x80,
    kStreamMuteAtMax = 0x100,
    kStreamStickyFocus = 0x200,
    kStreamFrontPair = 0x400,
    kStreamBackPair = 0x800,
    kStreamEax1 = 1u << 24,
    kStreamEax2 = 1u << 25,
    kStreamI3dl2 = 1u << 27,
    kStreamZoomFx = 1u << 28,
    kStreamMacroFx = 1u << 29,
    kStreamExtensions = kStreamEax1 | kStreamEax2 | kStreamI3dl2 | kStreamZoomFx | kStreamMacroFx
};

// Held while an output stream is set up in its cache and while it leaves it.
CriticalSection& outputStreamLock();

class OutputStream : public Cacheable, public ILock {
public:
    OutputStream(uint32_t streamFlags, int32_t mode3d);
    // Reports "Invalid state of object.\n" when still in a cache.
    ~OutputStream() override;

    int kind() const override { return kKindOutputStream; }
    const char* className() const override { return "OutputStream"; }

    // Under the output stream lock: takes the cache's format and buffer
    // length, makes the buffer and joins the cache's free list. Whether the
    // buffer was made.
    virtual bool setup(StreamCache* cache);
    virtual bool isPlaying() = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // isPlaying, restoring a lost buffer (which then does not play).
    virtual bool isPlayingRestoring() = 0;
    virtual bool createBuffer() = 0;
    virtual bool duplicateFrom(OutputStream* other) = 0;
    virtual void releaseBuffer() = 0;
    virtual uint32_t getPlayPosition() = 0;
    virtual void setPlayPosition(uint32_t bytes) = 0;
    virtual uint32_t bufferSize() const { return bufferBytes_; }
    // Minimum distance (1.0 unless above 0) and, when above 0, maximum.
    virtual void setDistances(float minimum, float maximum) = 0;
    // The position, velocity and cone of the voice's object.
    virtual void set3D(const Object3d* object, bool immediate) = 0;
    // EAX 1 reverb mix, occlusion (dB), its low-frequency and room ratios;
    // each held to the range of its EAX property as it is sent.
    virtual bool setOcclusion(const float (&values)[4]) = 0;
    // Obstruction (dB) and its low-frequency ratio, held likewise.
    virtual bool setObstruction(const float (&values)[2]) = 0;
    // The stream service's step: renders the voice for up to 2 x ms ahead of
    // the play cursor into the buffer, starts it after the pre-roll and
    // stops it one buffer length after the voice ran dry.
    virtual void fill(uint32_t ms);
    virtual void debugDump();
    virtual bool hasBuffer() const = 0;
    virtual void mute(bool on) = 0;

    // Nothing when the mixer is the current voice. Otherwise the old voice
    // loses its has-output-stream bit, the buffer stops and rewinds, and the
    // new voice (if any) gets the stream; a stream without a voice goes back
    // to its cache's free list.
    void attachVoice(Mixer* mixer);
    // Mutes or unmutes the buffer when that changes it. A positional voice
    // sets it at every post-render (muted while it is silent), so a stream
    // that changes voices is heard as its new voice is.
    void setMuted(bool on);
    // Bytes that can be written ahead of the play cursor (a multiple of 4).
    uint32_t freeSpace();

    uint32_t flags() const { return flags_; }
    uint32_t streamFlags() const { return streamFlags_; }
    const SmallFmt& format() const { return format_; }
    int32_t mode3d() const { return mode3d_; }
    uint32_t writePos() const { return writePos_; }
    uint32_t counter() const { return counter_; }
    uint32_t preRollBytes() const { return preRollBytes_; }
    Mixer* voice() const { return voice_; }
    int32_t voiceRank() const { return voiceRank_; }
    void setVoiceRank(int32_t rank) { voiceRank_ = rank; }

    // Output streams alive now.
    static int32_t liveCount();

protected:
    uint32_t flags_ = 0;
    uint32_t streamFlags_;
    SmallFmt format_;
    int32_t mode3d_;
    uint32_t bufferBytes_ = 0;
    uint32_t writePos_ = 0;
    uint32_t counter_ = 0;
    uint32_t preRollBytes_ = 0;
    Mixer* voice_ = nullptr;
    int32_t voiceRank_ = 0;
    bool muted_ = false;
};

}  // namespace snd
