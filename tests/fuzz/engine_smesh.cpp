// Skinned meshes: a skeleton, a boned skin and an animation made into a
// skinned object as SMesh.Load and SMesh.LoadAnimation do, then posed and
// asked what the host asks of one: slots of every mode mixed at several
// times, hook matrices, the collision queries, the anchor frames.
// The input is four parts cut at "\n====\n": the skeleton "s.ske", the skin
// "m.msh", the animation "a.ani" and the material "skin1.mat".
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "foundation/sys/EngineTime.h"
#include "mesh/skinned/SkinedObj.h"
#include "platform/Qmx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Ask(SkinedObj& object) {
    Matrix4f placement;
    placement.SetIdentity();
    // Slots start at 0 whatever the last input left on the clock.
    QMX_SetGameTime(0);
    for (int mode = 0; mode < 3; ++mode) object.AddAnimation(0, mode, 30 + 30 * mode);
    SkinAnimSlot slot;
    slot.animation.Assign(object.Animation(0));
    slot.tmSt = 5;
    slot.tmIn = 20;
    slot.tmOu = 60;
    slot.tmEn = 90;
    slot.weight = 0.5f;
    slot.block = 3;
    object.AddAnimationSlot(slot);
    const SkelAnimation& animation = *object.Animation(0);
    float sum = animation.fps;
    for (int i = 0; i < animation.anchorFrames.count; ++i) sum += animation.anchorFrames[i].position.x;
    (void)sum;
    for (int64_t now : {0, 7, 40, 99, 1000, 123457}) {
        QMX_SetGameTime(now);
        try {
            object.MixNow();
            object.PrepareSkinning();
            for (int h = 0; h < object.skin->HookCount() && h < 16; ++h) {
                Matrix4f m;
                object.HookMatrix(h, m);
            }
            object.CollisionPoint(placement, Vec3f{0, 0, 0.5f});
            object.CollisionLine(placement, Vec3f{-3, 0.1f, 0.5f}, Vec3f{3, 0.1f, 0.5f});
        } catch (const EngineError&) {
        }
    }
    while (object.SlotCount() > 0) object.DelAnimationSlot(object.SlotCount() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 4);
    fuzz::WriteFile("s.ske", parts[0]);
    fuzz::WriteFile("m.msh", parts[1]);
    fuzz::WriteFile("a.ani", parts[2]);
    fuzz::WriteFile("skin1.mat", parts[3]);
    SkinedObj* object = new SkinedObj;
    try {
        object->Load("s.ske", "m.msh");
        object->LoadAnimation("a.ani");
        Ask(*object);
    } catch (const EngineError&) {
    }
    object->Release();
    // Every named object of this input goes with the object: the next
    // input's files have the same names.
    fuzz::NoNamedObjectLeft("skinned object");
    return 0;
}
