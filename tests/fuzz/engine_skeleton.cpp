// Skeletons (".ske") and the animations read for them (".ani"). The input
// is the skeleton ("a/s.ske"), "\n====\n", the animation ("a/w.ani").
//
// The skeleton is read and asked for its bones; the animation is read for
// it as the named-object table reads one, and its channels are added at
// times across its length (and outside it).
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/anim/BoneChannels.h"
#include "mesh/anim/SkelAnimation.h"
#include "mesh/anim/Skeleton.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile("a/s.ske", parts[0]);
    fuzz::WriteFile("a/w.ani", parts[1]);
    auto* skeleton = dynamic_cast<Skeleton*>(FObj::Get("a/s.ske"));
    if (skeleton) {
        int sum = 0;
        for (int b = 0; b < skeleton->BoneCount(); ++b) {
            sum += skeleton->BoneParent(b) + skeleton->BoneIndex(skeleton->BoneName(b));
        }
        sum += skeleton->BoneIndex("Root");
        (void)sum;
        SkelAnimation::SetSkeletonForLoad(skeleton);
        FObj* object = FObj::Get("a/w.ani");
        SkelAnimation::SetSkeletonForLoad(nullptr);
        if (auto* animation = dynamic_cast<SkelAnimation*>(object)) {
            const int64_t last = animation->LastTime();
            for (int64_t time : {int64_t{-1}, int64_t{0}, last / 3, last / 2, last - 1, last, last + 1}) {
                for (float weight : {0.0f, 0.5f, 1.0f}) {
                    try {
                        animation->Sample(time, weight);
                    } catch (const EngineError&) {
                    }
                }
            }
            for (BoneChannelList& list : BoneChannelLists) list.Empty();
        }
        if (object) object->Release();
        skeleton->Release();
    }
    fuzz::NoNamedObjectLeft("skeleton");
    return 0;
}
