// The I3DL2 reverb and the guideline's environment presets.
#include "device/PropertySets.h"
#include "reverb/EaxRanges.h"
#include "reverb/ReverbKinds.h"
#include "variant/BuildVariant.h"

#include <cmath>

namespace snd {

namespace {

constexpr uint32_t kI3dl2All = 0, kI3dl2Room = 1;

// The values follow the field order of I3dl2Record (room, roomHF, roomRolloffFactor, decayTime and
// so on), so a change to that struct must be carried into each row. Levels are in millibels, -1000
// being -10 dB. The macro fills four places in the table.
#define I3DL2_GENERIC {-1000, -100, 0.0f, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100.0f, 100.0f, 5000.0f}

}  // namespace

// In the order of the EAX environment numbers; the last three repeat
// GENERIC.
const I3dl2Record IAL2Reverb::kPresets[kPresetCount] = {
    I3DL2_GENERIC,
    {-1000, -6000, 0.0f, 0.17f, 0.10f, -1204, 0.001f, 207, 0.002f, 100.0f, 100.0f, 5000.0f},     // PADDEDCELL
    {-1000, -454, 0.0f, 0.40f, 0.83f, -1646, 0.002f, 53, 0.003f, 100.0f, 100.0f, 5000.0f},       // ROOM
    {-1000, -1200, 0.0f, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 100.0f, 60.0f, 5000.0f},      // BATHROOM
    {-1000, -6000, 0.0f, 0.50f, 0.10f, -1376, 0.003f, -1104, 0.004f, 100.0f, 100.0f, 5000.0f},   // LIVINGROOM
    {-1000, -300, 0.0f, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 100.0f, 100.0f, 5000.0f},        // STONEROOM
    {-1000, -476, 0.0f, 4.32f, 0.59f, -789, 0.020f, -289, 0.030f, 100.0f, 100.0f, 5000.0f},      // AUDITORIUM
    {-1000, -500, 0.0f, 3.92f, 0.70f, -1230, 0.020f, -2, 0.029f, 100.0f, 100.0f, 5000.0f},       // CONCERTHALL
    {-1000, 0, 0.0f, 2.91f, 1.30f, -602, 0.015f, -302, 0.022f, 100.0f, 100.0f, 5000.0f},         // CAVE
    {-1000, -698, 0.0f, 7.24f, 0.33f, -1166, 0.020f, 16, 0.030f, 100.0f, 100.0f, 5000.0f},       // ARENA
    {-1000, -1000, 0.0f, 10.05f, 0.23f, -602, 0.020f, 198, 0.030f, 100.0f, 100.0f, 5000.0f},     // HANGAR
    {-1000, -4000, 0.0f, 0.30f, 0.10f, -1831, 0.002f, -1630, 0.030f, 100.0f, 100.0f, 5000.0f},   // CARPETEDHALLWAY
    {-1000, -300, 0.0f, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 100.0f, 100.0f, 5000.0f},      // HALLWAY
    {-1000, -237, 0.0f, 2.70f, 0.79f, -1214, 0.013f, 395, 0.020f, 100.0f, 100.0f, 5000.0f},      // STONECORRIDOR
    {-1000, -270, 0.0f, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 100.0f, 100.0f, 5000.0f},       // ALLEY
    {-1000, -3300, 0.0f, 1.49f, 0.54f, -2560, 0.162f, -613, 0.088f, 79.0f, 100.0f, 5000.0f},     // FOREST
    {-1000, -800, 0.0f, 1.49f, 0.67f, -2273, 0.007f, -2217, 0.011f, 50.0f, 100.0f, 5000.0f},     // CITY
    {-1000, -2500, 0.0f, 1.49f, 0.21f, -2780, 0.300f, -2014, 0.100f, 27.0f, 100.0f, 5000.0f},    // MOUNTAINS
    {-1000, -1000, 0.0f, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 100.0f, 100.0f, 5000.0f},    // QUARRY
    {-1000, -2000, 0.0f, 1.49f, 0.50f, -2466, 0.179f, -2514, 0.100f, 21.0f, 100.0f, 5000.0f},    // PLAIN
    {-1000, 0, 0.0f, 1.65f, 1.50f, -1363, 0.008f, -1153, 0.012f, 100.0f, 100.0f, 5000.0f},       // PARKINGLOT
    {-1000, -1000, 0.0f, 2.81f, 0.14f, 429, 0.014f, 648, 0.021f, 80.0f, 60.0f, 5000.0f},         // SEWERPIPE
    {-1000, -4000, 0.0f, 1.49f, 0.10f, -449, 0.007f, 1700, 0.011f, 100.0f, 100.0f, 5000.0f},     // UNDERWATER
    I3DL2_GENERIC,
    I3DL2_GENERIC,
    I3DL2_GENERIC};

#undef I3DL2_GENERIC

// Starts as environment 0, with that row copied so that set() can change it without touching the
// table.
IAL2Reverb::IAL2Reverb() : record_(kPresets[0]) {}

void IAL2Reverb::setType(int32_t environment) {
    if (environment < 0 || environment >= kPresetCount) return;
    environment_ = environment;
    // The whole row is copied, so values given earlier through set() are lost; to alter a preset,
    // load the type first and set the parameters after.
    record_ = kPresets[environment];
}

float IAL2Reverb::get(int32_t id) const {
    const I3dl2Record& r = record_;
    // Number 9 has no field here, as the record holds no environment size, and 11 is hfReference
    // where the EAX records have airAbsorptionHF. roomRolloffFactor and density have no number, so
    // they keep what the preset gave.
    switch (id) {
    case 1: return static_cast<float>(r.room) * 0.01f;
    case 2: return static_cast<float>(r.roomHF) * 0.01f;
    case 3: return r.decayTime;
    case 4: return r.decayHFRatio;
    case 5: return static_cast<float>(r.reflections) * 0.01f;
    case 6: return r.reflectionsDelay;
    case 7: return static_cast<float>(r.reverb) * 0.01f;
    case 8: return r.reverbDelay;
    case 10: return r.diffusion;
    case 11: return r.hfReference;
    default: return 0.0f;
    }
}

bool IAL2Reverb::set(int32_t id, float value) {
    if (!std::isfinite(value)) return false;
    I3dl2Record& r = record_;
    // Worked out for every number but used by the four levels only: -12.5 dB is stored as -1250.
    const int32_t mb = buildVariant().hundredths(value);
    switch (id) {
    case 1: r.room = mb; break;
    case 2: r.roomHF = mb; break;
    case 3: r.decayTime = value; break;
    case 4: r.decayHFRatio = value; break;
    case 5: r.reflections = mb; break;
    case 6: r.reflectionsDelay = value; break;
    case 7: r.reverb = mb; break;
    case 8: r.reverbDelay = value; break;
    case 10: r.diffusion = value; break;
    case 11: r.hfReference = value; break;
    default: break;
    }
    // A number without a field leaves the record alone but still marks all of it. That includes
    // 100, as this kind keeps no separate level.
    pending_ = id == 1 ? kRoomOnly : kWholeRecord;
    return true;
}

// The fade is subtracted in millibels, in 64 bits so that it cannot wrap: a room of -1000 faded by
// 3000 is sent as -4000, and faded by 9500 as -10000, not -10500. pending_ stays as it was.
void IAL2Reverb::setLevel(float x) {
    // Faded below the floor the card takes, the room stays at the floor.
    const int32_t room = heldRoom(int64_t{record_.room} - buildVariant().fadeMillibels(x));
    listenerPropertySet().set(kI3dl2ListenerSet, kI3dl2Room, &room, sizeof room);
}

void IAL2Reverb::apply(bool silent, bool full) {
    // A copy, so that holding and silencing it leave the host's values for get().
    I3dl2Record sent = heldForCard(record_);
    if (silent) sent.room = kRoomFloor;
    KSPropertySet& properties = listenerPropertySet();
    // The short write is taken only when the room alone is pending and full is not asked for; with
    // nothing pending the whole record is sent.
    if (full || pending_ != kRoomOnly) properties.set(kI3dl2ListenerSet, kI3dl2All, &sent, sizeof sent);
    else properties.set(kI3dl2ListenerSet, kI3dl2Room, &sent.room, sizeof sent.room);
    written();
}

}  // namespace snd
