/*
 * Maintains doubly linked child chains whose links live in the elements themselves. Both ways of
 * inserting first take the element from its former owner, then set its links, owner and membership
 * count together; unlink is the one place that undoes all of this. The owner field decides
 * membership, so checking it needs no walk of the chain. Sorting works on the next links alone and
 * restores the others at the end.
 */
#include "base/ListObject.h"

#include "base/SoundError.h"

namespace snd {

namespace {

// Reports name objects by the low 32 bits of their addresses, as the log
// always has; the number is only read by people.
int logId(const void* object) {
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
}

}  // namespace

ListObject::~ListObject() {
    // The owner must still be alive here, as its remove is called. Unlinking the children
    // afterwards keeps their owner fields from pointing at a destroyed object.
    if (owner_) owner_->remove(this);
    unlinkAll();
}

void ListObject::insertFirst(ListObject* element) {
    if (!element) return;
    if (element->owner_ == this) {
        reportMessage(this, "An attempt to insert object twice");
        return;
    }
    // Goes through the virtual remove, so an override in the old owner's class takes part in the
    // move.
    if (element->owner_) element->owner_->remove(element);
    element->previous_ = nullptr;
    element->next_ = first_;
    if (first_) first_->previous_ = element;
    first_ = element;
    element->owner_ = this;
    ++element->memberships_;
}

void ListObject::append(ListObject* element) {
    if (!element) return;
    if (element->owner_ == this) {
        reportMessage(this, "An attempt to insert object twice");
        return;
    }
    if (element->owner_) element->owner_->remove(element);
    // insertFirst does the whole job for an empty list, count included; going on after it would
    // count the element twice.
    if (!first_) {
        insertFirst(element);
        return;
    }
    // No tail is stored, so each append walks the whole chain.
    ListObject* tail = first_;
    while (tail->next_) tail = tail->next_;
    tail->next_ = element;
    element->previous_ = tail;
    element->next_ = nullptr;
    element->owner_ = this;
    ++element->memberships_;
}

ListObject* ListObject::remove(ListObject* element) {
    if (!element) return nullptr;
    if (element->owner_ != this) {
        reportMessage(this, "Invalid remove() %d %d\n", logId(element->owner_), logId(this));
        return nullptr;
    }
    // Read before unlink, which clears the element's next link.
    ListObject* following = element->next_;
    unlink(element);
    return following;
}

void ListObject::unlink(ListObject* element) {
    if (element->previous_) element->previous_->next_ = element->next_;
    else first_ = element->next_;
    if (element->next_) element->next_->previous_ = element->previous_;
    element->previous_ = nullptr;
    element->next_ = nullptr;
    element->owner_ = nullptr;
    --element->memberships_;
}

// Uses unlink directly, so an overridden remove is not called for these children.
void ListObject::unlinkAll() {
    while (first_) unlink(first_);
}

void ListObject::deleteAll() {
    while (ListObject* child = first_) {
        // Unlinked first, so the child's destructor finds no owner and does not call back into
        // this list.
        unlink(child);
        delete child;
    }
}

ListObject* ListObject::findByName(const char* text) const {
    for (ListObject* child = first_; child; child = child->next_) {
        if (child->isNamed(text)) return child;
    }
    return nullptr;
}

bool ListObject::contains(const ListObject* element) const { return element && element->owner_ == this; }

void ListObject::sortByName() {
    if (!first_ || !first_->next_) return;
    // Bottom-up merge of runs of 1, 2, 4, ... over the next links. Taking from
    // the left run while it compares at most equal keeps equal names in order.
    ListObject* list = first_;
    // Names d c b a become c d a b with runs of 1 (two merges), then a b c d with runs of 2 (one
    // merge), which ends the loop.
    for (uint32_t run = 1;; run *= 2) {
        ListObject* head = nullptr;
        // tail points at the link to fill next, so the first element taken needs no special case.
        ListObject** tail = &head;
        ListObject* left = list;
        uint32_t merges = 0;
        while (left) {
            ++merges;
            ListObject* right = left;
            uint32_t leftCount = 0;
            // The last run may be shorter than 'run'; leftCount holds what was really there.
            while (right && leftCount < run) {
                right = right->next_;
                ++leftCount;
            }
            // Only an upper limit: the right run also ends where the list does.
            uint32_t rightCount = run;
            while (leftCount > 0 || (rightCount > 0 && right)) {
                ListObject* taken;
                if (leftCount == 0) {
                    taken = right;
                    right = right->next_;
                    --rightCount;
                } else if (rightCount == 0 || !right || left->compareName(right) <= 0) {
                    taken = left;
                    left = left->next_;
                    --leftCount;
                } else {
                    taken = right;
                    right = right->next_;
                    --rightCount;
                }
                *tail = taken;
                tail = &taken->next_;
            }
            // right has passed both runs and stands on the start of the next pair.
            left = right;
        }
        *tail = nullptr;
        list = head;
        // A single merge covered the whole list, so it is in order.
        if (merges <= 1) break;
    }
    first_ = list;
    // The merging left the previous links stale; they are rebuilt from the final order.
    ListObject* previous = nullptr;
    for (ListObject* child = first_; child; child = child->next_) {
        child->previous_ = previous;
        previous = child;
    }
}

}  // namespace snd
