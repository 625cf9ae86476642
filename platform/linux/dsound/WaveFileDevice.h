// The stand-in's run-time device (WaveFileDevice.cpp).
#pragma once

#include "platform/DirectSoundTest.h"

namespace dsx {

// A new wave-file device with one reference; its mixer runs until the last
// Release.
Device* NewWaveFileDevice();

}  // namespace dsx
