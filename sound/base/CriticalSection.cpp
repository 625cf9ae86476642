/*
 * Wraps a heap-allocated CRITICAL_SECTION, with a self pointer deciding whether enter and leave
 * act.
 */
#include "base/CriticalSection.h"

#include "platform/Win32.h"

namespace snd {

CriticalSection::CriticalSection() : section_(new CRITICAL_SECTION), self_(nullptr) {
    InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
    // Set last, so that it vouches for an initialized section.
    self_ = this;
}

CriticalSection::~CriticalSection() {
    self_ = nullptr;
    DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
    delete static_cast<CRITICAL_SECTION*>(section_);
}

void CriticalSection::enter() {
    // Also fails for a bytewise copy, whose self_ still names the original.
    if (self_ == this) EnterCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
}

void CriticalSection::leave() {
    if (self_ == this) LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
}

}  // namespace snd
