/*
 * Keeps scene objects in a tree and works out where each lies from the listener and how fast it
 * moves in the world. Creation flags fix which values an object holds, and setters for the others
 * do nothing. The setters only record what they are given; update() then walks from parent to
 * child, placing relative children in the frame handed down to them. The distance queries read the
 * positions update() left, so they lag behind the setters until it runs.
 */
#include "scene/Object3d.h"

#include "base/HeldFloats.h"

#include <cmath>

namespace snd {

namespace {

Object3d theListener(kObjPositional | kObjVelocity | kObjTop);
double theListenerPosition[3] = {0.0, 0.0, 0.0};

bool fitsFloat(double v) { return std::fabs(v) <= FLT_MAX; }

}  // namespace

Object3d& listener() { return theListener; }
double* listenerWorldPosition() { return theListenerPosition; }

// Top implies room for a velocity and a front. Six velocity slots hold the object's own and then
// its world velocity; a relative object without the velocity flag or a top gets three, filled from
// its carrier.
Object3d::Object3d(uint32_t creationFlags) : creationFlags_(creationFlags) {
    uint32_t f = creationFlags;
    if (!(f & kObjPositional)) return;
    hasPosition_ = true;
    uint32_t g = f;
    if (f & kObjTop) g |= kObjVelocity | kObjFront;
    if (g & kObjVelocity) velocityCount_ = (f & kObjRelative) ? 6 : 3;
    else if (f & kObjRelative) velocityCount_ = 3;
    if (g & kObjFront) {
        orientationCount_ = (f & kObjTop) ? 6 : 3;
        // Must come after orientationCount_ is set, which setFront and setTop test. The defaults
        // also mark front and top as set.
        setFront(1.0f, 0.0f, 0.0f);
        if (f & kObjTop) setTop(0.0f, 0.0f, 1.0f);
    }
}

// Children are detached, not destroyed; each call moves firstChild_ on to the next, which ends the
// loop.
Object3d::~Object3d() {
    setParent(nullptr);
    while (firstChild_) firstChild_->setParent(nullptr);
}

bool Object3d::setPosition(double x, double y, double z) {
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return false;
    if (!hasPosition_) return true;
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    // An infinite or too large coordinate is kept but flagged, such as 1e39 against a largest
    // float of about 3.4e38.
    farAway_ = !(fitsFloat(x) && fitsFloat(y) && fitsFloat(z));
    setBits_ |= kSetPosition;
    return true;
}

void Object3d::setVelocity(float x, float y, float z) {
    if (!(creationFlags_ & kObjVelocity) || velocityCount_ == 0) return;
    velocity_[0] = x;
    velocity_[1] = y;
    velocity_[2] = z;
    setBits_ |= kSetVelocity;
}

void Object3d::setFront(float x, float y, float z) {
    if (!orientationCount_) return;
    orientation_[0] = x;
    orientation_[1] = y;
    orientation_[2] = z;
    setBits_ |= kSetFront;
}

void Object3d::setTop(float x, float y, float z) {
    if (!(creationFlags_ & kObjTop) || orientationCount_ < 6) return;
    orientation_[3] = x;
    orientation_[4] = y;
    orientation_[5] = z;
    setBits_ |= kSetTop;
}

// A new child goes to the head of the parent's list. The tree must stay free of loops, as update()
// recurses through it.
void Object3d::setParent(Object3d* parent) {
    if (parent == parent_) return;
    if (parent_) {
        if (previousSibling_) previousSibling_->nextSibling_ = nextSibling_;
        else parent_->firstChild_ = nextSibling_;
        if (nextSibling_) nextSibling_->previousSibling_ = previousSibling_;
    }
    previousSibling_ = nextSibling_ = nullptr;
    parent_ = parent;
    if (parent) {
        nextSibling_ = parent->firstChild_;
        if (nextSibling_) nextSibling_->previousSibling_ = this;
        parent->firstChild_ = this;
    }
}

const float* Object3d::velocity() const {
    return (creationFlags_ & kObjVelocity) && velocityCount_ ? velocity_ : nullptr;
}

const float* Object3d::worldVelocity() const {
    if (!velocityCount_) return nullptr;
    // The world velocity has its own half, so velocity_ stays as set and the carrier's is not
    // added again at each update: 5 carried at 10 gives 15 every time.
    if (isRelativeChild() && (creationFlags_ & kObjVelocity) && velocityCount_ == 6) return velocity_ + 3;
    return velocity_;
}

float* Object3d::worldVelocityRecord() { return const_cast<float*>(worldVelocity()); }

void Object3d::update(const Frame3d* frame) {
    if (hasPosition_) {
        float* relative = scene_ + 2;
        if (isRelativeChild()) {
            outOfRange_ = farAway_ || (frame && frame->outOfRange);
            Point3f local(heldFloat(position_[0]), heldFloat(position_[1]), heldFloat(position_[2]));
            if (frame) local = frame->matrix.transformPoint(local);
            relative[0] = local.x;
            relative[1] = local.y;
            relative[2] = local.z;
            // World velocity: its own plus the frame object's, or a copy of
            // the frame object's for an object without a velocity of its own.
            if (float* world = worldVelocityRecord()) {
                const float* carrier = frame && frame->object ? frame->object->worldVelocity() : nullptr;
                bool own = (creationFlags_ & kObjVelocity) != 0;
                for (int i = 0; i < 3; ++i)
                    world[i] = heldSum(own ? velocity_[i] : 0.0f, carrier ? carrier[i] : 0.0f);
            }
        } else {
            const double* origin = listenerWorldPosition();
            // Subtracted in double before narrowing: 10000000.3 with the listener at 10000000.0
            // gives 0.3, which floats, spaced 1 apart there, would lose.
            const double offset[3] = {position_[0] - origin[0], position_[1] - origin[1], position_[2] - origin[2]};
            outOfRange_ = farAway_ || !(fitsFloat(offset[0]) && fitsFloat(offset[1]) && fitsFloat(offset[2]));
            for (int i = 0; i < 3; ++i) relative[i] = heldFloat(offset[i]);
        }
    }

    if (!firstChild_) return;
    // Only a positioned object with a front and a top makes a frame; others hand down the one they
    // got. With front (1, 0, 0), top (0, 0, 1) and origin (10, 0, 0), a relative child at (0, 2,
    // 0) lands at (10, 2, 0).
    if ((creationFlags_ & kObjTop) && orientationCount_ == 6 && hasPosition_) {
        Frame3d own;
        own.object = this;
        own.outOfRange = outOfRange_;
        Tuple3f front(orientation_[0], orientation_[1], orientation_[2]);
        Tuple3f top(orientation_[3], orientation_[4], orientation_[5]);
        if (frame && isRelativeChild()) {
            // Axes given in the parent's frame turn with it; the origin is
            // already placed.
            front = frame->matrix.transformVector(front);
            top = frame->matrix.transformVector(top);
        }
        // The origin is this object's offset from the listener, so relative children come out
        // measured from the listener too.
        own.matrix.setFrame(front, top, Tuple3f(scene_[2], scene_[3], scene_[4]));
        for (Object3d* child = firstChild_; child; child = child->nextSibling_) child->update(&own);
    } else {
        for (Object3d* child = firstChild_; child; child = child->nextSibling_) child->update(frame);
    }
}

bool Object3d::isNearParent() const {
    if (!parent_) return false;
    if (!hasPosition_) return true;
    const float* mine = relativePosition();
    const float* theirs = parent_->relativePosition();
    if (!theirs) return true;
    float dx = mine[0] - theirs[0], dy = mine[1] - theirs[1], dz = mine[2] - theirs[2];
    // Compared in squares: for an object 10 from the listener the limit is 0.1 x 100 = 10, so near
    // means within about 3.2 of the parent.
    return dx * dx + dy * dy + dz * dz < 0.1f * distanceSquared();
}

float Object3d::distanceSquared() const {
    const float* p = relativePosition();
    return p ? heldDot(p, p) : 0.0f;
}

float Object3d::distance() const {
    const float* p = relativePosition();
    return p ? heldLength(p) : 0.0f;
}

float Object3d::speed() const {
    const float* v = worldVelocity();
    return v ? heldLength(v) : 0.0f;
}

float Object3d::frontCosine() const {
    // A relative child takes its parent's answer, whatever its own orientation.
    if (isRelativeChild()) return parent_->frontCosine();
    if (!orientationCount_) return 0.0f;
    const float* p = relativePosition();
    Tuple3f direction;
    if (p) {
        const float length = heldLength(p);
        // At the listener's own place the direction stays (0, 0, 0) and the result is 0. Elsewhere
        // it points from the listener to the object, so with a unit front 1 means facing straight
        // away.
        if (length > 0.0f) direction = Tuple3f(p[0] / length, p[1] / length, p[2] / length);
    }
    return direction.dot(Tuple3f(orientation_[0], orientation_[1], orientation_[2]));
}

}  // namespace snd
