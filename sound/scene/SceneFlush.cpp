/*
 * Ranks the voices, hands the limited output streams to the loudest and keeps the values that
 * voices share while they are evaluated and post-rendered. During flushSoundObjects, each voice's
 * update feeds lowerMinimumRatio and trackNearest; its postRender later reads compressionFactor,
 * aggregateFactor and dopplerFactor. The sort, the compression and the stream assignment stand
 * between the two, because they need finished loudness values and post-rendering needs their
 * results. The minimum ratio, the compression and the service interval are process-wide, while the
 * aggregate sums live in the presets.
 */
#include "scene/SceneFlush.h"

#include "base/HeldFloats.h"
#include "base/RenderSwitches.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/RenderLock.h"
#include "io/AudioFormat.h"
#include "mix/Mixer.h"
#include "scene/SoundObject.h"
#include "source/SoundSource.h"
#include "stream/OutputStream.h"
#include "stream/StreamCache.h"
#include "stream/VoiceManager.h"

#include <algorithm>
#include <cmath>

namespace snd {

namespace {

// Output buffer lengths in frames at 44,100 Hz.
constexpr uint32_t kOrdinaryFrames = 6620;
// At 44,100 Hz this is about 1.86 seconds, against about 0.15 for an ordinary voice.
constexpr uint32_t kPersistentFrames = 81920;
// A voice among the N loudest needs to be beaten by more than this.
constexpr float kHysteresis = 1.05f;
// The compression recovers over this many milliseconds.
constexpr float kRecoveryMs = 700.0f;

float minRatio = 1.0f;
// Carried from one flush to the next, unlike minRatio, which starts again at 1.0 each time.
float compression = 1.0f;
uint32_t interval = 0;

// Takes the stream from the voice that holds it at its rank.
void takeFromHolder(OutputStream* stream) {
    SoundObject* holder = voiceAt(stream->voiceRank());
    // The rank stored in the stream may now belong to another voice, so the holder is cleared only
    // if it really holds this stream. The stream itself stays attached until the caller attaches
    // the new mixer.
    if (holder && holder->outputStream() == stream) holder->setOutputStream(nullptr);
}

// Output streams for the loudest voices (step 7 of the flush).
void assignOutputStreams(int32_t n) {
    VoiceManager& voices = VoiceManager::voices();
    const int32_t m = std::min(n, voices.count());
    const bool netPhoneOnly = audioSettings().netPhoneOnly != 0;
    // The search for the lowest-ranked holder goes on from where it stopped.
    int32_t searchFrom = voices.count() - 1;
    for (int32_t rank = 0; rank < m; ++rank) {
        SoundObject* voice = voiceAt(rank);
        if (!voice || voice->outputStream()) continue;
        // Written as a negated comparison so that a NaN loudness is passed over too.
        if (!(voice->loudness() > 0.0f)) continue;
        if (netPhoneOnly && !(voice->preset()->properties() & kPropertyNetPhone)) continue;
        const bool positional = (voice->creationFlags() & kObjPositional) != 0;
        // These flags reach only a newly created stream; the cache is chosen by format, length and
        // 3-D mode alone.
        uint32_t flags = kStreamAlways;
        if (positional) {
            if (voice->velocity()) flags |= kStreamVelocity;
            if (voice->orientation()) flags |= kStreamFront;
        }
        const uint32_t frames = voice->persistent() ? kPersistentFrames : kOrdinaryFrames;
        const int32_t mode3d = positional ? 1 : 0;
        StreamCache* cache = getStreamCache(voice->mixer()->format(), frames, mode3d);
        if (!cache) continue;
        OutputStream* stream = cache->firstFree();
        if (!stream) {
            // Asking from rank n on spares the streams of the n loudest. It relies on the ranks
            // having been refreshed after the sort.
            stream = cache->firstActiveRankedFrom(n);
            if (stream) takeFromHolder(stream);
        }
        if (!stream) {
            AudioDevice* device = AudioDevice::current();
            if (!device) continue;
            // With n = 16, a stream may still be added while 32 are live, but at 33 another must
            // be deleted first.
            const bool room = device->freeHardwareBuffers() != 0 && 2 * n >= OutputStream::liveCount();
            if (!room) {
                bool freed = false;
                // Stopping above the current rank means a voice can displace only quieter ones.
                // The position is kept between voices, so the list is walked from its end once at
                // most.
                while (searchFrom > rank) {
                    SoundObject* lowest = voiceAt(searchFrom--);
                    OutputStream* held = lowest ? lowest->outputStream() : nullptr;
                    if (!held) continue;
                    held->attachVoice(nullptr);
                    // Must come before the delete: outputStream() reads through this pointer and
                    // would otherwise touch a destroyed stream.
                    lowest->setOutputStream(nullptr);
                    delete held;
                    freed = true;
                    break;
                }
                if (!freed) continue;
            }
            try {
                stream = device->createStream(cache, flags, mode3d);
            } catch (...) {
                stream = nullptr;  // the voice goes without
            }
            if (!stream) continue;
        }
        stream->setVoiceRank(rank);
        voice->setOutputStream(stream);
        // Until the mixer is attached, outputStream() returns null for this voice. Attaching it
        // also ends the claim of any earlier holder.
        stream->attachVoice(voice->mixer());
    }
}

}  // namespace

SoundObject* voiceAt(int32_t index) {
    VoiceManager& voices = VoiceManager::voices();
    if (index < 0 || index >= voices.count()) return nullptr;
    // Null also stands for a voice that is not a SoundObject, so loops over the list skip a null
    // instead of stopping there.
    return dynamic_cast<SoundObject*>(voices.at(index));
}

float minimumRatio() { return minRatio; }

void lowerMinimumRatio(float ratio) {
    if (ratio < minRatio) minRatio = ratio;
}

float compressionFactor() { return compression; }

uint32_t serviceInterval() { return interval; }

void resetSceneFlush() {
    minRatio = 1.0f;
    compression = 1.0f;
    interval = 0;
}

void trackNearest(SoundSource& preset, float distance) {
    // The distance test keeps 1 / distance bounded and drops the -1 that a non-positional object
    // passes.
    if (!(preset.properties() & kPropertyAggregate) || !(distance > 0.01f)) return;
    if (!preset.trackingStarted) {
        preset.nearest = -1.0f;
        preset.inverseDistanceSum = 0.0f;
        preset.trackingStarted = 1;
    }
    if (preset.nearest < 0.0f || preset.nearest > distance) preset.nearest = distance;
    preset.inverseDistanceSum += 1.0f / distance;
}

float aggregateFactor(const SoundSource& preset) {
    // One object gives 1/d x d = 1, so it is unchanged. Distances 2 and 4 give a sum of 0.75 and a
    // nearest of 2, hence sqrt(1.5), about 1.22, by which postRender divides the gain.
    if ((preset.properties() & kPropertyAggregate) && preset.inverseDistanceSum >= 0.0001f)
        return std::sqrt(preset.inverseDistanceSum * preset.nearest);
    return 1.0f;
}

float dopplerFactor(const SoundObject& object) {
    const float* p = object.relativePosition();
    // Stays zero without a position or at the listener itself, which makes both speeds 0 and the
    // factor 1.0.
    float u[3] = {0.0f, 0.0f, 0.0f};
    if (p) {
        const float length = heldLength(p);
        if (length > 0.0f)
            for (int i = 0; i < 3; ++i) u[i] = p[i] / length;
    }
    const float* vs = object.velocity();
    const float* vl = listener().velocity();
    const float a = vs ? heldDot(u, vs) : 0.0f;
    float b = vl ? heldDot(u, vl) : 0.0f;
    if (b > kSpeedOfSound) b = kSpeedOfSound;
    // An object approaching at nearly the speed of sound or faster would make the divisor tiny,
    // zero or negative. Below that limit, one receding at 330 gives 330 / 660 = 0.5 and one
    // approaching at 165 gives 330 / 165 = 2.
    if (heldSum(kSpeedOfSound, a) < 1.0f) return 1.0f;
    const float f = heldQuotient(heldSum(kSpeedOfSound, b), heldSum(kSpeedOfSound, a));
    return f < 0.25f ? 0.25f : (f > 4.0f ? 4.0f : f);
}

void flushSoundObjects(uint32_t elapsedMs, int32_t) {
    VoiceManager& voices = VoiceManager::voices();
    const int32_t n = voiceLimit();
    voices.setLimit(n);
    // Must precede the updates, which can only lower it.
    minRatio = 1.0f;
    setSplReferenceLevel(splReferenceLevel());

    // Evaluation and the bonus of those that were among the N loudest, in
    // one pass: a child whose parent comes later is evaluated again through
    // it and loses its bonus.
    for (int32_t i = 0; i < voices.count(); ++i) {
        SoundObject* voice = voiceAt(i);
        if (!voice) continue;
        // Only roots are updated here; a child is reached through its parent, whose frame it
        // needs.
        if (!voice->parent()) voice->update(nullptr);
        if (i < n) voice->setLoudness(heldProduct(voice->loudness(), kHysteresis));
    }

    if (audioSettings().netPhoneOnly) {
        for (int32_t i = 0; i < voices.count(); ++i) {
            SoundObject* voice = voiceAt(i);
            if (!voice || (voice->preset()->properties() & kPropertyNetPhone)) continue;
            if (OutputStream* stream = voice->outputStream()) {
                stream->attachVoice(nullptr);
                voice->setOutputStream(nullptr);
            }
        }
    }

    voices.sort();
    for (int32_t i = 0; i < voices.count(); ++i) {
        SoundObject* voice = voiceAt(i);
        if (!voice) continue;
        // Makes the next trackNearest start new sums. The present ones stay readable for
        // aggregateFactor during post-rendering.
        voice->preset()->trackingStarted = 0;
        if (OutputStream* stream = voice->outputStream()) stream->setVoiceRank(i);
    }

    const float w = elapsedMs <= kRecoveryMs ? 1.0f - static_cast<float>(elapsedMs) / kRecoveryMs : 1.0f;
    // A drop takes effect at once, while recovery is gradual: from 0.4 towards 1.0 after 175 ms, w
    // is 0.75 and the result 0.4 x 0.75 + 0.25 = 0.55.
    if (compression > minRatio) compression = minRatio;
    else compression = compression * w + minRatio * (1.0f - w);

    assignOutputStreams(n);

    // A voice that ends leaves the list and the last one takes its place.
    for (int32_t i = 0; i < voices.count();) {
        SoundObject* voice = voiceAt(i);
        // The index stays put after a removal, so the voice moved into this slot is rendered as
        // well. Comparing the slot again steps past a voice that is still there, which would
        // otherwise repeat forever.
        if (!voice || voice->postRender() || voiceAt(i) == voice) ++i;
    }
}

void serviceOutputStreams(uint32_t ms) {
    advanceServiceTick();
    interval = ms;
    VoiceManager& voices = VoiceManager::voices();
    for (int32_t i = 0; i < voices.count(); ++i) {
        SoundObject* voice = voiceAt(i);
        if (!voice) continue;
        if (OutputStream* stream = voice->outputStream()) stream->fill(ms);
    }
}

void releaseAllOutputStreams() {
    RenderRegion locked;
    try {
        VoiceManager& voices = VoiceManager::voices();
        for (int32_t i = 0; i < voices.count(); ++i) {
            SoundObject* voice = voiceAt(i);
            if (!voice) continue;
            if (OutputStream* stream = voice->outputStream()) stream->attachVoice(nullptr);
            // Cleared even when outputStream() gave null, since the voice may still keep a pointer
            // to a stream that another voice took.
            voice->setOutputStream(nullptr);
        }
    } catch (...) {
        logMessage("Exception in SoundObject!\n");
    }
}

// NOTE: this stands where raiseMixerRates would: the device start lowers
// faster mixers and never raises slower ones, since raising a slower mixer
// to the mixing rate would play what its streams write one to one (the net
// phone's 8,000 Hz voice) 5.5 times too fast after a restart.
void lowerMixerRates(const AudioFormat& format) {
    VoiceManager& voices = VoiceManager::voices();
    for (int32_t i = 0; i < voices.count(); ++i) {
        SoundObject* voice = voiceAt(i);
        if (!voice || voice->persistent() || !voice->mixer()) continue;
        // A 48,000 Hz mixer drops to 44,100 for a 44,100 Hz format, and an 8,000 Hz one is left
        // alone. The channel count is not touched.
        if (voice->mixer()->format().sampleRate() > format.sampleRate())
            voice->mixer()->format().setSampleRate(format.sampleRate());
    }
}

void logVoiceCount() { logMessage("num channels %d\n", audioSettings().voiceCount.load()); }

}  // namespace snd
