// A preset (the host's SoundPreset): a pool of samples, SPL records,
// properties, six EAX values, a volume group, the controllers attached to
// every object's mixer, and the cache of the sound objects made from it.
#pragma once

#include "control/ControlList.h"
#include "source/CommonSource.h"
#include "source/SamplePool.h"
#include "source/Spl.h"
#include "stream/AudioStream.h"

#include <cstdint>

namespace snd {

class Mixer;
class SoundSource;
class VGroup;

// Property bits of a preset.
enum PresetProperty : uint32_t {
    kPropertyAggregate = 0x1000,
    kPropertyNoCompression = 0x2000,
    kPropertyNetPhone = 0x4000,
    kPropertySequential = 0x8000,
    kPropertySplLoudness = 0x10000
};

// Control flags of a preset beyond those of its lists: force control.
constexpr uint32_t kForceControl = 8;

// Makes a sound object of a preset; installed by the scene, which owns the
// sound object class.
using SoundObjectFactory = StreamBase* (*)(SoundSource& preset, uint32_t flags);

class SoundSource : public CommonSource {
public:
    explicit SoundSource(const char* name);
    // Deletes its SPL records, control list and pool. The objects made from
    // it are not touched.
    ~SoundSource() override;

    // The first object of the free list, or null.
    StreamBase* getFreeObject(uint32_t flags) override;
    // A new sound object of this preset (null until the scene installs its
    // factory).
    StreamBase* newObject(uint32_t flags) override;
    static void setObjectFactory(SoundObjectFactory factory);

    void setProperties(int32_t mode, uint32_t properties);
    void setEAX(const float (&values)[6]);
    void setVGroup(VGroup* group) { vgroup_ = group; }
    // Adds the sample's controller flags and appends it to the pool.
    void addSample(SourceInfo* sample);
    void setMutable(bool on) { mutable_ = on ? 1 : 0; }
    // A value above 0 sets the force-control flag.
    void forceControl(int32_t value);
    // Controllers of the control list for a new object's mixer; emitters get
    // the object's masks and this preset's pool.
    void attachControllers(Mixer* mixer, const SelectionMasks* masks);

    // Every preset that holds the group loses it (named or not).
    static void forgetVGroup(const VGroup* group);

    uint32_t properties() const { return properties_; }
    int32_t mode() const { return mode_; }
    SplList& splList() { return spl_; }
    const float* eax() const { return eax_; }
    VGroup* vgroup() const { return vgroup_; }
    CacheList& objects() { return objects_; }
    SamplePool& pool() { return pool_; }
    uint32_t controlFlags() const { return controlFlags_; }
    ControlList& controls() { return controls_; }
    bool isMutable() const { return mutable_ != 0; }

    // Aggregate tracking of the scene.
    float nearest = 0.0f;
    float inverseDistanceSum = 0.0f;
    uint8_t trackingStarted = 0;

private:
    uint32_t properties_ = 0;
    int32_t mode_ = 0;
    SplList spl_;
    float eax_[6] = {-1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    VGroup* vgroup_ = nullptr;
    CacheList objects_;
    SamplePool pool_;
    uint32_t controlFlags_ = 0;
    ControlList controls_;
    uint8_t mutable_ = 0;
    // Every preset of the process, newest first.
    SoundSource* previous_ = nullptr;
    SoundSource* next_ = nullptr;
};

}  // namespace snd
