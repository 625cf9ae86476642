// DirectSound property sets of the sound cards' extensions, and the
// engine's wrapper of one property-set interface.
//
// The sets are the ones their makers published: EAX 1.0 (reverb, buffer),
// EAX 2.0 (listener, buffer), EAX 3.0 (listener), I3DL2 (listener) and
// ZoomFX (buffer). Where a card offers none of them the engine runs without
// extensions.
#pragma once

#include "base/BaseObject.h"

#include "platform/DirectSound.h"

#include <cstdint>

namespace snd {

extern const GUID kEax1ReverbSet;     // {4A4E6FC1-C341-11D1-B73A-444553540000}
extern const GUID kEax1BufferSet;     // {4A4E6FC0-C341-11D1-B73A-444553540000}
extern const GUID kEax2ListenerSet;   // {0306A6A8-B224-11D2-99E5-0000E8D8C722}
extern const GUID kEax2BufferSet;     // {0306A6A7-B224-11D2-99E5-0000E8D8C722}
extern const GUID kEax3ListenerSet;   // {A8FA6882-B476-11D3-BDB9-00C0F02DDF87}
extern const GUID kI3dl2ListenerSet;  // {DA0F0520-300A-11D3-8A2B-0060970DB011}
extern const GUID kZoomFxBufferSet;   // {CD5368E0-3450-11D3-8B6E-00105A9B7BBC}

// The sub-format of PCM in an extensible wave format.
extern const GUID kSubtypePcm;        // {00000001-0000-0010-8000-00AA00389B71}

// One IKsPropertySet of a DirectSound object, or none.
class KSPropertySet : public BaseObject {
public:
    KSPropertySet() = default;
    KSPropertySet(const KSPropertySet&) = delete;
    KSPropertySet& operator=(const KSPropertySet&) = delete;
    ~KSPropertySet() override { release(); }

    // Releases what it holds, then asks the object for its property set.
    bool open(IUnknown* object);
    // True when the interface reports get support for the property.
    virtual bool querySupport(const GUID& set, uint32_t id);
    // True when the query succeeds and exactly 'length' bytes came back.
    virtual bool get(const GUID& set, uint32_t id, void* buffer, uint32_t length);
    virtual bool set(const GUID& set, uint32_t id, const void* buffer, uint32_t length);
    virtual void release();
    virtual bool isOpen() const { return properties_ != nullptr; }

private:
    IKsPropertySet* properties_ = nullptr;
};

// The listener's property set: one for the process, opened by the
// DirectSound device on its test buffer and released with it; the reverbs
// write through it.
KSPropertySet& listenerPropertySet();

// Support tests: true when the property set is open and answers for every
// property the extension needs.
bool eax1Supported(KSPropertySet& set);
bool eax2Supported(KSPropertySet& set);
bool eax3Supported(KSPropertySet& set);
bool i3dl2Supported(KSPropertySet& set);

// The EAX 1.0 reverb mix of one output stream's buffer (above 1.0 taken as
// 1.0; -1.0 lets the card use the distance; any other value below 0.0
// taken as 0.0).
bool setBufferReverbMix(KSPropertySet& set, float value);

}  // namespace snd
