/*
 * Keeps the singly linked list of controller sources. A source's constructor puts it at the head
 * and its destructor takes it out, so createSource only has to construct one for the list to own
 * it, and attachTo walks the links to have the sources build controllers for a stream.
 */
#include "control/ControlList.h"

#include "base/SoundLog.h"
#include "control/BoundControl.h"
#include "control/EnvControl.h"
#include "control/GroupControl.h"

namespace snd {

ControlList::~ControlList() {
    while (head_) delete head_;  // each unlinks itself
}

ControlSource* ControlList::createSource(int32_t inputCode, int32_t classId) {
    switch (classId) {
    case 1:
        return new BoundControlSource(this, inputCode);
    case 2:
        return new GroupControlSource(this, inputCode);
    case 3:
        return new EnvControlSource(this, inputCode);
    default:
        logError("Unknown controller class id : %d\n", classId);
        return nullptr;
    }
}

void ControlList::attachTo(AudioStream* stream) {
    for (ControlSource* source = head_; source; source = source->next()) source->newController(stream);
}

ControlSource::ControlSource(ControlList* list) : list_(list) {
    if (!list_) return;
    next_ = list_->head_;
    list_->head_ = this;
    ++list_->count_;
}

ControlSource::~ControlSource() {
    if (!list_) return;
    // Walks the addresses of the links, so removing the head needs no case of its own.
    for (ControlSource** link = &list_->head_; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            --list_->count_;
            break;
        }
    }
}

}  // namespace snd
