/*
 * Keeps each named entry in two doubly linked chains at once: the chain of its hash bucket, which
 * a lookup walks, and the list of all named entries. Naming takes the entry out of both, copies
 * the text and puts the entry at both heads, so the newest of several matching entries is found
 * first. The destructor leaves through the same unlinking step.
 */
#include "base/GlobName.h"

#include "base/SoundError.h"

#include <cstdlib>
#include <cstring>

namespace snd {

namespace {

GlobName* buckets[kGlobNameBuckets];
GlobName* allHead = nullptr;

}  // namespace

GlobName::GlobName(BaseObject* object, int32_t key) : object_(object), key_(key) {}

GlobName::~GlobName() { unlinkName(); }

uint32_t GlobName::hashName(const char* text) {
    uint32_t h = 0;
    // Bytes above 127 count as negative, so the hash does not depend on whether char is signed.
    // "ab" gives 97 * 31 + 98 = 3105.
    for (const char* p = text; *p; ++p) h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    return h;
}

GlobName* GlobName::firstNamed() { return allHead; }

void GlobName::unlinkName() {
    if (!name_) return;
    // hash_ must still be the one the entry was linked under, since it selects the head to repair;
    // it is cleared only afterwards.
    GlobName*& bucket = buckets[bucketOf(hash_)];
    if (bucketPrevious_) bucketPrevious_->bucketNext_ = bucketNext_;
    else if (bucket == this) bucket = bucketNext_;
    if (bucketNext_) bucketNext_->bucketPrevious_ = bucketPrevious_;
    if (allPrevious_) allPrevious_->allNext_ = allNext_;
    else if (allHead == this) allHead = allNext_;
    if (allNext_) allNext_->allPrevious_ = allPrevious_;
    hash_ = 0;
    bucketPrevious_ = bucketNext_ = allPrevious_ = allNext_ = nullptr;
    std::free(name_);
    name_ = nullptr;
}

int GlobName::setName(const char* text) {
    // This return also covers text being name_ itself, which unlinkName would free before the
    // copy.
    if (name_ && text && compareNoCase(name_, text) == 0) return 0;
    unlinkName();
    if (!text) return 1;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    // The old name is already gone here, so a failed allocation leaves the entry unnamed and in
    // neither chain.
    if (!copy) raiseStdError(this, kErrOutOfMemory);
    std::memcpy(copy, text, length + 1);
    name_ = copy;
    hash_ = hashName(copy);
    allNext_ = allHead;
    if (allHead) allHead->allPrevious_ = this;
    allHead = this;
    GlobName*& bucket = buckets[bucketOf(hash_)];
    bucketNext_ = bucket;
    if (bucket) bucket->bucketPrevious_ = this;
    bucket = this;
    return 1;
}

BaseObject* globNameFind(const char* text, int32_t key) {
    if (!text) return nullptr;
    for (GlobName* entry = buckets[GlobName::bucketOf(GlobName::hashName(text))]; entry; entry = entry->bucketNext_) {
        if (entry->key_ == key && compareNoCase(entry->name_, text) == 0) return entry->object_;
    }
    return nullptr;
}

BaseObject* findSourceByName(const char* text) { return globNameFind(text, 0); }

}  // namespace snd
