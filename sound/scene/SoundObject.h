// Sound objects: one playing instance of a preset placed in the 3-D scene.
// An object is at once an Object3d (position, velocity, orientation, parent)
// and a stream that the voice manager keeps as a voice. It owns a Mixer into
// which the streams of its samples are added, and while it is among the
// loudest voices it holds an output stream, into which the stream service
// renders that mixer.
//
// Objects live in their preset's cache lists (free and active); the scene
// never destroys them. Play, stop, cancel and the adds take the render lock
// while a device exists; the host's setters (position, volume, masks,
// acoustics) write without it and the flush reads them on the same thread.
#pragma once

#include "scene/Object3d.h"
#include "source/Spl.h"
#include "stream/AudioStream.h"

#include <cstdint>

namespace snd {

class Acoustics;
class Mixer;
class OutputStream;
class SamplePool;
class SoundSource;
class SourceInfo;

// Creation flag of a persistent object: while it holds an output stream it
// does not end by itself; it skips aggregate and compression and uses the
// long output buffer.
constexpr uint32_t kObjPersistent = 0x1000;

// State bits of a sound object.
enum SoundObjectState : uint32_t {
    kSoundReleaseWhenEnded = 0x100,
    kSoundNewStream = 0x200,     // the output stream is new: it needs its minimum distance
    kSoundAuto = 0x400,          // reports -1 once ended; released to the free list when cancelled
    kSoundEnded = 0x800,
    kSoundEnvChanged = 0x1000,   // the SPL record must be chosen again
    kSoundInListenerEnv = 0x2000, // in the listener's environment, whose number is not 0
    kSoundStopped = 0x4000        // stopped or released by the host, and started by none of its calls since
};

// Input codes the evaluation sends to the object's mixer (and so to the
// controllers of its streams), each when the preset's control flags ask.
enum SoundInputCode : int32_t {
    kInputCodeSpeed = 64,
    kInputCodeAngle = 65,
    kInputCodeDistance = 66,
    kInputCodeEnvironment = 67
};

class SoundObject : public Object3d, public StreamBase {
public:
    // In the preset's free list; the preset's use count goes up. The mixer
    // plays its children in sequence for a preset with property 0x8000 and
    // gets the preset's controllers.
    SoundObject(SoundSource* preset, uint32_t creationFlags);
    // Leaves the voices, gives back its output stream, deletes its mixer.
    ~SoundObject() override;

    const char* getName() const override;
    const char* className() const override { return "SoundObject"; }

    // The evaluation of one flush (the Object3d update, extended).
    void update(const Frame3d* frame) override;
    // -1 when auto and ended; 0 for an object relative to a parent;
    // otherwise the creation flags while a voice or while positional and
    // never placed; 0 else.
    int32_t getCaps() const;
    // The user mask becomes bit n (modulo 32) alone.
    void setUserFlag(int32_t n);
    // Another acoustics makes the SPL record be chosen again.
    void setAcoustics(Acoustics* acoustics);
    // Plays the pool's next sample (or, in preset mode 1, every sample)
    // with the delay (in output sample values), volume and pitch; then the
    // object is a voice. A volume of +Inf starts nothing (false), unless
    // the preset's mode 1 leaves the volume unused.
    bool playPool(SamplePool* pool, int32_t delay, float volume, float pitch);
    bool addSample(SourceInfo* sample, int32_t delay, float volume, float pitch);
    // The host's own stream, which the object does not release.
    void addStream(AudioStream* stream);
    // Gain, pitch, distances, position and EAX values of one flush; false
    // when the object ended and left the voices. An object never placed
    // waits for its position, its one-shots kept, released or not: it stays
    // a voice until it is placed or cancelled. An object placed beyond the
    // float range is silent until another position is set: it keeps the
    // output stream it holds, muted, so that it goes on in step and is heard
    // again as a far object would be; without one it waits as an object not
    // yet placed does, unless the host stopped or released it and started
    // nothing since: then it ends as a far object without an output stream.
    bool postRender();

    // Out of the preset's free list into its active list, unplaced.
    void acquire();
    // A voice stops softly and is released when it ends; any other object
    // goes back to the free list at once.
    void release();
    uint32_t sortKey() const override;
    void play(int32_t delay) override;
    void play() override { play(0); }
    void stop() override;
    // Ends the object at once; an auto object that is not persistent goes
    // back to the free list. Any other stays the host's: a release then
    // returns it.
    void cancel() override;
    bool isPlaying() const override { return voiceIndex() >= 0; }
    float getControl(int32_t code) override;
    bool setControl(int32_t code, float value) override;
    // The mixer's format: that rate and channel count, 16 bits.
    void setMixerFormat(uint32_t rate, uint32_t channels);

    SoundSource* preset() const { return preset_; }
    Acoustics* acoustics() const { return acoustics_; }
    Mixer* mixer() const { return mixer_; }
    // The output stream while this object holds one.
    OutputStream* outputStream() const;
    void setOutputStream(OutputStream* stream) { outputStream_ = stream; }
    float loudness() const { return loudness_; }
    void setLoudness(float loudness) { loudness_ = loudness; }
    uint32_t state() const { return state_; }
    void setAuto(bool on);
    const SelectionMasks& masks() const { return masks_; }
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    const Spl& spl() const { return spl_; }
    float level() const { return level_; }
    float ratio() const { return ratio_; }
    float sentMinDistance() const { return sentMinDistance_; }
    bool occluded() const { return occluded_ != 0; }
    bool persistent() const { return (creationFlags() & kObjPersistent) != 0; }
    bool isVoice() const { return voiceIndex() >= 0; }

private:
    void registerVoice();

    SoundSource* preset_;
    Acoustics* acoustics_ = nullptr;
    float loudness_ = 0.0f;
    uint32_t state_ = 0;
    SelectionMasks masks_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    Spl spl_;
    Mixer* mixer_;
    OutputStream* outputStream_ = nullptr;
    float level_ = 0.0f;
    float ratio_ = 1.0f;
    float sentMinDistance_ = 0.0f;
    uint8_t occluded_ = 0;
};

}  // namespace snd
