// A positional object of the sound scene: position, velocity, front and top
// vectors, and a parent with children placed relative to it.
//
// The host gives world positions in double precision; each flush turns them
// into single-precision positions relative to the listener before anything
// else is computed. The scene never rotates into the listener's orientation
// (DirectSound does that from the listener's front and top).
#pragma once

#include "base/BaseObject.h"
#include "scene/Math3d.h"

#include <cstdint>

namespace snd {

// Creation flags of Object3d (other bits belong to the owner).
enum Object3dFlags : uint32_t {
    kObjPositional = 1,
    kObjVelocity = 2,
    kObjFront = 4,
    kObjTop = 8,
    kObjRelative = 0x100
};

// Set bits: which values were given.
enum Object3dSetBits : uint32_t {
    kSetPosition = 1,
    kSetVelocity = 2,
    kSetFront = 4,
    kSetTop = 8
};

class Object3d;

// The frame an oriented object hands to its children: the object and its
// axes and origin in listener-relative coordinates; out of range when the
// object's own position is.
struct Frame3d {
    const Object3d* object = nullptr;
    Matrix3f matrix;
    bool outOfRange = false;
};

class Object3d : public BaseObject {
public:
    // Records exist only for a positional object: its position and scene
    // record; a velocity record with flag 2 (six values when relative: own,
    // then world velocity) or three values for a relative object without 2;
    // an orientation record with flag 4 (front) or 8 (front and top), set to
    // (1, 0, 0) and (0, 0, 1). A top vector implies the velocity and front.
    explicit Object3d(uint32_t creationFlags);
    Object3d(const Object3d&) = delete;
    Object3d& operator=(const Object3d&) = delete;
    // Leaves its parent; its children become roots.
    ~Object3d() override;

    // Positions itself (relative to its parent's frame, or to the listener)
    // and then its children. 'frame' is the parent's frame or null.
    virtual void update(const Frame3d* frame);
    // Whether the object lies close to its parent (unused by the engine).
    virtual bool isNearParent() const;

    // Only for a positional object. A NaN leaves the position as it was
    // (false). A coordinate beyond the float range (an infinity too) is
    // taken, and the object is out of range until another is set.
    bool setPosition(double x, double y, double z);
    // Only with creation flag 2.
    void setVelocity(float x, float y, float z);
    // Only with an orientation record; stored unchanged, not normalised.
    void setFront(float x, float y, float z);
    // Only with creation flag 8.
    void setTop(float x, float y, float z);
    // Leaves the old parent's child list and becomes the new parent's first
    // child (or a root for null); nothing when it is the current parent.
    void setParent(Object3d* parent);

    uint32_t creationFlags() const { return creationFlags_; }
    uint32_t setBits() const { return setBits_; }
    // Position, velocity, front and top must be given again.
    void clearSetBits() { setBits_ = 0; }
    const double* worldPosition() const { return hasPosition_ ? position_ : nullptr; }
    // The own velocity (creation flag 2), or null.
    const float* velocity() const;
    // The world velocity of a relative object with a parent and flag 2 (the
    // second half of its record), else the velocity record itself, or null.
    const float* worldVelocity() const;
    // Front, then top when there is one; null without an orientation.
    const float* orientation() const { return orientationCount_ ? orientation_ : nullptr; }
    // Listener-relative position, or null for a non-positional object.
    const float* relativePosition() const { return hasPosition_ ? scene_ + 2 : nullptr; }

    // Of the listener-relative position, held (Math3d.h).
    float distanceSquared() const;
    float distance() const;
    float speed() const;
    // Cosine between the front and the direction from the listener to the
    // object (the parent's value for a relative object with a parent).
    float frontCosine() const;

    // Whether the last update found the position beyond the float range:
    // its own, the one relative to the listener, or its frame's. The
    // listener-relative position is then held at the largest float, as the
    // device takes it, and the sound object is silent (SoundObject.h).
    bool outOfRange() const { return outOfRange_; }

    Object3d* parent() const { return parent_; }
    Object3d* firstChild() const { return firstChild_; }
    Object3d* nextSibling() const { return nextSibling_; }

private:
    float* worldVelocityRecord();
    bool isRelativeChild() const { return (creationFlags_ & kObjRelative) && parent_; }

    uint32_t creationFlags_;
    uint32_t setBits_ = 0;
    bool hasPosition_ = false;
    double position_[3] = {0.0, 0.0, 0.0};
    bool farAway_ = false;     // the position given lies beyond the float range
    bool outOfRange_ = false;  // as the last update found it
    // Two words that stay 0, then the listener-relative x, y, z.
    float scene_[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t velocityCount_ = 0;
    float velocity_[6] = {};
    uint32_t orientationCount_ = 0;
    float orientation_[6] = {};
    Object3d* parent_ = nullptr;
    Object3d* firstChild_ = nullptr;
    Object3d* previousSibling_ = nullptr;
    Object3d* nextSibling_ = nullptr;
};

// The one listener of the process: positional with velocity and top (flags
// 11). Its own position stays at the origin; its world position, the origin
// of listener-relative coordinates, is held beside it.
Object3d& listener();
double* listenerWorldPosition();

}  // namespace snd
