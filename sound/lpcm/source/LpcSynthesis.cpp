// The synthesis half of the vocoder: dequantisation without error
// correction, pitch-synchronous interpolation of the parameters, impulse or
// noise excitation through the lattice's direct-form filter, de-emphasis.
#include "lpcm/source/LpcVocoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace snd {
namespace lpc {

namespace {

// Decodes one frame of codes at a time into kFrame float samples. The codes are first turned into
// voicing, pitch, gain and reflection coefficients; the frame is then cut into pitch epochs, and
// each epoch is excited, filtered, scaled and de-emphasised into a buffer from which whole frames
// are handed out. DecoderState carries the previous parameters, filter memories, noise ring and
// unplayed samples from call to call, so each stream needs its own state and its frames must
// arrive in order.
constexpr int kMaxEpochs = 16;

// Reflection to predictor coefficients, and the gain of the all-zero pass.
void reflectionToPredictor(const float* rc, float* pc, float gprime, float& g2pass) {
    g2pass = 1.0f;
    for (int i = 0; i < kOrder; ++i) g2pass *= 1.0f - rc[i] * rc[i];
    g2pass = gprime * std::sqrt(g2pass);
    float temp[kOrder];
    pc[0] = rc[0];
    for (int i = 2; i <= kOrder; ++i) {
        for (int j = 1; j <= i - 1; ++j) temp[j - 1] = pc[j - 1] - rc[i - 1] * pc[i - j - 1];
        for (int j = 1; j <= i - 1; ++j) pc[j - 1] = temp[j - 1];
        pc[i - 1] = rc[i - 1];
    }
}

// One pitch epoch of ip samples into out.
void synthesiseEpoch(const float* coef, int ip, int iv, float* out, float rms, float ratio, float g2pass,
                     DecoderState& st) {
    float* exc = st.exc;
    float* exc2 = st.exc2;
    // The filter memory is kept before the output gain is applied, so it is rescaled by old over
    // new level to suit this epoch. The cap of 8 limits the boost when the level drops sharply.
    const float xy = std::min(st.rmsoSynth / (rms + 1e-6f), 8.0f);
    st.rmsoSynth = rms;
    for (int i = 0; i < kOrder; ++i) exc2[i] = exc2[st.ipo + i] * xy;
    st.ipo = ip;
    if (iv == 0) {
        for (int i = 1; i <= ip; ++i) exc[kOrder + i - 1] = static_cast<float>(nextNoise(st) / 64);
        // Maps a 16-bit noise value to a random position. For ip of 2 or more the offset is 0 to
        // ip - 2, so both halves of the positive and negative pulse pair fall inside the epoch.
        const int px = (nextNoise(st) + 32768) * (ip - 1) / 65536 + kOrder + 1;
        // This is 85.5 times the gain ratio, so louder onsets get a stronger click; the limit is
        // reached at a ratio of about 23.4.
        float pulse = ratio / 4 * 342;
        if (pulse > 2000.0f) pulse = 2000.0f;
        exc[px - 1] += pulse;
        exc[px] -= pulse;
    } else {
        // Grows with the root of the period, so longer epochs get a larger pulse; the scale is
        // about 1 at 48 samples.
        const float sscale = std::sqrt(static_cast<float>(ip)) / 6.928f;
        float lpi1 = st.lpi1, lpi2 = st.lpi2, lpi3 = st.lpi3;
        for (int i = 1; i <= ip; ++i) {
            float& e = exc[kOrder + i - 1];
            e = i <= 25 ? sscale * static_cast<float>(kPulseShape[i - 1]) : 0.0f;
            const float lpi0 = e;
            // Low-pass with weights summing to 1. The noise below gets weights summing to 0, a
            // high-pass, so the pulse supplies the low band and the noise the high one.
            e = e * 0.125f + lpi1 * 0.75f + lpi2 * 0.125f + lpi3 * 0.0f;
            lpi3 = lpi2;
            lpi2 = lpi1;
            lpi1 = lpi0;
        }
        st.lpi1 = lpi1;
        st.lpi2 = lpi2;
        st.lpi3 = lpi3;
        float noise[kMaxPitch + kOrder];
        float hpi1 = st.hpi1, hpi2 = st.hpi2, hpi3 = st.hpi3;
        for (int i = 1; i <= ip; ++i) {
            float& n = noise[kOrder + i - 1];
            n = static_cast<float>(nextNoise(st)) * 1.0f / 64;
            const float hpi0 = n;
            n = n * -0.125f + hpi1 * 0.25f + hpi2 * -0.125f + hpi3 * 0.0f;
            hpi3 = hpi2;
            hpi2 = hpi1;
            hpi1 = hpi0;
        }
        st.hpi1 = hpi1;
        st.hpi2 = hpi2;
        st.hpi3 = hpi3;
        for (int i = 1; i <= ip; ++i) exc[kOrder + i - 1] += noise[kOrder + i - 1];
    }
    // All-zero pass 1 + G x sum (the epoch's sums side by side, each in
    // coefficient order), then the all-pole filter 1 / (1 - sum).
    float sums[kMaxPitch];
    // The first kOrder entries of exc are the tail of the previous epoch, which lets the sums
    // reach back past the epoch start.
    for (int i = 0; i < ip; ++i) sums[i] = coef[0] * exc[kOrder + i - 1];
    for (int j = 2; j <= kOrder; ++j) {
        const float c = coef[j - 1];
        for (int i = 0; i < ip; ++i) sums[i] += c * exc[kOrder + i - j];
    }
    for (int i = 0; i < ip; ++i) exc2[kOrder + i] = sums[i] * g2pass + exc[kOrder + i];
    // The older outputs are summed first, so that only the newest product
    // waits for the previous output.
    float xssq = 0.0f;
    for (int i = 1; i <= ip; ++i) {
        const int k = kOrder + i;
        float older = 0.0f;
        for (int j = kOrder; j >= 2; --j) older += coef[j - 1] * exc2[k - j - 1];
        const float sum = older + coef[0] * exc2[k - 2];
        exc2[k - 1] = sum + exc2[k - 1];
        xssq += exc2[k - 1] * exc2[k - 1];
    }
    // Keeps the last kOrder samples as history for the next epoch, still without the gain below.
    for (int i = 0; i < kOrder; ++i) {
        exc[i] = exc[ip + i];
        exc2[i] = exc2[ip + i];
    }
    const float ssq = rms * rms * static_cast<float>(ip);
    // Brings the epoch's energy to rms squared times ip, whatever the excitation and filter
    // produced.
    const float gain = std::sqrt(ssq / xssq);
    for (int i = 1; i <= ip; ++i) out[i - 1] = gain * exc2[kOrder + i - 1];
}

// Recursive filter run in place, so the raw input is saved in dei0 before x[k] is overwritten. Its
// memory lives in the state, which lets consecutive epochs join without a break.
void deEmphasise(float* x, int n, DecoderState& st) {
    float dei1 = st.dei1, dei2 = st.dei2, deo1 = st.deo1, deo2 = st.deo2, deo3 = st.deo3;
    for (int k = 0; k < n; ++k) {
        const float dei0 = x[k];
        x[k] = x[k] - dei1 * 1.9998f + dei2 + deo1 * 2.5f - deo2 * 2.0925f + deo3 * 0.585f;
        dei2 = dei1;
        dei1 = dei0;
        deo3 = deo2;
        deo2 = deo1;
        deo1 = x[k];
    }
    st.dei1 = dei1;
    st.dei2 = dei2;
    st.deo1 = deo1;
    st.deo2 = deo2;
    st.deo3 = deo3;
}

struct Epochs {
    int count = 0;
    int voiced[kMaxEpochs + 1];
    int pitch[kMaxEpochs + 1];
    float rms[kMaxEpochs + 1];
    float rc[kMaxEpochs + 1][kOrder];
    float ratio = 0.0f;
};

// Splits the frame into pitch epochs, interpolating gain (in log) and
// coefficients (as log-area ratios) between the previous frame and this
// one; epochs are 1-based in 'out'.
void interpolate(const int32_t voice[2], int& pitch, float& rms, float* rc, DecoderState& st, Epochs& out) {
    // Both gains are held at 1 or more, since their logarithms are taken below.
    if (rms < 1.0f) rms = 1.0f;
    if (st.rmso < 1.0f) st.rmso = 1.0f;
    float uvpit = 0.0f;
    out.ratio = rms / (st.rmso + 8.0f);
    int& nout = out.count;
    // With no earlier frame to interpolate from, every epoch takes the new parameters unchanged,
    // and the remainder of the division is left to the next frame.
    if (st.firstFrame) {
        const int ivoice = voice[1];
        if (ivoice == 0) pitch = kFrame / 4;
        nout = kFrame / pitch;
        st.jsamp = kFrame - nout * pitch;
        for (int i = 1; i <= nout; ++i) {
            for (int j = 0; j < kOrder; ++j) out.rc[i][j] = rc[j];
            out.voiced[i] = ivoice;
            out.pitch[i] = pitch;
            out.rms[i] = rms;
        }
        st.firstFrame = false;
    } else {
        int vflag = 0;
        // Covers this frame plus the samples the last one left without an epoch.
        int lsamp = kFrame + st.jsamp;
        float slope = static_cast<float>(pitch - st.ipito) / static_cast<float>(lsamp);
        nout = 0;
        int jused = 0;
        int istart = 1;
        int ivoice;
        float yarc[kOrder];
        if (voice[0] == st.ivoico && voice[1] == voice[0]) {
            if (voice[1] == 0) {
                pitch = kFrame / 4;
                st.ipito = pitch;
                // On a sudden rise the old gain is replaced, so the onset is not smeared. With
                // rmso 2 and rms 100 the ratio is 10 and interpolation starts at 100.
                if (out.ratio > 8.0f) st.rmso = rms;
            }
            slope = static_cast<float>(pitch - st.ipito) / static_cast<float>(lsamp);
            ivoice = voice[1];
        } else if (st.ivoico != 1) {
            // Unvoiced into voiced: the unvoiced part as two epochs.
            const int nl = st.ivoico == voice[0] ? lsamp - kFrame / 4 : lsamp - kFrame * 3 / 4;
            out.pitch[1] = nl / 2;
            out.pitch[2] = nl - out.pitch[1];
            out.voiced[1] = 0;
            out.voiced[2] = 0;
            out.rms[1] = st.rmso;
            out.rms[2] = st.rmso;
            for (int i = 0; i < kOrder; ++i) {
                out.rc[1][i] = st.rco[i];
                out.rc[2][i] = st.rco[i];
                // Old and new coefficients are now equal, so the voiced epochs below use the new
                // ones throughout.
                st.rco[i] = rc[i];
            }
            slope = 0.0f;
            nout = 2;
            st.ipito = pitch;
            jused = nl;
            istart = nl + 1;
            ivoice = 1;
        } else {
            // Voiced into unvoiced: the voiced part first, on the old
            // coefficients.
            lsamp = st.ivoico != voice[0] ? kFrame / 4 + st.jsamp : kFrame * 3 / 4 + st.jsamp;
            for (int i = 0; i < kOrder; ++i) {
                yarc[i] = rc[i];
                rc[i] = st.rco[i];
            }
            ivoice = 1;
            slope = 0.0f;
            // Requests a second pass of the loop for the unvoiced rest.
            vflag = 1;
        }
        for (;;) {
            for (int i = istart; i <= lsamp; ++i) {
                int ip = static_cast<int>(static_cast<float>(st.ipito) + slope * static_cast<float>(i) + 0.5f);
                if (uvpit != 0.0f) ip = static_cast<int>(uvpit);
                // An epoch is emitted once a full period has passed since the last one. With a
                // steady period of 50 and lsamp 180, epochs end at 50, 100 and 150, and 30 samples
                // carry over.
                if (ip <= i - jused && nout < kMaxEpochs) {
                    ++nout;
                    out.pitch[nout] = ip;
                    pitch = ip;
                    out.voiced[nout] = ivoice;
                    jused += ip;
                    // Weight taken at the middle of the epoch: for the second epoch of 50 in 200
                    // samples it is 75 / 200 = 0.375.
                    const float prop = static_cast<float>(jused - ip / 2) / static_cast<float>(lsamp);
                    for (int j = 0; j < kOrder; ++j) {
                        // Interpolating log-area ratios keeps the result inside plus or minus 1,
                        // as a stable all-pole filter needs. Halfway from 0 to 0.8, xxy is 3 and
                        // the coefficient 0.5.
                        const float alro = std::log((st.rco[j] + 1) / (1 - st.rco[j]));
                        const float alrn = std::log((rc[j] + 1) / (1 - rc[j]));
                        const float xxy = std::exp(alro + prop * (alrn - alro));
                        out.rc[nout][j] = (xxy - 1) / (xxy + 1);
                    }
                    out.rms[nout] = std::exp(std::log(st.rmso) + prop * (std::log(rms) - std::log(st.rmso)));
                }
            }
            if (vflag != 1) break;
            vflag = 0;
            istart = jused + 1;
            lsamp = kFrame + st.jsamp;
            slope = 0.0f;
            ivoice = 0;
            // Splits the rest into two unvoiced epochs, or about four if they would exceed 90
            // samples: 200 remaining gives 100, then 50.
            uvpit = static_cast<float>((lsamp - istart) / 2);
            if (uvpit > 90.0f) uvpit /= 2;
            st.rmso = rms;
            for (int i = 0; i < kOrder; ++i) {
                rc[i] = yarc[i];
                st.rco[i] = yarc[i];
            }
        }
        st.jsamp = lsamp - jused;
    }
    // A long period can leave a frame without an epoch; the stored voicing, pitch and gain are
    // then not advanced here, while jsamp already counts the waiting samples.
    if (nout != 0) {
        st.ivoico = voice[1];
        st.ipito = pitch;
        st.rmso = rms;
        for (int i = 0; i < kOrder; ++i) st.rco[i] = rc[i];
    }
}

}  // namespace

DecoderState::DecoderState() { std::memcpy(y, kNoiseSeeds, sizeof y); }

// Additive generator over a ring of five values, with k and j as 1-based positions stepping down
// together. Each call changes the state, so the number and order of draws affect all later noise.
int32_t nextNoise(DecoderState& st) {
    // 16-bit two's complement sum, wrapping.
    st.y[st.k - 1] = static_cast<int16_t>(static_cast<uint16_t>(st.y[st.k - 1]) + static_cast<uint16_t>(st.y[st.j - 1]));
    const int32_t value = st.y[st.k - 1];
    if (--st.k <= 0) st.k = 5;
    if (--st.j <= 0) st.j = 5;
    return value;
}

void dequantise(const FrameCodes& codes, DecoderState& st, int32_t voice[2], int32_t& pitch, float& rms,
                float rc[kOrder]) {
    // Code 0 is unvoiced in both halves, 1 turns voiced, 2 turns unvoiced, and the rest are voiced
    // throughout.
    const int code = codes.pitch & 127;
    voice[0] = code <= 1 ? 0 : 1;
    voice[1] = code == 0 || code == 2 ? 0 : 1;
    pitch = kPitchOfCode[code];
    // Table values up to 4 are not used as periods; the last fully voiced pitch stands in, as it
    // does for the two transition codes.
    if (pitch <= 4) pitch = st.iptold;
    if (voice[0] == 1 && voice[1] == 1) st.iptold = pitch;
    if (voice[0] != voice[1]) pitch = st.iptold;

    // The energy code runs against the table: 31 picks entry 0 and 0 picks entry 62, using every
    // second entry.
    rms = static_cast<float>(kRmsLevels[(31 - (codes.energy & 31)) * 2]);
    int irc[kOrder];
    for (int i = 0; i < 2; ++i) {
        int i2 = codes.rc[i];
        const bool negative = i2 < 0;
        if (negative) {
            i2 = -i2;
            if (i2 > 15) i2 = 0;  // -16 is no code
        }
        i2 = kLarValues[std::min(i2, 15) * 2];
        if (negative) i2 = -i2;
        // Multiplies by a power of two instead of shifting, because the value may be negative.
        // With 5 coded bits the factor is 1024.
        irc[i] = i2 * (1 << (15 - kCodedBits[i]));
    }
    for (int i = 2; i < kOrder; ++i) {
        int i2 = codes.rc[i] * (1 << (15 - kCodedBits[i]));
        i2 += kLinearHalfStep[i - 2];
        irc[i] = static_cast<int>(static_cast<float>(i2) * kLinearUnscale[i - 2] + static_cast<float>(kLinearUnbias[i - 2]));
    }
    for (int i = 0; i < kOrder; ++i) rc[i] = static_cast<float>(irc[i]) / 16384.0f;
}

void synthesise(const int32_t voice[2], int32_t pitch, float rms, float rc[kOrder], DecoderState& st,
                float* speech) {
    pitch = std::max(std::min(pitch, kMaxPitch), kMinPitch);
    // Keeps the logarithms in interpolate finite and the product under the square root positive.
    // The caller's array is changed.
    for (int i = 0; i < kOrder; ++i) rc[i] = std::max(std::min(rc[i], 0.99f), -0.99f);
    Epochs epochs;
    interpolate(voice, pitch, rms, rc, st, epochs);
    for (int j = 1; j <= epochs.count; ++j) {
        float pc[kOrder];
        float g2pass;
        reflectionToPredictor(epochs.rc[j], pc, 0.7f, g2pass);
        // The buffer holds at most one frame plus one period.
        const int ip = std::min(epochs.pitch[j], 2 * kFrame - st.buflen);
        if (ip <= 0) break;
        synthesiseEpoch(pc, ip, epochs.voiced[j], &st.buf[st.buflen], epochs.rms[j], epochs.ratio, g2pass, st);
        deEmphasise(&st.buf[st.buflen], ip, st);
        st.buflen += ip;
    }
    const int ready = std::min(st.buflen, kFrame);
    for (int i = 0; i < ready; ++i) speech[i] = st.buf[i] / 4096.0f;
    // Epochs may not fill the frame, as when the first one leaves a remainder, so the end is
    // padded with silence.
    for (int i = ready; i < kFrame; ++i) speech[i] = 0.0f;
    st.buflen -= ready;
    for (int i = 0; i < st.buflen; ++i) st.buf[i] = st.buf[i + ready];
}

int decodeSamples(const FrameCodes& codes, DecoderState& state, float* speech) {
    int32_t voice[2];
    int32_t pitch;
    float rms;
    float rc[kOrder];
    dequantise(codes, state, voice, pitch, rms, rc);
    synthesise(voice, pitch, rms, rc, state, speech);
    return kFrame;
}

}  // namespace lpc
}  // namespace snd
