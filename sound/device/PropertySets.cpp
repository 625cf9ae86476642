/*
 * Holds the identifiers of the sound-card extensions' property sets and wraps one IKsPropertySet
 * interface of a DirectSound object. open() obtains the interface and keeps the reference until
 * release(); with none held, querySupport(), get() and set() return false. The support tests ask
 * an open set about a fixed list of property ids each.
 */
#include "device/PropertySets.h"

namespace snd {

const GUID kEax1ReverbSet = {0x4A4E6FC1, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kEax1BufferSet = {0x4A4E6FC0, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kEax2ListenerSet = {0x0306A6A8, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
const GUID kEax2BufferSet = {0x0306A6A7, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
const GUID kEax3ListenerSet = {0xA8FA6882, 0xB476, 0x11D3, {0xBD, 0xB9, 0x00, 0xC0, 0xF0, 0x2D, 0xDF, 0x87}};
const GUID kI3dl2ListenerSet = {0xDA0F0520, 0x300A, 0x11D3, {0x8A, 0x2B, 0x00, 0x60, 0x97, 0x0D, 0xB0, 0x11}};
const GUID kZoomFxBufferSet = {0xCD5368E0, 0x3450, 0x11D3, {0x8B, 0x6E, 0x00, 0x10, 0x5A, 0x9B, 0x7B, 0xBC}};
const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace {

// N is deduced from the array, so each extension's list may have its own length. The first id
// refused ends the test, since an extension counts only when its whole list is answered for.
template <size_t N>
bool supportsAll(KSPropertySet& set, const GUID& guid, const uint32_t (&ids)[N]) {
    if (!set.isOpen()) return false;
    for (uint32_t id : ids)
        if (!set.querySupport(guid, id)) return false;
    return true;
}

}  // namespace

bool KSPropertySet::open(IUnknown* object) {
    // Released before the object is asked, so a failed open leaves the wrapper closed instead of
    // bound to the earlier object.
    release();
    if (!object) return false;
    void* found = nullptr;
    if (FAILED(object->QueryInterface(IID_IKsPropertySet, &found)) || !found) return false;
    // QueryInterface has already added a reference for the caller; it belongs to this wrapper now,
    // and release() gives it back.
    properties_ = static_cast<IKsPropertySet*>(found);
    return true;
}

bool KSPropertySet::querySupport(const GUID& set, uint32_t id) {
    if (!properties_) return false;
    ULONG support = 0;
    if (FAILED(properties_->QuerySupport(set, id, &support))) return false;
    // Only the get bit counts: a property that can be set but not read is reported as unsupported.
    return (support & KSPROPERTY_SUPPORT_GET) != 0;
}

bool KSPropertySet::get(const GUID& set, uint32_t id, void* buffer, uint32_t length) {
    if (!properties_) return false;
    ULONG returned = 0;
    if (FAILED(properties_->Get(set, id, nullptr, 0, buffer, length, &returned))) return false;
    // A short answer is a failure, though the buffer may have been partly written by then.
    return returned == length;
}

bool KSPropertySet::set(const GUID& set, uint32_t id, const void* buffer, uint32_t length) {
    if (!properties_) return false;
    return SUCCEEDED(properties_->Set(set, id, nullptr, 0, const_cast<void*>(buffer), length));
}

void KSPropertySet::release() {
    if (properties_) properties_->Release();
    // Nulling the pointer keeps the destructor or a later open() from releasing the same reference
    // twice.
    properties_ = nullptr;
}

KSPropertySet& listenerPropertySet() {
    // Never destroyed: the device gives its interface back when it stops.
    static KSPropertySet* set = new KSPropertySet;
    return *set;
}

bool eax1Supported(KSPropertySet& set) {
    static const uint32_t ids[] = {0, 1, 2, 3, 4};
    return supportsAll(set, kEax1ReverbSet, ids);
}

bool eax2Supported(KSPropertySet& set) {
    static const uint32_t ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return supportsAll(set, kEax2ListenerSet, ids);
}

bool eax3Supported(KSPropertySet& set) {
    // The ids are not a contiguous run. Those left out, such as 2, 7 and 10, are not asked about
    // and cannot fail the test.
    static const uint32_t ids[] = {0, 1, 5, 6, 24, 8, 9, 11, 12, 14, 15, 3, 4, 21, 25};
    return supportsAll(set, kEax3ListenerSet, ids);
}

bool i3dl2Supported(KSPropertySet& set) {
    static const uint32_t ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return supportsAll(set, kI3dl2ListenerSet, ids);
}

bool setBufferReverbMix(KSPropertySet& set, float value) {
    // 1.7 becomes 1.0 and -0.5 becomes 0.0, while exactly -1.0 passes through. The negated
    // comparison below also turns a NaN into 0.0, which a plain value < 0.0f would let by.
    if (value > 1.0f) value = 1.0f;
    // The mix the interface takes is 0..1, or -1 for the distance's.
    if (value != -1.0f && !(value >= 0.0f)) value = 0.0f;
    return set.set(kEax1BufferSet, 1, &value, sizeof value);
}

}  // namespace snd
