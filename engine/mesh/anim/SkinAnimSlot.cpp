/*
 * Turns the current time into an animation time and a fade factor, then hands both to the
 * animation's Sample. A negative end selects the endless branch, which either holds the last key
 * or loops; otherwise the slot fades out and stops at its end.
 */
#include "mesh/anim/SkinAnimSlot.h"

namespace {

// rel modulo last (signed); an animation of length 0 stays at time 0.
int64_t Wrap(int64_t rel, int64_t last) { return last == 0 ? 0 : rel % last; }

}  // namespace

void SkinAnimSlot::Evaluate(int64_t now) const {
    const int64_t start = tmSt, fadeIn = tmIn, fadeOut = tmOu, end = tmEn;
    if (now < start) return;
    SkelAnimation* clip = animation.Get();
    if (!clip) return;
    const int64_t last = clip->LastTime();
    const int64_t rel = now - start;
    float k;
    int64_t time;
    if (end < 0) {
        // The divisor is positive here, since start <= now < fadeIn.
        k = now >= fadeIn ? 1.0f : static_cast<float>(rel) / static_cast<float>(fadeIn - start);
        if (fadeOut == 0) {
            // Played once, then held at the last key.
            clip->Sample(rel >= last ? last : rel, k * weight);
            return;
        }
        time = Wrap(rel, last);
    } else {
        if (now >= fadeIn) {
            if (now > fadeOut) {
                if (now >= end) return;
                // With fadeOut 800, end 1000 and now 850, k is 1 - 50 / 200 = 0.75.
                k = 1.0f - static_cast<float>(now - fadeOut) / static_cast<float>(end - fadeOut);
            } else {
                k = 1.0f;
            }
        } else {
            k = static_cast<float>(rel) / static_cast<float>(fadeIn - start);
        }
        time = Wrap(rel, last);
    }
    clip->Sample(time, k * weight);
}
