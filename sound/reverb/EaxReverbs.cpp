// EAX 1.0, 2.0 and 3.0 reverbs.
#include "base/HeldFloats.h"
#include "device/PropertySets.h"
#include "reverb/EaxRanges.h"
#include "reverb/ReverbKinds.h"
#include "variant/BuildVariant.h"

#include <cmath>

namespace snd {

namespace {

// Property ids of the listener sets.
constexpr uint32_t kEax1All = 0, kEax1Volume = 2;
// The room's number differs between the sets, so the shared code takes it from ListenerSet.
constexpr uint32_t kEax2All = 1, kEax2Room = 2;
constexpr uint32_t kEax3All = 1, kEax3Room = 5;

int32_t millibels(float decibels) { return buildVariant().hundredths(decibels); }
float decibels(int32_t millibels) { return static_cast<float>(millibels) * 0.01f; }

// The room level raised by 2000 x ln(scale) millibels, not below the floor
// (nor above 0, the most a card takes); the floor when the scale is not
// above 0.
int32_t scaledRoom(int32_t room, double scale) {
    if (!(scale > 0.0)) return kRoomFloor;
    // The logarithm is the natural one: a scale of 0.5 adds about -1386, so a room of -1000
    // becomes about -2386. The sum is 64-bit so that a record value near the 32-bit limits cannot
    // wrap before it is held.
    return heldRoom(int64_t{room} + buildVariant().toInt(2000.0 * std::log(scale)));
}

// Ties a record type to its property set and ids, so that one template body serves EAX 2.0 and
// 3.0. The general form has no body: a record without a specialization does not compile.
template <class Record>
struct ListenerSet;
template <>
struct ListenerSet<Eax2Record> {
    static const GUID& set() { return kEax2ListenerSet; }
    static constexpr uint32_t all = kEax2All, room = kEax2Room;
};
template <>
struct ListenerSet<Eax3Record> {
    static const GUID& set() { return kEax3ListenerSet; }
    static constexpr uint32_t all = kEax3All, room = kEax3Room;
};

// The field a host parameter number names in an EAX 2.0 or 3.0 record: a
// level in millibels or a plain value; neither for a number it lacks.
struct Field {
    int32_t* millibels = nullptr;
    float* value = nullptr;
};
// Serves both records because their fields share these names. The pointer returned leads into r,
// so it is good only while r lives.
template <class Record>
Field field(Record& r, int32_t id) {
    switch (id) {
    case 1: return {&r.room, nullptr};
    case 2: return {&r.roomHF, nullptr};
    case 3: return {nullptr, &r.decayTime};
    case 4: return {nullptr, &r.decayHFRatio};
    case 5: return {&r.reflections, nullptr};
    case 6: return {nullptr, &r.reflectionsDelay};
    case 7: return {&r.reverb, nullptr};
    case 8: return {nullptr, &r.reverbDelay};
    case 9: return {nullptr, &r.environmentSize};
    case 10: return {nullptr, &r.environmentDiffusion};
    case 11: return {nullptr, &r.airAbsorptionHF};
    default: return {};
    }
}

}  // namespace

// ---- EAX 1.0 ----

float EAX1Reverb::get(int32_t id) const {
    switch (id) {
    case 1: return record_.volume;
    case 3: return record_.decayTime;
    case 4: return record_.damping;
    default: return 0.0f;
    }
}

bool EAX1Reverb::set(int32_t id, float value) {
    if (!std::isfinite(value)) return false;
    // Each call replaces what is pending.
    switch (id) {
    case 1:
        // Compared with the value the host set, not with the held one that was sent.
        pending_ = value != record_.volume ? kRoomOnly : kNothing;
        record_.volume = value;
        break;
    case 3:
        pending_ = value != record_.decayTime ? kWholeRecord : kNothing;
        record_.decayTime = value;
        break;
    case 4:
        pending_ = value != record_.damping ? kWholeRecord : kNothing;
        record_.damping = value;
        break;
    case 100:
        level_ = value;
        pending_ = kRoomOnly;
        break;
    default:
        pending_ = kNothing;
        break;
    }
    return true;
}

void EAX1Reverb::setLevel(float x) {
    // Held to the range only after multiplying: 0.8 x 0.5 x 0.5 sends 0.2, and a product below 0
    // sends 0. pending_ stays as it was.
    const float volume = heldTo(heldProduct(heldProduct(record_.volume, level_), x), 0.0f, 1.0f);
    listenerPropertySet().set(kEax1ReverbSet, kEax1Volume, &volume, sizeof volume);
}

void EAX1Reverb::apply(bool silent, bool full) {
    Eax1Record sent = heldForCard(record_);
    // Starts from the host's volume, not the one already held in sent: 2.0 at level 0.25 gives
    // 0.5, where a held 1.0 would give 0.25.
    sent.volume = silent ? 0.0f : heldTo(heldProduct(record_.volume, level_), 0.0f, 1.0f);
    KSPropertySet& properties = listenerPropertySet();
    // With nothing pending the whole record goes out as well; only kRoomOnly without full takes
    // the short write.
    if (full || pending_ != kRoomOnly) properties.set(kEax1ReverbSet, kEax1All, &sent, sizeof sent);
    else properties.set(kEax1ReverbSet, kEax1Volume, &sent.volume, sizeof sent.volume);
    written();
}

// ---- EAX 2.0 and 3.0 ----

template <class Record>
float EaxListenerReverb<Record>::get(int32_t id) const {
    const Field f = field(const_cast<Record&>(record_), id);
    if (f.millibels) return decibels(*f.millibels);
    if (f.value) return *f.value;
    return 0.0f;
}

template <class Record>
bool EaxListenerReverb<Record>::set(int32_t id, float value) {
    if (!std::isfinite(value)) return false;
    const Field f = field(record_, id);
    if (f.millibels) *f.millibels = millibels(value);
    else if (f.value) *f.value = value;
    else if (id == 100) level_ = value;
    // Not compared with the old value, unlike EAX 1.0: setting the same decay time again still
    // marks the whole record.
    pending_ = id == 1 || id == 100 ? kRoomOnly : kWholeRecord;
    return true;
}

template <class Record>
void EaxListenerReverb<Record>::setLevel(float x) {
    // Both factors must be above 0, as two negative ones would multiply to a positive scale: -1 x
    // -0.5 = 0.5. In double the product of two floats cannot overflow.
    const double scale = x > 0.0f && level_ > 0.0f ? static_cast<double>(x) * static_cast<double>(level_) : 0.0;
    const int32_t room = scaledRoom(record_.room, scale);
    listenerPropertySet().set(ListenerSet<Record>::set(), ListenerSet<Record>::room, &room, sizeof room);
}

template <class Record>
void EaxListenerReverb<Record>::apply(bool silent, bool full) {
    Record sent = heldForCard(record_);
    // Worked out from the host's room, not the held copy. At the default level 1.0 the logarithm
    // is 0, so the room is only held to its range.
    sent.room = silent ? kRoomFloor : scaledRoom(record_.room, static_cast<double>(level_));
    KSPropertySet& properties = listenerPropertySet();
    if (full || pending_ != kRoomOnly) properties.set(ListenerSet<Record>::set(), ListenerSet<Record>::all, &sent, sizeof sent);
    else properties.set(ListenerSet<Record>::set(), ListenerSet<Record>::room, &sent.room, sizeof sent.room);
    written();
}

// The member bodies are in this file only, so both record types are instantiated here for the
// linker.
template class EaxListenerReverb<Eax2Record>;
template class EaxListenerReverb<Eax3Record>;

}  // namespace snd
