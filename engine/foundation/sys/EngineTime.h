// Engine time from the run-time library's clocks (milliseconds).
#pragma once

#include <cstdint>

// Real time stamped at the start of each frame (0 at load).
extern int64_t FrameRealTime;

// FrameRealTime = QMX_GetRealTime(); called by Renders.PrePreRenders.
void StampFrameRealTime();
// FrameRealTime when useRealTime is non-zero, else the game clock.
int64_t TimeNow(int useRealTime);
// Time since *stamp: when positive, *stamp moves to now and the difference is
// returned; otherwise 0 and the stamp stays.
int64_t TimeDelta(int useRealTime, int64_t* stamp);
