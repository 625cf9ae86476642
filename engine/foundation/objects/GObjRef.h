// A holder of one link on a GObj (null when empty).
#pragma once

#include "foundation/objects/GObj.h"

template <class T>
class GObjRef {
public:
    GObjRef() = default;
    // Takes a link on 'object'.
    explicit GObjRef(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    GObjRef(const GObjRef& other) : GObjRef(other.object_) {}
    GObjRef& operator=(const GObjRef& other) {
        Assign(other);
        return *this;
    }
    ~GObjRef() { Reset(); }

    // Releases the held object and empties the holder.
    void Reset() {
        T* held = object_;
        object_ = nullptr;
        if (held) held->Release();
    }

    // Holds the other holder's object: its link is taken before the own one
    // is released, so assigning a holder to itself is safe.
    void Assign(const GObjRef& other) { Assign(other.object_); }
    void Assign(T* object) {
        if (object) object->AddRef();
        T* held = object_;
        object_ = object;
        if (held) held->Release();
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};
