// One Windows critical section (recursive: the owning thread may enter again).
// enter and leave act only while the object is alive and whole.
#pragma once

#include "base/BaseObject.h"

namespace snd {

class CriticalSection : public BaseObject {
public:
    CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() override;

    void enter();
    void leave();

private:
    void* section_;            // the CRITICAL_SECTION
    CriticalSection* self_;    // this once built; cleared first on destruction
};

// Holds a critical section for a scope.
class CriticalRegion {
public:
    explicit CriticalRegion(CriticalSection& section) : section_(section) { section_.enter(); }
    ~CriticalRegion() { section_.leave(); }
    CriticalRegion(const CriticalRegion&) = delete;
    CriticalRegion& operator=(const CriticalRegion&) = delete;

private:
    CriticalSection& section_;
};

}  // namespace snd
