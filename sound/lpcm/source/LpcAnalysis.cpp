// The analysis half of the vocoder: input filter, onsets, window placement,
// pitch search and tracking, voicing decision, and the covariance LPC
// analysis. Every stage runs in single precision as the vocoder defines it;
// rounding to integers is the vocoder's own (nearest, halves away from 0,
// or truncation where it converts).
#include "lpcm/source/LpcVocoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace snd {
namespace lpc {

namespace {

// Sample numbering of the analysis buffers.
constexpr int kBufLow = 181;    // input and pre-emphasis buffers 181..720
constexpr int kBufHigh = 720;
constexpr int kPitchWindow = 312;  // longest pitch plus longest window
constexpr int kMinWindow = 90;
constexpr int kMaxWindow = 156;
static_assert(kLagCount % 4 == 0, "the lag table is searched four lags at a time");
constexpr int kAnalysed = 3;    // the frame analysed, of the 4 buffered
constexpr int kOnsetSlots = 10;
constexpr int kDefaultWindowLow = 307;
constexpr int kDefaultWindowHigh = 462;

int nearest(float x) { return static_cast<int>(x >= 0.0f ? std::floor(x + 0.5f) : -std::floor(0.5f - x)); }
float signOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

void preEmphasise(const float* in, float* out, int count, float coefficient, float& z) {
    for (int i = 0; i < count; ++i) {
        const float t = in[i] - coefficient * z;
        z = in[i];
        out[i] = t;
    }
}

// Onsets of the newest frame of the pre-emphasised speech, from a sudden
// change of its first-order prediction coefficient.
void findOnsets(EncoderState& st) {
    const float* pe = st.pebuf;
    // The detector's state in locals: the buffers it reads share its record.
    float n = st.n, d = st.d, fpc = st.fpc, l2sum1 = st.l2sum1;
    int l2ptr1 = st.l2ptr1, l2ptr2 = st.l2ptr2, lasti = st.lasti;
    bool hyst = st.hyst;
    float* l2buf = st.l2buf;
    if (hyst) lasti -= kFrame;
    for (int i = kBufHigh - kFrame + 1; i <= kBufHigh; ++i) {
        // (x 1/64 is the vocoder's / 64, exactly.)
        n = (pe[i] * pe[i - 1] + n * 63.0f) * 0.015625f;
        d = (pe[i - 1] * pe[i - 1] + d * 63.0f) * 0.015625f;
        if (d != 0.0f) fpc = std::fabs(n) > d ? signOf(n) : n / d;
        // A 16-sample moving sum of the coefficient, differenced at half its
        // width; the buffer holds the running sums and the values at once.
        const float l2sum2 = l2buf[l2ptr1];
        l2sum1 = l2sum1 - l2buf[l2ptr2] + fpc;
        l2buf[l2ptr2] = l2sum1;
        l2buf[l2ptr1] = fpc;
        l2ptr1 = l2ptr1 % 16 + 1;
        l2ptr2 = l2ptr2 % 16 + 1;
        if (std::fabs(l2sum1 - l2sum2) > 1.7f) {
            if (!hyst) {
                if (st.osptr <= kOnsetSlots) {
                    st.osbuf[st.osptr] = i - 9;
                    ++st.osptr;
                }
                hyst = true;
            }
            lasti = i;
        } else if (hyst && i - lasti >= 10) {
            hyst = false;
        }
    }
    st.n = n;
    st.d = d;
    st.fpc = fpc;
    st.l2sum1 = l2sum1;
    st.l2ptr1 = l2ptr1;
    st.l2ptr2 = l2ptr2;
    st.lasti = lasti;
    st.hyst = hyst;
}

// The voicing window of the analysed frame, placed against the onsets.
void placeVoicingWindow(EncoderState& st) {
    const int af = kAnalysed;
    int* osbuf = st.osbuf;
    const int lrange = std::max(st.vwin[af - 1][2] + 1, (af - 2) * kFrame + 1);
    const int hrange = af * kFrame;
    int osptr1;
    for (osptr1 = st.osptr - 1; osptr1 >= 1; --osptr1)
        if (osbuf[osptr1] <= hrange) break;
    ++osptr1;
    int* vwin = st.vwin[af];
    if (osptr1 <= 1 || osbuf[osptr1 - 1] < lrange) {
        vwin[1] = std::max(st.vwin[af - 1][2] + 1, kDefaultWindowLow);
        vwin[2] = vwin[1] + kMaxWindow - 1;
        st.obound[af] = 0;
        return;
    }
    int q;
    for (q = osptr1 - 1; q >= 1; --q)
        if (osbuf[q] < lrange) break;
    ++q;
    bool crit = false;
    for (int i = q + 1; i <= osptr1 - 1; ++i) {
        if (osbuf[i] - osbuf[q] >= kMinWindow) {
            crit = true;
            break;
        }
    }
    if (!crit && osbuf[q] > std::max((af - 1) * kFrame, lrange + kMinWindow - 1)) {
        vwin[2] = osbuf[q] - 1;
        vwin[1] = std::max(lrange, vwin[2] - kMaxWindow + 1);
        st.obound[af] = 2;
        return;
    }
    vwin[1] = osbuf[q];
    for (;;) {
        ++q;
        if (q >= osptr1 || osbuf[q] > vwin[1] + kMaxWindow) break;
        if (osbuf[q] < vwin[1] + kMinWindow) continue;
        vwin[2] = osbuf[q] - 1;
        st.obound[af] = 3;
        return;
    }
    vwin[2] = std::min(vwin[1] + kMaxWindow - 1, hrange);
    st.obound[af] = 1;
}

// Adds tap pair k of the low-pass filter to the frame's outputs.
template <int K>
void addTapPair(float* __restrict t, const float* __restrict x) {
    const float c = kLowPassTaps[K];
    for (int j = 0; j < kFrame; ++j) t[j] += (x[j - K] + x[j - 30 + K]) * c;
}

template <int... K>
void addTapPairs(float* __restrict t, const float* __restrict x, std::integer_sequence<int, K...>) {
    (addTapPair<K + 1>(t, x), ...);
}

// Low-pass filter of the newest frame; 'in' and 'out' point at the start of
// the pitch window (1-based inside it). Each output sums its taps in the
// filter's order; the outputs are summed side by side, tap after tap.
void lowPass(const float* in, float* out) {
    constexpr int first = kPitchWindow + 1 - kFrame;
    float* __restrict t = out + first;
    const float* __restrict x = in + first;
    for (int j = 0; j < kFrame; ++j) t[j] = (x[j] + x[j - 30]) * kLowPassTaps[0];
    addTapPairs(t, x, std::make_integer_sequence<int, 14>());
    for (int j = 0; j < kFrame; ++j) t[j] += x[j - 15] * kLowPassTaps[15];
}

// Second-order inverse filter of the low-pass speech (1-based over the
// pitch window), from its autocorrelation at lags 0, 4 and 8 of every other
// sample.
void inverseFilter(const float* lp, float* iv, float ivrc[3]) {
    float r[3];
    for (int i = 1; i <= 3; ++i) {
        r[i - 1] = 0.0f;
        const int k = (i - 1) * 4;
        for (int j = i * 4 + kPitchWindow - kFrame; j <= kPitchWindow; j += 2) r[i - 1] += lp[j] * lp[j - k];
    }
    float pc1 = 0.0f, pc2 = 0.0f;
    ivrc[1] = 0.0f;
    ivrc[2] = 0.0f;
    if (r[0] > 1e-10f) {
        ivrc[1] = r[1] / r[0];
        ivrc[2] = (r[2] - ivrc[1] * r[1]) / (r[0] - ivrc[1] * r[1]);
        pc1 = ivrc[1] - ivrc[1] * ivrc[2];
        pc2 = ivrc[2];
    }
    for (int i = kPitchWindow + 1 - kFrame; i <= kPitchWindow; ++i) iv[i] = lp[i] - pc1 * lp[i - 4] - pc2 * lp[i - 8];
}

// Average magnitude difference of the speech (1-based) at each lag, every
// fourth sample over the window; the positions of its minimum and maximum
// (1-based).
// One lag's sum, every fourth sample over the window.
float lagDifference(const float* speech, int lag, int maxLag) {
    const float* s = speech + (maxLag - lag) / 2 + 1;
    float sum = 0.0f;
    for (int j = 0; j < kMaxWindow; j += 4) sum += std::fabs(s[j] - s[j + lag]);
    return sum;
}

void magnitudeDifference(const float* speech, const int* lags, int lagCount, int maxLag, float* amdf, int& minptr,
                         int& maxptr) {
    if (lagCount == kLagCount) {
        // The whole table: four lags side by side, each summed in sample
        // order.
        for (int i = 1; i <= kLagCount; i += 4) {
            const int* t = lags + i - 1;
            const float* s0 = speech + (maxLag - t[0]) / 2 + 1;
            const float* s1 = speech + (maxLag - t[1]) / 2 + 1;
            const float* s2 = speech + (maxLag - t[2]) / 2 + 1;
            const float* s3 = speech + (maxLag - t[3]) / 2 + 1;
            float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
            for (int j = 0; j < kMaxWindow; j += 4) {
                a0 += std::fabs(s0[j] - s0[j + t[0]]);
                a1 += std::fabs(s1[j] - s1[j + t[1]]);
                a2 += std::fabs(s2[j] - s2[j + t[2]]);
                a3 += std::fabs(s3[j] - s3[j + t[3]]);
            }
            amdf[i] = a0;
            amdf[i + 1] = a1;
            amdf[i + 2] = a2;
            amdf[i + 3] = a3;
        }
    } else {
        for (int i = 1; i <= lagCount; ++i) amdf[i] = lagDifference(speech, lags[i - 1], maxLag);
    }
    minptr = 1;
    maxptr = 1;
    for (int i = 1; i <= lagCount; ++i) {
        if (amdf[i] < amdf[minptr]) minptr = i;
        if (amdf[i] > amdf[maxptr]) maxptr = i;
    }
}

// The pitch search: the coarse minimum over the lag table, refined at the
// lags near it that the table skips, checked one octave up; amdf is 1-based.
void pitchSearch(const float* speech, float* amdf, int& minptr, int& maxptr, int& mintau) {
    const int maxLag = kLags[kLagCount - 1];
    magnitudeDifference(speech, kLags, kLagCount, maxLag, amdf, minptr, maxptr);
    mintau = kLags[minptr - 1];
    int minamd = static_cast<int>(amdf[minptr]);
    int extra[6];
    float extraAmdf[7];
    int count = 0;
    int ptr = minptr - 2;
    for (int i = std::max(mintau - 3, 41); i <= std::min(mintau + 3, maxLag - 1); ++i) {
        while (kLags[ptr - 1] < i) ++ptr;
        if (kLags[ptr - 1] != i) extra[count++] = i;
    }
    int minp2, maxp2;
    if (count > 0) {
        magnitudeDifference(speech, extra, count, maxLag, extraAmdf, minp2, maxp2);
        if (extraAmdf[minp2] < static_cast<float>(minamd)) {
            mintau = extra[minp2 - 1];
            minamd = static_cast<int>(extraAmdf[minp2]);
        }
    }
    if (mintau >= 80) {
        const int half = mintau / 2;
        if ((half & 1) == 0) {
            count = 2;
            extra[0] = half - 1;
            extra[1] = half + 1;
        } else {
            count = 1;
            extra[0] = half;
        }
        magnitudeDifference(speech, extra, count, maxLag, extraAmdf, minp2, maxp2);
        if (extraAmdf[minp2] < static_cast<float>(minamd)) {
            mintau = extra[minp2 - 1];
            minamd = static_cast<int>(extraAmdf[minp2]);
            minptr -= 20;
        }
    }
    amdf[minptr] = static_cast<float>(minamd);
    maxptr = std::max(minptr - 5, 1);
    for (int i = maxptr + 1; i <= std::min(minptr + 5, kLagCount); ++i)
        if (amdf[i] > amdf[maxptr]) maxptr = i;
}

struct VoicingParameters {
    int zc = 0, lbe = 0, fbe = 0;
    float qs = 0.0f, rc1 = 0.0f, arB = 0.0f, arF = 0.0f;
};

// Zero crossings, energies, spectral tilt and pitch prediction gains of one
// half of the voicing window.
VoicingParameters voicingParameters(EncoderState& st, int half, int mintau) {
    const int* vwin = st.vwin[kAnalysed];
    const float* in = st.inbuf;
    const float* lp = st.lpbuf;
    float lpRms = 0.0f, apRms = 0.0f, ePre = 0.0f, e0ap = 0.0f, e0 = 0.0f, eB = 0.0f, eF = 0.0f, rF = 0.0f,
          rB = 0.0f;
    VoicingParameters v;
    const int vlen = vwin[2] - vwin[1] + 1;
    const int start = vwin[1] + (half - 1) * vlen / 2 + 1;
    const int stop = start + vlen / 2 - 1;
    float oldSign = signOf(in[start - 1] - st.dither);
    for (int i = start; i <= stop; ++i) {
        lpRms += std::fabs(lp[i]);
        apRms += std::fabs(in[i]);
        ePre += std::fabs(in[i] - in[i - 1]);
        e0ap += in[i] * in[i];
        v.rc1 += in[i] * in[i - 1];
        e0 += lp[i] * lp[i];
        eB += lp[i - mintau] * lp[i - mintau];
        eF += lp[i + mintau] * lp[i + mintau];
        rF += lp[i] * lp[i + mintau];
        rB += lp[i] * lp[i - mintau];
        if (signOf(in[i] + st.dither) != oldSign) {
            ++v.zc;
            oldSign = -oldSign;
        }
        st.dither = -st.dither;
    }
    v.rc1 /= std::max(e0ap, 1.0f);
    v.qs = ePre / std::max(apRms * 2.0f, 1.0f);
    v.arB = rB / std::max(eB, 1.0f) * (rB / std::max(e0, 1.0f));
    v.arF = rF / std::max(eF, 1.0f) * (rF / std::max(e0, 1.0f));
    const float scale = 90.0f / static_cast<float>(vlen);
    v.zc = nearest(static_cast<float>(v.zc * 2) * scale);
    v.lbe = std::min(nearest(lpRms / 4 * scale), 32767);
    v.fbe = std::min(nearest(apRms / 4 * scale), 32767);
    return v;
}

}  // namespace

// Smoothing: an unvoiced run lasts two halves at least, a voiced one two
// in one frame or three; transitions near an onset move to it. The state is
// the four halves of frames 1 and 2, first half of frame 1 highest.
void smoothVoicing(int32_t (&vb)[4][3], const float (&vc)[4][3], bool onset) {
    const int state = vb[1][1] * 8 + vb[1][2] * 4 + vb[2][1] * 2 + vb[2][2];
    switch (state) {
    case 1:
        if (onset && vb[3][1] == 1) vb[2][1] = 1;
        break;
    case 2:
        if (vb[3][1] == 0 || vc[2][1] < -vc[2][2]) vb[2][1] = 0;
        else vb[2][2] = 1;
        break;
    case 4:
        vb[1][2] = 0;
        break;
    case 5:
        if (vc[1][2] < -vc[2][1]) vb[1][2] = 0;
        else vb[2][1] = 1;
        break;
    case 6:
        if (vb[0][1] == 1 || vb[3][1] == 1 || vc[2][2] > vc[1][1]) vb[2][2] = 1;
        else vb[1][1] = 1;
        break;
    case 7:
        if (onset) vb[1][2] = 0;
        break;
    case 8:
        if (onset) vb[1][2] = 1;
        break;
    case 10:
        if (vc[2][1] > -vc[1][2]) vb[1][2] = 1;
        else vb[2][1] = 0;
        break;
    case 11:
        vb[1][2] = 1;
        break;
    case 13:
        if (vb[3][1] == 0 && vc[2][2] < -vc[2][1]) vb[2][2] = 0;
        else vb[2][1] = 1;
        break;
    case 14:
        if (onset && vb[3][1] == 0) vb[2][1] = 0;
        break;
    default:
        break;
    }
}

namespace {

// The voicing decision of one half of the analysed frame, with the
// smoothing of the decisions before it and the update of the running
// energies.
void decideVoicing(EncoderState& st, int half, float minamd, float maxamd, int mintau, const float ivrc[3]) {
    const int af = kAnalysed;
    if (half == 1) {
        for (int f = 1; f < af; ++f) {
            st.voice[f][1] = st.voice[f + 1][1];
            st.voice[f][2] = st.voice[f + 1][2];
        }
        st.maxmin = maxamd / std::max(minamd, 1.0f);
    }
    const VoicingParameters v = voicingParameters(st, half, mintau);
    st.snr = static_cast<float>(
        nearest((st.snr + static_cast<float>(st.fbve) / static_cast<float>(std::max(st.fbue, 1))) * 63 / 64.0f));
    const float snr2 = st.snr * static_cast<float>(st.fbue) / static_cast<float>(std::max(st.lbue, 1));
    int level = 0;
    while (level < 4 && !(snr2 > kVoicingLevels[level])) ++level;
    const float value[8] = {st.maxmin, static_cast<float>(v.lbe) / static_cast<float>(std::max(st.lbve, 1)),
                            static_cast<float>(v.zc), v.rc1, v.qs, ivrc[2], v.arB, v.arF};
    const float* w = kVoicingWeights[level];
    float score = w[9];
    for (int i = 0; i < 8; ++i) score += w[i] * value[i];
    st.voice[af][half] = score;
    st.voibuf[af][half] = score > 0.0f ? 1 : 0;

    if (half == 2) {
        const bool onset = ((st.obound[1] & 2) != 0 || st.obound[2] == 1) && (st.obound[3] & 1) == 0;
        smoothVoicing(st.voibuf, st.voice, onset);
    }

    if (st.voibuf[af][half] == 0) {
        st.sfbue = nearest(static_cast<float>(st.sfbue * 63 + std::min(v.fbe, st.ofbue * 3) * 8) / 64.0f);
        st.fbue = st.sfbue / 8;
        st.ofbue = v.fbe;
        st.slbue = nearest(static_cast<float>(st.slbue * 63 + std::min(v.lbe, st.olbue * 3) * 8) / 64.0f);
        st.lbue = st.slbue / 8;
        st.olbue = v.lbe;
    } else {
        st.lbve = nearest(static_cast<float>(st.lbve * 63 + v.lbe) / 64.0f);
        st.fbve = nearest(static_cast<float>(st.fbve * 63 + v.fbe) / 64.0f);
    }
    const float dither = std::sqrt(static_cast<float>(st.lbue * st.lbve)) * 64 / 3000;
    st.dither = std::min(std::max(dither, 1.0f), 20.0f);
}

// The dynamic-programming pitch tracker: the cost of each lag over two
// frames; gives the pitch index of the frame two back (pitch) and the best
// index of this one (midx). amdf is 1-based.
void trackPitch(EncoderState& st, const float* amdf, int minptr, int voice, int& pitch, int& midx) {
    float* s = st.s;  // 1-based
    if (voice == 1) st.alphax = st.alphax * 0.75f + amdf[minptr] / 2.0f;
    else st.alphax *= 0.984375f;
    float alpha = st.alphax / 16;
    if (voice == 0 && st.alphax < 128.0f) alpha = 8.0f;

    const int iptr = st.ipoint + 1;
    int* p = st.p[iptr];
    p[1] = 1;
    int pbar = 1;
    float sbar = s[1];
    for (int i = 1; i <= kLagCount; ++i) {
        sbar += alpha;
        if (sbar < s[i]) {
            s[i] = sbar;
            p[i] = pbar;
        } else {
            sbar = s[i];
            p[i] = i;
            pbar = i;
        }
    }
    int i = pbar - 1;
    sbar = s[i + 1];
    while (i >= 1) {
        sbar += alpha;
        if (sbar < s[i]) {
            s[i] = sbar;
            p[i] = pbar;
        } else {
            pbar = p[i];
            i = pbar;
            sbar = s[i];
        }
        --i;
    }
    s[1] += amdf[1] / 2;
    float minsc = s[1];
    float maxsc = minsc;
    midx = 1;
    for (i = 2; i <= kLagCount; ++i) {
        s[i] += amdf[i] / 2;
        if (s[i] > maxsc) maxsc = s[i];
        if (s[i] < minsc) {
            midx = i;
            minsc = s[i];
        }
    }
    for (i = 1; i <= kLagCount; ++i) s[i] -= minsc;
    maxsc -= minsc;
    int j = 0;
    for (i = 20; i <= 40; i += 10)
        if (midx > i && s[midx - i] < maxsc / 4) j = i;
    midx -= j;
    j = st.ipoint;
    pitch = midx;
    for (i = 1; i <= 2; ++i) {
        j = j % 2 + 1;
        pitch = st.p[j][pitch];
    }
    st.ipoint = (st.ipoint + 1) % 2;
}

// The analysis and energy windows of the analysed frame: phase-synchronous
// with the previous one in voiced speech, else the voicing window.
void placeAnalysisWindow(EncoderState& st, int ipitch, int (&ewin)[3]) {
    const int af = kAnalysed;
    const int(&vb)[4][3] = st.voibuf;
    const int obound = st.obound[af];
    const int lrange = (af - 2) * kFrame + 1;
    const int hrange = af * kFrame;
    const int* vwin = st.vwin[af];
    int* awin = st.awin[af];
    const bool allv = vb[af - 2][2] == 1 && vb[af - 1][1] == 1 && vb[af - 1][2] == 1 && vb[af][1] == 1 &&
                      vb[af][2] == 1;
    const bool winv = vb[af][1] == 1 || vb[af][2] == 1;
    bool ephase;
    if (allv || (winv && obound == 0)) {
        int i = (lrange + ipitch - 1 - st.awin[af - 1][1]) / ipitch;
        i *= ipitch;
        i += st.awin[af - 1][1];
        const int l = kMaxWindow;
        const int k = (vwin[1] + vwin[2] + 1 - l) / 2;
        awin[1] = i + nearest(static_cast<float>(k - i) / static_cast<float>(ipitch)) * ipitch;
        awin[2] = awin[1] + l - 1;
        if (obound >= 2 && awin[2] > vwin[2]) {
            awin[1] -= ipitch;
            awin[2] -= ipitch;
        }
        if ((obound == 1 || obound == 3) && awin[1] < vwin[1]) {
            awin[1] += ipitch;
            awin[2] += ipitch;
        }
        while (awin[2] > hrange) {
            awin[1] -= ipitch;
            awin[2] -= ipitch;
        }
        while (awin[1] < lrange) {
            awin[1] += ipitch;
            awin[2] += ipitch;
        }
        ephase = true;
    } else {
        awin[1] = vwin[1];
        awin[2] = vwin[2];
        ephase = false;
    }
    const int j = (awin[2] - awin[1] + 1) / ipitch * ipitch;
    if (j == 0 || !winv) {
        ewin[1] = vwin[1];
        ewin[2] = vwin[2];
    } else if (!ephase && obound == 2) {
        ewin[1] = awin[2] - j + 1;
        ewin[2] = awin[2];
    } else {
        ewin[1] = awin[1];
        ewin[2] = awin[1] + j - 1;
    }
}

// Covariance matrix phi (1-based, phi[r][c] for c <= r) and vector psi of
// the speech (1-based) over samples 1..last.
void loadCovariance(const float* speech, int last, float (&phi)[kOrder + 1][kOrder + 1], float (&psi)[kOrder + 1]) {
    const int start = 1 + kOrder;
    // The first column's sums side by side, each in sample order.
    float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, c4 = 0.0f, c5 = 0.0f, c6 = 0.0f, c7 = 0.0f, c8 = 0.0f, c9 = 0.0f,
          c10 = 0.0f, last10 = 0.0f;
    for (int i = start; i <= last; ++i) {
        const float s = speech[i - 1];
        c1 += s * speech[i - 1];
        c2 += s * speech[i - 2];
        c3 += s * speech[i - 3];
        c4 += s * speech[i - 4];
        c5 += s * speech[i - 5];
        c6 += s * speech[i - 6];
        c7 += s * speech[i - 7];
        c8 += s * speech[i - 8];
        c9 += s * speech[i - 9];
        c10 += s * speech[i - 10];
        last10 += speech[i] * speech[i - kOrder];
    }
    const float column[kOrder] = {c1, c2, c3, c4, c5, c6, c7, c8, c9, c10};
    for (int r = 1; r <= kOrder; ++r) phi[r][1] = column[r - 1];
    psi[kOrder] = last10;
    for (int r = 2; r <= kOrder; ++r)
        for (int c = 2; c <= r; ++c)
            phi[r][c] = phi[r - 1][c - 1] - speech[last + 1 - r] * speech[last + 1 - c] +
                        speech[start - r] * speech[start - c];
    for (int c = 1; c <= kOrder - 1; ++c)
        psi[c] = phi[c + 1][1] - speech[start - 1] * speech[start - 1 - c] + speech[last] * speech[last - c];
}

// Cholesky decomposition of phi into reflection coefficients (1-based),
// each held within +-0.999; the rest are 0 once a pivot vanishes.
void invertCovariance(const float (&phi)[kOrder + 1][kOrder + 1], const float (&psi)[kOrder + 1], float* rc) {
    float v[kOrder + 1][kOrder + 1];
    int j;
    for (j = 1; j <= kOrder; ++j) {
        for (int i = j; i <= kOrder; ++i) v[i][j] = phi[i][j];
        for (int k = 1; k <= j - 1; ++k) {
            const float save = v[j][k] * v[k][k];
            for (int i = j; i <= kOrder; ++i) v[i][j] -= v[i][k] * save;
        }
        if (std::fabs(v[j][j]) < 1e-10f) break;
        rc[j] = psi[j];
        for (int k = 1; k <= j - 1; ++k) rc[j] -= rc[k] * v[j][k];
        v[j][j] = 1.0f / v[j][j];
        rc[j] *= v[j][j];
        rc[j] = std::max(std::min(rc[j], 0.999f), -0.999f);
    }
    for (int i = j; i <= kOrder; ++i) rc[i] = 0.0f;
}

}  // namespace

EncoderState::EncoderState() {
    vwin[kAnalysed][1] = kDefaultWindowLow;
    vwin[kAnalysed][2] = kDefaultWindowHigh;
    awin[kAnalysed][1] = kDefaultWindowLow;
    awin[kAnalysed][2] = kDefaultWindowHigh;
}

void highPass100(float* speech, int count, EncoderState& st) {
    float z11 = st.z11, z21 = st.z21, z12 = st.z12, z22 = st.z22;
    for (int i = 0; i < count; ++i) {
        float si = speech[i];
        float err = si + z11 * 1.859076f - z21 * 0.8648249f;
        si = err - z11 * 2.0f + z21;
        z21 = z11;
        z11 = err;
        err = si + z12 * 1.935715f - z22 * 0.9417004f;
        si = err - z12 * 2.0f + z22;
        z22 = z12;
        z12 = err;
        speech[i] = si * 0.902428f;
    }
    st.z11 = z11;
    st.z21 = z21;
    st.z12 = z12;
    st.z22 = z22;
}

void analyse(const float* speech, EncoderState& st, int32_t voice[2], int32_t& pitchIndex, float& rms,
             float rc[kOrder]) {
    const int af = kAnalysed;
    // Results travel two frames behind the analysis, which the pitch
    // tracker needs ahead of them.
    for (int i = 1; i <= af - 1; ++i) {
        st.rmsbuf[i] = st.rmsbuf[i + 1];
        for (int j = 1; j <= kOrder; ++j) st.rcbuf[i][j] = st.rcbuf[i + 1][j];
    }
    for (int i = kBufLow; i <= kBufHigh - kFrame; ++i) {
        st.inbuf[i] = st.inbuf[i + kFrame];
        st.pebuf[i] = st.pebuf[i + kFrame];
    }
    for (int i = 25; i <= kBufHigh - kFrame; ++i) st.lpbuf[i] = st.lpbuf[i + kFrame];
    for (int i = 1; i <= kPitchWindow - kFrame; ++i) st.ivbuf[i] = st.ivbuf[i + kFrame];
    int j = 1;
    for (int i = 1; i <= st.osptr - 1; ++i) {
        if (st.osbuf[i] > kFrame) {
            st.osbuf[j] = st.osbuf[i] - kFrame;
            ++j;
        }
    }
    st.osptr = j;
    st.voibuf[0][1] = st.voibuf[1][1];
    st.voibuf[0][2] = st.voibuf[1][2];
    for (int i = 1; i <= af - 1; ++i) {
        st.vwin[i][1] = st.vwin[i + 1][1] - kFrame;
        st.vwin[i][2] = st.vwin[i + 1][2] - kFrame;
        st.awin[i][1] = st.awin[i + 1][1] - kFrame;
        st.awin[i][2] = st.awin[i + 1][2] - kFrame;
        st.obound[i] = st.obound[i + 1];
        st.voibuf[i][1] = st.voibuf[i + 1][1];
        st.voibuf[i][2] = st.voibuf[i + 1][2];
    }

    // New samples at 12-bit scale, less the slowly tracked DC bias.
    float sum = 0.0f;
    for (int i = 1; i <= kFrame; ++i) {
        st.inbuf[kBufHigh - kFrame + i] = speech[i - 1] * 4096.0f - st.bias;
        sum += st.inbuf[kBufHigh - kFrame + i];
    }
    if (sum > static_cast<float>(kFrame)) st.bias += 1;
    if (sum < static_cast<float>(-kFrame)) st.bias += -1;

    const int first = kBufHigh + 1 - kFrame;
    preEmphasise(&st.inbuf[first], &st.pebuf[first], kFrame, 0.9375f, st.zpre);
    findOnsets(st);
    placeVoicingWindow(st);

    // The low-pass filter runs on the newest frame; the pitch window (the
    // inverse filter's input, 1-based) ends with the analysed frame.
    const int newest = kBufHigh - kPitchWindow;
    lowPass(&st.inbuf[newest], &st.lpbuf[newest]);
    const int pitchStart = kAnalysed * kFrame - kPitchWindow;
    float ivrc[3];
    inverseFilter(&st.lpbuf[pitchStart], st.ivbuf, ivrc);
    float amdf[kLagCount + 1];
    int minptr, maxptr, mintau;
    pitchSearch(st.ivbuf, amdf, minptr, maxptr, mintau);
    for (int half = 1; half <= 2; ++half) decideVoicing(st, half, amdf[minptr], amdf[maxptr], mintau, ivrc);
    int pitch, midx;
    trackPitch(st, amdf, minptr, st.voibuf[af][2], pitch, midx);
    const int ipitch = kLags[midx - 1];

    int ewin[3];
    placeAnalysisWindow(st, ipitch, ewin);
    const int* awin = st.awin[af];
    const int lanal = awin[2] + 1 - awin[1];
    float abuf[kMaxWindow + 1];  // 1-based
    float bias = 0.0f;
    for (int i = 0; i < lanal; ++i) bias += st.pebuf[awin[1] + i];
    bias /= static_cast<float>(lanal);
    for (int i = 0; i < lanal; ++i) abuf[i + 1] = st.pebuf[awin[1] + i] - bias;

    const int elen = ewin[2] - ewin[1] + 1;
    float energy = 0.0f;
    for (int i = 1; i <= elen; ++i) {
        const float x = abuf[ewin[1] - awin[1] + i];
        energy += x * x;
    }
    st.rmsbuf[af] = std::sqrt(energy / static_cast<float>(elen));

    float phi[kOrder + 1][kOrder + 1];
    float psi[kOrder + 1];
    loadCovariance(abuf, lanal, phi, psi);
    invertCovariance(phi, psi, st.rcbuf[af]);
    // An unstable set repeats the previous frame's.
    for (int i = 1; i <= kOrder; ++i) {
        if (std::fabs(st.rcbuf[af][i]) > 0.99f) {
            for (int k = 1; k <= kOrder; ++k) st.rcbuf[af][k] = st.rcbuf[af - 1][k];
            break;
        }
    }

    voice[0] = st.voibuf[1][1];
    voice[1] = st.voibuf[1][2];
    pitchIndex = pitch;
    rms = st.rmsbuf[1];
    for (int i = 0; i < kOrder; ++i) rc[i] = st.rcbuf[1][i + 1];
}

void quantise(const int32_t voice[2], int32_t pitchIndex, float rms, const float rc[kOrder], FrameCodes& codes) {
    codes.voiced[0] = voice[0];
    codes.voiced[1] = voice[1];
    int irms = static_cast<int>(rms);
    int irc[kOrder + 1];
    for (int i = 1; i <= kOrder; ++i) irc[i] = static_cast<int>(rc[i - 1] * 32768.0f);
    if (voice[0] != 0 && voice[1] != 0) codes.pitch = kPitchCodes[pitchIndex - 1];
    else codes.pitch = voice[0] * 2 + voice[1];

    int j = 32;
    int step = 16;
    irms = std::min(irms, 1023);
    while (step > 0) {
        if (irms > kRmsLevels[j - 1]) j -= step;
        if (irms < kRmsLevels[j - 1]) j += step;
        step /= 2;
    }
    if (irms > kRmsLevels[j - 1]) --j;
    codes.energy = 31 - j / 2;

    for (int i = 1; i <= 2; ++i) {
        int i2 = irc[i];
        const bool negative = i2 < 0;
        if (negative) i2 = -i2;
        i2 = kLarCodes[std::min(i2 / 512, 63)];
        irc[i] = negative ? -i2 : i2;
    }
    for (int i = 3; i <= kOrder; ++i) {
        int i2 = irc[i] / 2;
        const int t = kOrder - i;  // the tables run from coefficient 10 down
        i2 = static_cast<int>(static_cast<float>(i2 + kLinearBias[t]) * kLinearScale[t]);
        i2 = std::min(std::max(i2, -127), 127);
        const bool negative = i2 < 0;
        i2 /= 1 << kLinearDropBits[t];
        if (negative) --i2;
        irc[i] = i2;
    }
    for (int i = 0; i < kOrder; ++i) codes.rc[i] = irc[i + 1];
}

void encodeSamples(float* speech, EncoderState& state, FrameCodes& codes) {
    highPass100(speech, kFrame, state);
    int32_t voice[2];
    int32_t pitch;
    float rms;
    float rc[kOrder];
    analyse(speech, state, voice, pitch, rms, rc);
    quantise(voice, pitch, rms, rc, codes);
}

}  // namespace lpc
}  // namespace snd
