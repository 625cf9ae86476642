/*
 * Moves an object between the free and active lists of one CacheList by relinking pointers held in
 * the object itself, so a move allocates nothing. free_ tells which of the two heads the object
 * hangs from, and every move must keep it in step with the list.
 */
#include "stream/Cacheable.h"

#include "base/SoundLog.h"

namespace snd {

void Cacheable::insert(CacheList* list) {
    if (!list) return;
    if (cache_) {
        logMessage("CACHE: double insert\n");
        return;
    }
    cache_ = list;
    free_ = 1;
    linkAtHead(list->free);
}

void Cacheable::activate() {
    if (!cache_ || !free_) return;
    // Has to come before free_ changes: unlink reads free_ to pick the head it may have to repair.
    unlink();
    linkAtHead(cache_->active);
    free_ = 0;
}

void Cacheable::deactivate() {
    if (!cache_ || free_) return;
    unlink();
    linkAtHead(cache_->free);
    free_ = 1;
}

void Cacheable::remove() {
    if (cache_) {
        if (!free_) logError("CACHE: remove object in active state %s\n", className());
        unlink();
    }
    cache_ = nullptr;
    prev_ = next_ = nullptr;
    free_ = 1;
}

void Cacheable::unlink() {
    Cacheable*& head = free_ ? cache_->free : cache_->active;
    if (prev_) prev_->next_ = next_;
    else if (head == this) head = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
}

void Cacheable::linkAtHead(Cacheable*& head) {
    prev_ = nullptr;
    next_ = head;
    if (head) head->prev_ = this;
    head = this;
}

}  // namespace snd
