// The root of every object of the sound engine.
//
// Objects that the host holds cross the boundary as handles: an object gets
// one from hostHandle() when a native first hands it out, and its destruction
// retires it, so a stale or forged handle finds nothing (SoundHandles.h).
#pragma once

#include <cstdint>

namespace snd {

// Class codes answered by kind().
enum ObjectKind {
    kKindBase = 0,
    kKindOutputStream = 1,
    kKindMixer = 2,
    kKindSampler = 3,
    kKindEmitSource = 7,
    kKindController = 256,
    kKindGroupController = 257
};

class BaseObject {
public:
    BaseObject() = default;
    // A copy is a new object: it has no handle of its own yet.
    BaseObject(const BaseObject&) : handle_(0) {}
    BaseObject& operator=(const BaseObject&) { return *this; }

    // Does nothing; no class overrides it.
    virtual void hook(int) {}
    virtual ~BaseObject();
    virtual int kind() const { return kKindBase; }
    virtual int subKind() const { return 0; }
    virtual const char* getName() const { return "noname"; }
    // Case-insensitive comparison of the two names (as _stricmp).
    virtual int compareName(const BaseObject* other) const;
    // The name equals the text, ignoring letter case.
    virtual bool isNamed(const char* text) const;

    // The handle under which the host holds this object; registered on the
    // first call. 0 when the handle table is full.
    int32_t hostHandle();

private:
    int32_t handle_ = 0;
};

// _stricmp: ASCII letters folded to lower case, compared as unsigned bytes.
// A null text compares as "".
int compareNoCase(const char* a, const char* b);

}  // namespace snd
