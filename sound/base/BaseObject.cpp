/*
 * Ties an object's handle to its lifetime, from the first request to destruction, and compares
 * names through the virtual getName.
 */
#include "base/BaseObject.h"

#include "base/SoundHandles.h"

namespace snd {

BaseObject::~BaseObject() {
    if (handle_) retireHandle(handle_);
}

int BaseObject::compareName(const BaseObject* other) const {
    return compareNoCase(getName(), other ? other->getName() : nullptr);
}

bool BaseObject::isNamed(const char* text) const {
    return text && compareNoCase(getName(), text) == 0;
}

int32_t BaseObject::hostHandle() {
    // A 0 from a full table is kept as it is, so the next call tries again.
    if (!handle_) handle_ = registerHandle(this);
    return handle_;
}

int compareNoCase(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        // Equal bytes end the loop only at the terminator; "ab" against "ABC" gives 0 - 99 = -99.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

}  // namespace snd
