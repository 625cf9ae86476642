#include "base/SoundHandles.h"

#include "platform/HandleTable.h"

namespace snd {

namespace {

// Never destroyed: objects that live until the library unloads retire their
// handles from their destructors.
platform::HandleTable<BaseObject>& table() {
    static auto* handles = new platform::HandleTable<BaseObject>(platform::HandleSpace::kSoundObjects);
    return *handles;
}

}  // namespace

BaseObject* findHandle(int32_t handle) { return table().Find(handle); }

uint32_t liveHandleCount() { return static_cast<uint32_t>(table().LiveCount()); }

int32_t registerHandle(BaseObject* object) { return table().Add(object); }

void retireHandle(int32_t handle) { table().Remove(handle); }

}  // namespace snd
