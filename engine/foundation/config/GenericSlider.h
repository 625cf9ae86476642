// Configuration objects: the engine's settings that the host shows and
// changes by name (render quality, lights, mesh detail, visibility, flags).
//
// A setting has a numbered range of states, a current and a default state,
// and a status word per state: bit 0 permanent, bit 1 enabled, 0x8000 for a
// state outside the range. Multi-state settings are seen by the host as
// CfgIntEngine; sets of flags (TFlagStates, whose states are the bit numbers
// of a mask) as CfgFlagsEngine.
#pragma once

#include "foundation/objects/GObj.h"

#include <cstdint>
#include <memory>

enum : int {
    kStatePermanent = 1,
    kStateEnabled = 2,
    kStateInvalid = 0x8000,
};

class GenericSlider : public GObj {
public:
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/CfgIntEngine
    CppClassRec* GetCppClassRec() override;    // "GenericSlider"

    virtual const char* Name() = 0;
    virtual int IsPermanent();
    virtual int FirstState() = 0;
    virtual int CountStates() = 0;
    virtual int DefaultState() = 0;
    virtual int GetState() = 0;
    // The state in force afterwards (see each class).
    virtual int SetState(int state) = 0;
    virtual const char* NameState(int state) = 0;
    virtual int GetStateStatus(int state);

    // Adds the slider to SliderRegistry; a slider without states is not
    // registered (with a warning). 1 when registered.
    int Register();
};

class TSliderStates : public GenericSlider {
public:
    // Status words 1 (permanent) or 0, the default state enabled; registers.
    TSliderStates(int first, int last, int defaultState, int permanent, const char* name,
                  const char* const* stateNames);
    // Sets the fields of an existing slider; makes status words (without
    // enabled bits) when it has none yet for this range.
    void Setup(int first, int last, int defaultState, int permanent, const char* name, const char* const* stateNames);

    const char* Name() override { return name; }
    int IsPermanent() override;
    int FirstState() override { return first; }
    int CountStates() override { return last - first + 1; }
    int DefaultState() override { return defaultState; }
    int GetState() override { return current; }
    // An out-of-range state changes nothing; a disabled one steps down to
    // the nearest enabled state above 'first', else to the default.
    int SetState(int state) override;
    // The state's name, "Invalid" for an invalid state, or its number when
    // the slider has no names.
    const char* NameState(int state) override;
    int GetStateStatus(int state) override;

    virtual void OnStateChanged(int oldState) {}
    virtual void Changed() {}

    int32_t current = 0;
    int32_t first = 0;
    int32_t last = -1;
    int32_t defaultState = 0;
    const char* name = nullptr;
    const char* const* stateNames = nullptr;  // indexed by state - first
    std::unique_ptr<int32_t[]> status;        // one word per state
    int32_t statusCount = 0;

protected:
    // An empty slider, for subclasses that build it through Setup.
    TSliderStates() = default;
    // Status words for first .. last, each 'word'.
    void MakeStatus(int word);
};

class TFlagStates : public TSliderStates {
public:
    // States are the bit numbers from the lowest to the highest set bit of
    // the mask; every mask bit enabled; flags = mask & initial; registers.
    TFlagStates(uint32_t mask, uint32_t initial, int permanent, const char* name, const char* const* stateNames);

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/CfgFlagsEngine
    CppClassRec* GetCppClassRec() override;    // "TFlagStates"

    virtual void OnFlagsChanged(int oldFlags) {}

    int32_t flags = 0;
};

// A setting answered by two functions. The value function answers -1 with
// the current state, -2 the last state, -3 the default, -n - 4 whether state
// n is available, and n >= 0 sets state n; the name function answers -1 with
// the setting's name and n with state n's.
class SimpleSlider : public GenericSlider {
public:
    using ValueFn = int (*)(int code);
    using NameFn = const char* (*)(int code);

    SimpleSlider(ValueFn value, NameFn names) : valueFn(value), nameFn(names) {}

    const char* Name() override { return nameFn(-1); }
    int IsPermanent() override { return 1; }
    int FirstState() override { return 0; }
    int CountStates() override { return valueFn(-2) + 1; }
    int DefaultState() override { return valueFn(-3); }
    int GetState() override { return valueFn(-1); }
    // 0 for a negative state, else 2 (not the state).
    int SetState(int state) override;
    const char* NameState(int state) override { return state < 0 ? "" : nameFn(state); }
    int GetStateStatus(int state) override;

    ValueFn valueFn;
    NameFn nameFn;
};
