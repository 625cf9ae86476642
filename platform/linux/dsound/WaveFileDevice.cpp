// The wave-file device: what "dsound.dll" gives on Linux unless a test asked
// for the memory device. A mixer thread plays the device's buffers in real
// time (the stand-ins' clock, StandInClock.h, so a test clock's time when a
// test runs one) and writes the result into a WAV file, so a person can
// listen to what the engine played.
//
// Every 10 ms the thread advances the play cursor of each playing secondary
// buffer by the time passed (at the buffer's own rate) and adds its 16-bit
// samples, read with linear interpolation, into the output: 16-bit stereo at
// the primary buffer's rate (44,100 Hz until one is set). A buffer call that
// reads a cursor or changes data or play state, and a setting that changes
// what is heard (a volume, 3-D values in effect, the listener's, a commit, a
// property), first plays up to now (catchUp), so a mixer thread that the
// machine runs late still plays what the buffers held, as they were set, at
// the time, as a card would. A buffer's gain is
// its volume (hundredths of a decibel); a 3-D buffer is also attenuated by
// the inverse distance beyond its minimum distance (times the listener's
// roll-off factor) and panned by the side of the listener it lies on.
//
// The device answers as a card with EAX 2.0: the EAX 2.0 listener and buffer
// property sets and the EAX 1.0 buffer reverb mix. The listener record is
// the device's (whichever buffer's property set writes it) and drives its
// reverb (SoftReverb.h), which starts silent; each buffer sends to it at its
// volume and, while its EAX 1.0 mix is -1 (its first value), at its distance
// attenuation too, else at that mix; its EAX 2.0 room level and occlusion
// (times the occlusion room ratio) lower the send, its direct level,
// obstruction and occlusion the dry sound. Other EAX values are kept, not
// heard.
#include "../StandInClock.h"
#include "SoftReverb.h"
#include "WaveFileDevice.h"

#include "platform/EaxRecords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace dsx {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTickMs = 10;

void putLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The EAX property sets the device answers, as GuidText gives them.
const char* const kEax2Listener = "{0306A6A8-B224-11D2-99E5-0000E8D8C722}";
const char* const kEax2Buffer = "{0306A6A7-B224-11D2-99E5-0000E8D8C722}";
const char* const kEax1Buffer = "{4A4E6FC0-C341-11D1-B73A-444553540000}";
constexpr ULONG kAllParameters = 1;
constexpr ULONG kEax1Mix = 1;

using EaxBufferRecord = eax::Eax2Buffer;
constexpr EaxBufferRecord kBufferDefaults{0, 0, 0, 0, 0.0f, 0, 0.0f, 0, 0.25f, 0.5f, 0, 1.0f, 7};

// Get or Set of one property of an EAX record: id 0 carries nothing, id 1 the
// whole record, id n > 1 the 4-byte field n - 2. Short data is refused.
HRESULT RecordProperty(void* record, size_t size, ULONG id, void* data, ULONG length, ULONG* returned, bool set) {
    size_t offset = 0, bytes = 0;
    if (id == kAllParameters) {
        bytes = size;
    } else if (id > kAllParameters) {
        offset = 4 * size_t{id - 2};
        bytes = 4;
        if (offset + bytes > size) return DSERR_INVALIDPARAM;
    }
    if (length < bytes) return DSERR_INVALIDPARAM;
    uint8_t* field = static_cast<uint8_t*>(record) + offset;
    if (bytes && set) std::memcpy(field, data, bytes);
    if (bytes && !set) std::memcpy(data, field, bytes);
    if (returned) *returned = static_cast<ULONG>(bytes);
    return DS_OK;
}

// A level in hundredths of a decibel, held between the floor (-10000) and
// +2000; the floor when it is not a number.
float Level(double hundredths) {
    if (!(hundredths > -10000.0)) return 0.0f;
    return LevelGain(static_cast<int32_t>(std::min(hundredths, 2000.0)));
}

class WaveFileDevice : public Device {
public:
    WaveFileDevice() : Device(Script(), false) {
        // No hardware; the card's own format is 44.1 kHz stereo.
        script.cardFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        script.capsRecord.dwMinSecondarySampleRate = 100;
        script.capsRecord.dwMaxSecondarySampleRate = 200000;
        script.capsRecord.dwPrimaryBuffers = 1;
        for (ULONG id = 0; id <= 15; ++id) script.supported.insert({kEax2Listener, id});
        for (ULONG id = 0; id <= 14; ++id) script.supported.insert({kEax2Buffer, id});
        for (ULONG id = 0; id <= 1; ++id) script.supported.insert({kEax1Buffer, id});
        const char* path = std::getenv("UX7_SOUND_WAVE");
        file_ = std::fopen(path && *path ? path : "hv_snd.wav", "wb");
        if (file_) writeHeader();
        thread_ = std::thread([this] { run(); });
    }

    ~WaveFileDevice() override { stopMixer(); }

    HRESULT getProperty(Buffer& buffer, const PropertyKey& key, void* out, ULONG length, ULONG* returned) override {
        if (key.first == kEax2Listener)
            return RecordProperty(&listenerRecord_, sizeof listenerRecord_, key.second, out, length, returned, false);
        if (key.first == kEax2Buffer) {
            EaxBufferRecord record = bufferRecord(buffer);
            return RecordProperty(&record, sizeof record, key.second, out, length, returned, false);
        }
        if (key.first == kEax1Buffer) {
            float mix = bufferMix(buffer);
            return RecordProperty(&mix, sizeof mix, kAllParameters, out, length, returned, false);
        }
        return Device::getProperty(buffer, key, out, length, returned);
    }

    HRESULT setProperty(Buffer& buffer, const PropertyKey& key, const void* in, ULONG length) override {
        void* data = const_cast<void*>(in);
        if (key.first == kEax2Listener) {
            const HRESULT result =
                RecordProperty(&listenerRecord_, sizeof listenerRecord_, key.second, data, length, nullptr, true);
            listenerChanged_ = true;
            return result;
        }
        if (key.first == kEax2Buffer) {
            EaxBufferRecord record = bufferRecord(buffer);
            const HRESULT result = RecordProperty(&record, sizeof record, key.second, data, length, nullptr, true);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
            buffer.properties[{kEax2Buffer, kAllParameters}] = std::vector<uint8_t>(bytes, bytes + sizeof record);
            return result;
        }
        if (key.first == kEax1Buffer) {
            float mix = bufferMix(buffer);
            const HRESULT result = RecordProperty(&mix, sizeof mix, kAllParameters, data, length, nullptr, true);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&mix);
            buffer.properties[{kEax1Buffer, kEax1Mix}] = std::vector<uint8_t>(bytes, bytes + sizeof mix);
            return result;
        }
        return Device::setProperty(buffer, key, in, length);
    }

    // The mix of the device's playing secondary buffers into 'sum'
    // (stereo), and into the reverb's 'send' (mono) when given, 'frames'
    // frames at 'rate'; under the device's lock.
    static void sumBuffers(Device& device, uint32_t rate, int32_t* sum, float* send, size_t frames) {
        for (Buffer* b : device.buffers) {
            if (b->primary || b->isReleased() || !b->playing || b->lost) continue;
            addBuffer(*b, device.listener.now, rate, sum, send, frames);
        }
    }

    // The sum as 16-bit samples, clipped.
    static void clip(const std::vector<int32_t>& sum, int16_t* out) {
        for (size_t i = 0; i < sum.size(); ++i) {
            const int32_t v = sum[i];
            out[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
        }
    }

protected:
    void onRelease() override { stopMixer(); }
    void catchUp() override { advance(); }

private:
    void stopMixer() {
        {
            std::lock_guard<std::mutex> guard(wakeLock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        std::lock_guard<std::recursive_mutex> guard(lock);
        stopped_ = true;
        if (file_) {
            writeHeader();
            std::fclose(file_);
            file_ = nullptr;
        }
    }

    void writeHeader() {
        uint8_t h[44];
        const uint32_t data = static_cast<uint32_t>(frames_ * 4);
        std::memcpy(h, "RIFF", 4);
        putLe32(h + 4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        putLe32(h + 16, 16);
        putLe16(h + 20, WAVE_FORMAT_PCM);
        putLe16(h + 22, 2);
        putLe32(h + 24, rate_);
        putLe32(h + 28, rate_ * 4);
        putLe16(h + 32, 4);
        putLe16(h + 34, 16);
        std::memcpy(h + 36, "data", 4);
        putLe32(h + 40, data);
        long at = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof h, file_);
        std::fseek(file_, at > 44 ? at : 44, SEEK_SET);
        std::fflush(file_);
    }

    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(wakeLock_);
                if (wake_.wait_for(guard, std::chrono::milliseconds(kTickMs), [this] { return stop_; })) return;
            }
            advance();
        }
    }

    // Plays the frames due since the last call.
    void advance() {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (stopped_) return;
        const auto now = platform::StandInNow();
        owed_ += std::chrono::duration<double>(now - last_).count() * rate_;
        last_ = now;
        const size_t frames = static_cast<size_t>(owed_);
        owed_ -= static_cast<double>(frames);
        if (frames == 0) return;
        mix(frames);
        if (file_ && frames_ - lastHeader_ >= rate_) {
            writeHeader();
            lastHeader_ = frames_;
        }
    }

    // A buffer's EAX 2.0 record, the defaults until one is set.
    static EaxBufferRecord bufferRecord(const Buffer& buffer) {
        EaxBufferRecord record = kBufferDefaults;
        const auto found = buffer.properties.find({kEax2Buffer, kAllParameters});
        if (found != buffer.properties.end() && found->second.size() == sizeof record)
            std::memcpy(&record, found->second.data(), sizeof record);
        return record;
    }

    // A buffer's EAX 1.0 reverb mix: -1 (by distance) until one is set.
    static float bufferMix(const Buffer& buffer) {
        float mix = -1.0f;
        const auto found = buffer.properties.find({kEax1Buffer, kEax1Mix});
        if (found != buffer.properties.end() && found->second.size() == sizeof mix)
            std::memcpy(&mix, found->second.data(), sizeof mix);
        return mix;
    }

    void mix(size_t frames) {
        std::vector<int32_t> sum(frames * 2, 0);
        std::vector<float> send;
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            if (primaryBuffer && primaryBuffer->format.nSamplesPerSec && frames_ == 0)
                rate_ = primaryBuffer->format.nSamplesPerSec;
            if (listenerChanged_ || reverbRate_ != rate_) {
                reverb_.configure(listenerRecord_, rate_);
                listenerChanged_ = false;
                reverbRate_ = rate_;
            }
            if (reverb_.active()) send.assign(frames, 0.0f);
            sumBuffers(*this, rate_, sum.data(), send.empty() ? nullptr : send.data(), frames);
        }
        if (!send.empty()) {
            std::vector<float> wet(frames * 2, 0.0f);
            reverb_.process(send.data(), wet.data(), frames);
            for (size_t i = 0; i < sum.size(); ++i) sum[i] += static_cast<int32_t>(std::lround(wet[i]));
        }
        std::vector<int16_t> out(frames * 2);
        clip(sum, out.data());
        if (file_) std::fwrite(out.data(), sizeof(int16_t), out.size(), file_);
        frames_ += frames;
    }

    // Gains of the left and right channel for a buffer, and of its send to
    // the reverb, with the listener's values in effect. Taken in double
    // precision, so that no distance or pan of finite values overflows; a
    // 3-D buffer whose position, minimum distance or listener values are
    // not all finite is silent, so that no sample is ever a NaN or an
    // infinity. The listener's roll-off factor is held to DirectSound's
    // 0..10.
    static void gains(const Buffer& b, const Listener::Values& l, float& left, float& right, float& send) {
        const double volume = std::pow(10.0, static_cast<double>(b.volume) / 2000.0);
        const EaxBufferRecord eax = bufferRecord(b);
        const float mix = bufferMix(b);
        // The mix's share: all of it by distance (-1), else at most 1.
        const double share = mix < 0.0f ? 1.0 : (mix <= 1.0f ? static_cast<double>(mix) : 1.0);
        double wet = volume * share * Level(eax.room + static_cast<double>(eax.occlusion) * eax.occlusionRoomRatio);
        double g = volume * Level(static_cast<double>(eax.direct) + eax.obstruction + eax.occlusion);
        left = right = static_cast<float>(g);
        send = static_cast<float>(wet);
        if (!b.is3d() || b.now.mode == DS3DMODE_DISABLE) return;
        double p[3] = {b.now.position[0], b.now.position[1], b.now.position[2]};
        double side[3] = {1.0, 0.0, 0.0};
        if (b.now.mode == DS3DMODE_NORMAL) {
            for (int i = 0; i < 3; ++i) p[i] -= l.position[i];
            const double front[3] = {l.orientation[0], l.orientation[1], l.orientation[2]};
            const double top[3] = {l.orientation[3], l.orientation[4], l.orientation[5]};
            side[0] = top[1] * front[2] - top[2] * front[1];
            side[1] = top[2] * front[0] - top[0] * front[2];
            side[2] = top[0] * front[1] - top[1] * front[0];
        }
        const double minimum = b.now.minDistance;
        const double rolloff = l.rolloffFactor;
        bool finite = std::isfinite(minimum) && std::isfinite(rolloff);
        for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(p[i]) && std::isfinite(side[i]);
        if (!finite) {
            left = right = send = 0.0f;
            return;
        }
        const double d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (d > minimum) {
            const double distance = minimum / (minimum + std::min(std::max(rolloff, 0.0), 10.0) * (d - minimum));
            g *= distance;
            if (mix < 0.0f) wet *= distance;
        }
        double pan = 0.0;
        const double sideLength = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
        if (d > 0.0 && sideLength > 0.0) pan = (p[0] * side[0] + p[1] * side[1] + p[2] * side[2]) / (d * sideLength);
        pan = pan < -1.0 ? -1.0 : (pan > 1.0 ? 1.0 : pan);
        left = static_cast<float>(g * std::sqrt((1.0 - pan) * 0.5));
        right = static_cast<float>(g * std::sqrt((1.0 + pan) * 0.5));
        send = static_cast<float>(wet);
    }

    // Adds 'frames' frames of a playing buffer at the output rate into 'sum'
    // (stereo) and, when given, the reverb's 'send' (mono), moving its play
    // cursor on.
    static void addBuffer(Buffer& b, const Listener::Values& listener, uint32_t rate, int32_t* sum, float* send,
                          size_t frames) {
        const WAVEFORMATEX& f = b.format;
        if (f.wBitsPerSample != 16 || f.nChannels == 0 || f.nSamplesPerSec == 0) return;
        const uint32_t channels = f.nChannels;
        const size_t bufferFrames = b.data.size() / f.nBlockAlign;
        if (bufferFrames == 0) return;
        float left, right, sendGain;
        gains(b, listener, left, right, sendGain);
        const double step = static_cast<double>(f.nSamplesPerSec) / rate;
        double position = b.playCursor / f.nBlockAlign + b.mixPosition;
        auto sample = [&](size_t frame, uint32_t channel) {
            int16_t s;
            std::memcpy(&s, b.data.data() + (frame % bufferFrames) * f.nBlockAlign + 2 * channel, 2);
            return static_cast<float>(s);
        };
        for (size_t i = 0; i < frames; ++i) {
            if (position >= static_cast<double>(bufferFrames)) {
                if (!b.looping) {
                    b.playing = false;
                    b.playCursor = 0;
                    b.mixPosition = 0.0;
                    return;
                }
                position -= static_cast<double>(bufferFrames);
            }
            const size_t frame = static_cast<size_t>(position);
            const float t = static_cast<float>(position - static_cast<double>(frame));
            const size_t next = b.looping || frame + 1 < bufferFrames ? frame + 1 : frame;
            float l = sample(frame, 0) + t * (sample(next, 0) - sample(frame, 0));
            float r = l;
            if (channels >= 2) r = sample(frame, 1) + t * (sample(next, 1) - sample(frame, 1));
            sum[2 * i] += static_cast<int32_t>(l * left);
            sum[2 * i + 1] += static_cast<int32_t>(r * right);
            if (send) send[i] += (channels >= 2 ? 0.5f * (l + r) : l) * sendGain;
            position += step;
        }
        if (position >= static_cast<double>(bufferFrames)) position -= static_cast<double>(bufferFrames);
        const size_t whole = static_cast<size_t>(position);
        b.playCursor = static_cast<DWORD>(whole * f.nBlockAlign);
        b.mixPosition = position - static_cast<double>(whole);
    }

    // Guarded by lock.
    EaxListenerRecord listenerRecord_ = QuietListenerRecord();
    bool listenerChanged_ = true;
    SoftReverb reverb_;
    uint32_t reverbRate_ = 0;
    std::FILE* file_ = nullptr;
    uint32_t rate_ = 44100;
    uint64_t frames_ = 0;
    Clock::time_point last_ = platform::StandInNow();
    double owed_ = 0.0;
    uint64_t lastHeader_ = 0;
    bool stopped_ = false;
    std::thread thread_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool stop_ = false;
};

}  // namespace

Device* NewWaveFileDevice() { return new WaveFileDevice; }

void MixBuffers(Device& device, uint32_t rate, size_t frames, int16_t* out) {
    std::lock_guard<std::recursive_mutex> guard(device.lock);
    std::vector<int32_t> sum(frames * 2, 0);
    WaveFileDevice::sumBuffers(device, rate, sum.data(), nullptr, frames);
    WaveFileDevice::clip(sum, out);
}

}  // namespace dsx
