#include "foundation/sys/EngineTime.h"

#include "platform/Qmx.h"

int64_t FrameRealTime = 0;

void StampFrameRealTime() { FrameRealTime = QMX_GetRealTime(); }

int64_t TimeNow(int useRealTime) { return useRealTime ? FrameRealTime : QMX_GetCurrentGameTime(); }

int64_t TimeDelta(int useRealTime, int64_t* stamp) {
    int64_t now = TimeNow(useRealTime);
    int64_t d = now - *stamp;
    if (d > 0) {
        *stamp = now;
        return d;
    }
    return 0;
}
