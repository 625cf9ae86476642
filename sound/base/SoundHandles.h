// Handles of sound objects held by the host.
//
// A handle names a slot of one process-wide table together with the slot's
// generation; it is never an address. A native converts a handle with
// handleAs<T>: 0, unknown, stale and wrong-class handles all give null, which
// the native treats as its failed type test.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

// The live object of a handle, or null.
BaseObject* findHandle(int32_t handle);

template <class T>
T* handleAs(int32_t handle) {
    BaseObject* object = findHandle(handle);
    return object ? dynamic_cast<T*>(object) : nullptr;
}

// Number of objects the host can currently reach (tests).
uint32_t liveHandleCount();

// Used by BaseObject.
int32_t registerHandle(BaseObject* object);
void retireHandle(int32_t handle);

}  // namespace snd
