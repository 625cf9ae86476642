// The stand-in's run-time capture device (CaptureObjects.cpp).
#pragma once

#include "platform/DirectSoundTest.h"

namespace dsx {

// A capture device fed in real time from the WAV file that UX7_CAPTURE_WAVE
// names, or null when there is none; it deletes itself at its last Release.
CaptureDevice* NewWaveFileCapture();

}  // namespace dsx
