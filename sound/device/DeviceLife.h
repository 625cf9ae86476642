// What the host's AudioDevice natives do, without the host: making and
// starting the one device, stopping it, and the per-frame flush that hands
// the log back. The natives convert arguments and catch what these throw.
#pragma once

#include <cstdint>

namespace snd {

// AudioDevice.initialize: the engine-off flag becomes (window = 0). A
// window other than 0 and -1 is stored for the cooperative level. With a
// window: nothing is made while control 1 is 0 or less (true); otherwise the
// DirectSound device is made if none exists and started unless it runs;
// true when it runs. With 0: the device is stopped and deleted (true).
// Making the device raises "Cannot load interface.\n" when DirectSound
// cannot be loaded.
bool initializeDevice(int32_t window);
// AudioDevice.done: stops the device, which stays.
void deviceDone();
// AudioDevice.getAcousticsCaps: 0 without a running device.
int32_t deviceAcousticsCaps();
// AudioDevice.jniBeginNetPhone and jniEndNetPhone.
void setNetPhoneActive(bool on);

// AudioDevice.jniFlush: nothing while the engine is off (false). Otherwise
// the device's flush runs with the milliseconds since the previous call
// (the whole tick count at the first), then the log gathered since the
// previous call goes into the text (at most size - 1 characters); true when
// there was any.
constexpr int kFlushTextSize = 1024;
bool flushFrame(char* text, int size);

// The tick count of the previous flushFrame (0 before the first; tests).
uint32_t previousFlushTicks();
void resetFlushTicks();

}  // namespace snd
