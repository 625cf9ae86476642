/*
 * Implements the engine's settings: state ranges with a status word per state, sets of flags built
 * on the same ranges, and settings answered by functions. For the first two, Setup fills the
 * fields and MakeStatus the words, after which the constructor marks enabled states and only then
 * calls Register, so the registry gets a slider whose words are complete. TSliderStates::SetState
 * replaces a state that is not enabled, then stores the result before it calls Changed and
 * OnStateChanged.
 */
#include "foundation/config/GenericSlider.h"

#include "foundation/config/SliderRegistry.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/text/Str.h"

#include <climits>

namespace {

JavaClassRec intEngineRec("com/qorvex/ux7/engine/CfgIntEngine");
JavaClassRec flagsEngineRec("com/qorvex/ux7/engine/CfgFlagsEngine");
CppClassRec genericSliderRec("GenericSlider");
CppClassRec flagStatesRec("TFlagStates");

}  // namespace

// ---- GenericSlider ----

JavaClassRec* GenericSlider::GetJavaClassRec() { return &intEngineRec; }

CppClassRec* GenericSlider::GetCppClassRec() { return &genericSliderRec; }

int GenericSlider::IsPermanent() { return 1; }

int GenericSlider::GetStateStatus(int) { return kStateEnabled; }

int GenericSlider::Register() {
    if (CountStates() < 1) {
        ErrWarning("*** Slider '%s' registration failed. It contains no elements!", Name());
        return 0;
    }
    return SliderRegistry_Add(this);
}

// ---- TSliderStates ----

TSliderStates::TSliderStates(int firstState, int lastState, int defaultValue, int permanent, const char* sliderName,
                             const char* const* names) {
    Setup(firstState, lastState, defaultValue, permanent, sliderName, names);
    // A default outside the range has no word; without the test the write would fall outside the
    // array.
    if (defaultState >= first && defaultState <= last) status[defaultState - first] |= kStateEnabled;
    Register();
}

// Words already made for the same number of states are kept as they are, enabled bits included,
// and 'permanent' then has no effect.
void TSliderStates::Setup(int firstState, int lastState, int defaultValue, int permanent, const char* sliderName,
                          const char* const* names) {
    first = firstState;
    last = lastState;
    defaultState = defaultValue;
    current = defaultValue;
    name = sliderName;
    stateNames = names;
    // Words for exactly this range, so that no state reads past them.
    if (!status || statusCount != CountStates()) MakeStatus(permanent ? kStatePermanent : 0);
}

void TSliderStates::MakeStatus(int word) {
    const int n = last - first + 1;
    statusCount = n > 0 ? n : 0;
    status.reset(new int32_t[statusCount > 0 ? statusCount : 1]);
    for (int i = 0; i < statusCount; ++i) status[i] = word;
}

int TSliderStates::IsPermanent() {
    int all = 0;
    for (int i = 0; i < statusCount; ++i) all |= status[i];
    return all & kStatePermanent;
}

int TSliderStates::GetStateStatus(int state) {
    if (state < first || state > last) return kStateInvalid;
    return status[state - first];
}

const char* TSliderStates::NameState(int state) {
    if (!stateNames) return IntToStr(state);
    if (GetStateStatus(state) & kStateInvalid) return "Invalid";
    return stateNames[state - first];
}

int TSliderStates::SetState(int state) {
    if (GetStateStatus(state) & kStateInvalid) return current;
    // With states 0..4 and only 0 and 2 enabled, asking for 3 gives 2. With only the default 1
    // enabled, asking for 0 finds nothing below and gives 1.
    if (!(GetStateStatus(state) & kStateEnabled)) {
        // The nearest enabled state below, 'first' included; else the default.
        int below = state - 1;
        while (below >= first && !(GetStateStatus(below) & kStateEnabled)) --below;
        state = below >= first ? below : defaultState;
    }
    if (state == current) return current;
    const int old = current;
    current = state;
    Changed();
    OnStateChanged(old);
    return current;
}

// ---- TFlagStates ----

namespace {

// The mask must not be 0, or the loop finds no bit to stop at; the TFlagStates constructor tests
// for that first.
int LowestBit(uint32_t mask) {
    int bit = 0;
    while (!(mask & (1u << bit))) ++bit;
    return bit;
}

int HighestBit(uint32_t mask) {
    int bit = 31;
    while (!(mask & (1u << bit))) --bit;
    return bit;
}

}  // namespace

// With mask 0x14 and initial 0x1C, low is 2, high 4, set 0x14 and defaultState 5; bits 2 and 4 are
// enabled, bit 3 is not. Mask 0 gives the range 0..-1, which Register refuses with a warning.
TFlagStates::TFlagStates(uint32_t mask, uint32_t initial, int permanent, const char* sliderName,
                         const char* const* names) {
    const int low = mask ? LowestBit(mask) : 0;
    const int high = mask ? HighestBit(mask) : -1;
    const uint32_t set = mask & initial;
    Setup(low, high, static_cast<int>(set >> low), permanent, sliderName, names);
    // Setup copied the shifted flags into current; a flag set keeps its value in flags instead.
    current = 0;
    flags = static_cast<int32_t>(set);
    for (int bit = low; bit <= high; ++bit) {
        if (mask & (1u << bit)) status[bit - low] |= kStateEnabled;
    }
    Register();
}

JavaClassRec* TFlagStates::GetJavaClassRec() { return &flagsEngineRec; }

CppClassRec* TFlagStates::GetCppClassRec() { return &flagStatesRec; }

// ---- SimpleSlider ----

int SimpleSlider::SetState(int state) {
    if (state < 0) return 0;
    valueFn(state);
    return 2;
}

int SimpleSlider::GetStateStatus(int state) {
    // The question code -state - 4 exists for states up to INT_MAX - 4.
    if (state < 0 || state > INT_MAX - 4) return 0;
    // State 0 asks with -4 and state 3 with -7, clear of the codes -1 to -3 that ask other
    // questions.
    return valueFn(-state - 4) ? kStateEnabled : 0;
}
