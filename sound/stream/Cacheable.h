// Objects that live in a two-list cache (an active list and a free list), so
// that streams and sound objects are reused instead of allocated per play.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class Cacheable;

// The lists of one owner. Both are doubly linked and unordered; new members
// go to the head.
struct CacheList {
    Cacheable* active = nullptr;
    Cacheable* free = nullptr;
};

class Cacheable : public BaseObject {
public:
    Cacheable() = default;
    Cacheable(const Cacheable&) = delete;
    Cacheable& operator=(const Cacheable&) = delete;
    ~Cacheable() override { remove(); }

    // Joins a cache at the head of its free list. An object that already has
    // a cache keeps it and "CACHE: double insert\n" is logged.
    void insert(CacheList* list);
    // Free list -> head of the active list; nothing when not cached or active.
    virtual void activate();
    // Active list -> head of the free list; nothing when not cached or free.
    virtual void deactivate();
    // Leaves whichever list holds it (an active object is logged as an error).
    void remove();

    bool isFree() const { return free_ != 0; }
    CacheList* cache() const { return cache_; }
    Cacheable* cacheNext() const { return next_; }
    // The class named in the cache's messages.
    virtual const char* className() const { return "Cacheable"; }

private:
    void unlink();
    void linkAtHead(Cacheable*& head);

    uint8_t free_ = 1;
    CacheList* cache_ = nullptr;
    Cacheable* prev_ = nullptr;
    Cacheable* next_ = nullptr;
};

}  // namespace snd
