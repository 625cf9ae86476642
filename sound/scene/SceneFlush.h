// The scene's flush, once per host frame under the render lock: every voice
// evaluated relative to the listener and ranked by loudness (a voice that
// was among the audible ones keeps its place unless beaten by more than
// 5 %), output streams given to the loudest, then every voice post-rendered
// (gain with the compression of loud scenes, pitch with the engine's own
// Doppler, the minimum distance that carries its loudness, position and
// EAX values).
//
// Loudness: a sound's level in dB (from its sample or its preset's SPL
// records) is taken relative to the reference of 85 dB, whose factor is G;
// the level at the listener falls as 1/d beyond 1 unit and rises linearly to
// twice at the listener. When anything is louder than G at the listener,
// every voice is turned down together by the smoothed compression factor S.
#pragma once

#include <cstdint>

namespace snd {

class AudioFormat;
class SoundObject;
class SoundSource;

constexpr float kSpeedOfSound = 330.0f;

// The flush; 'freeHardware' is the device's count, which the flush asks
// again whenever it would make an output stream.
void flushSoundObjects(uint32_t elapsedMs, int32_t freeHardware);
// The stream service's work: every voice's output stream fills itself.
void serviceOutputStreams(uint32_t ms);
// Every voice gives its output stream back (the device stops).
void releaseAllOutputStreams();
// The mixers of voices that are not persistent run at most at the format's
// rate.
void lowerMixerRates(const AudioFormat& format);
// "num channels %d\n" with the voice-count setting.
void logVoiceCount();

// The voice at a rank, or null.
SoundObject* voiceAt(int32_t index);

// The pitch factor of an object's motion and the listener's, 0.25 to 4.0.
float dopplerFactor(const SoundObject& object);
// sqrt(sum of 1/d x nearest d) of an aggregating preset's audible objects,
// else 1.0.
float aggregateFactor(const SoundSource& preset);
// Takes an object's distance into its preset's aggregate.
void trackNearest(SoundSource& preset, float distance);

// The smallest ratio of the current flush and the smoothed compression
// factor S.
float minimumRatio();
void lowerMinimumRatio(float ratio);
float compressionFactor();
// The stream service's last interval.
uint32_t serviceInterval();
// S back to 1.0 (tests).
void resetSceneFlush();

}  // namespace snd
