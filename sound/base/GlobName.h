// The single global name table of the sound engine.
//
// A GlobName is one entry: a name, the object registered under it and a key
// that must also match on lookup (0 for sound sources). The table is 4,096
// hash buckets plus a list of all named entries. The hash is taken over the
// name as stored, without folding case, while a bucket's entries match
// ignoring case: two names that differ only in case normally land in
// different buckets and do not find each other.
//
// Host thread only; nothing here locks.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

constexpr uint32_t kGlobNameBuckets = 4096;

class GlobName : public BaseObject {
public:
    // An entry for the object, with no name yet.
    GlobName(BaseObject* object, int32_t key);
    GlobName(const GlobName&) = delete;
    GlobName& operator=(const GlobName&) = delete;
    // Leaves the table.
    ~GlobName() override;

    // Names the entry (null removes the name). Renaming to the current name
    // in any letter case changes nothing and returns 0; otherwise 1.
    int setName(const char* text);

    const char* name() const { return name_; }
    const char* getName() const override { return name_ ? name_ : "noname"; }
    BaseObject* object() const { return object_; }
    int32_t key() const { return key_; }
    uint32_t hash() const { return hash_; }

    // h = h * 31 + c over the bytes as signed 8-bit values, 32-bit wrap.
    static uint32_t hashName(const char* text);
    static uint32_t bucketOf(uint32_t hash) { return hash & (kGlobNameBuckets - 1); }

    // The list of all named entries, newest first.
    static GlobName* firstNamed();
    GlobName* nextNamed() const { return allNext_; }

private:
    friend BaseObject* globNameFind(const char* text, int32_t key);

    void unlinkName();

    char* name_ = nullptr;
    BaseObject* object_;
    int32_t key_;
    uint32_t hash_ = 0;
    GlobName* bucketPrevious_ = nullptr;
    GlobName* bucketNext_ = nullptr;
    GlobName* allPrevious_ = nullptr;
    GlobName* allNext_ = nullptr;
};

// The object of the first entry in the text's bucket whose name equals the
// text ignoring case and whose key equals the key; null when none.
BaseObject* globNameFind(const char* text, int32_t key);
// globNameFind with key 0.
BaseObject* findSourceByName(const char* text);

}  // namespace snd
