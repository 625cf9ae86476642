// The animation file reader of SkelAnimation.
#include "mesh/anim/SkelAnimation.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kMaxAnimatedBones = 250;

// The skeleton made current for the next animation load; no link held.
Skeleton* skeletonForLoad = nullptr;

// A line of "qx qy qz qw px py pz" as a key.
void ReadKey(SectFile& file, int section, int line, const char* label, BoneKey& key) {
    char value[256];
    file.GetElemByIdx(section, line, value, sizeof value);
    float v[7];
    SectValue_GetFloats(label, value, v, 7);
    key.rotation.Set(v[0], v[1], v[2], v[3]);
    key.position.SetXYZ(v[4], v[5], v[6]);
}

// The section must hold 'lines' lines: its last one is asked for first, so
// that a short section fails with the section file's own message before
// anything is sized by the count.
void RequireLines(SectFile& file, int section, int lines) {
    char value[256];
    file.GetElemByIdx(section, lines - 1, value, sizeof value);
}

}  // namespace

void SkelAnimation::SetSkeletonForLoad(Skeleton* skeleton) { skeletonForLoad = skeleton; }

bool SkelAnimation::Load() {
    try {
        skeleton.Reset();
        Skeleton* bones = skeletonForLoad;
        if (!bones) ErrGeneral("SkelAnim: missing call SetSkeletonForLoad()");
        skeleton.Assign(bones);
        skeletonForLoad = nullptr;
        Parse(Name(), bones);
        return true;
    } catch (...) {
        return false;
    }
}

void SkelAnimation::Parse(const char* fileName, Skeleton* bones) {
    channelCount = 0;
    channelBones.Clear();
    timelist.times.Clear();
    keys.Clear();
    anchorFrames.Clear();

    SectFile file;
    file.Load(fileName, ';');

    // Animated bones: the known ones in file order, each with its line.
    const int boneSection = file.GetSect("[AnimatedBones]");
    const int lines = file.NumLines(boneSection);
    if (lines <= 0) ErrInternal("No animated bones in %s", fileName);
    if (lines > kMaxAnimatedBones) ErrInternal("Too many animated bones in %s (max is %i)", fileName, kMaxAnimatedBones);
    Array<int32_t> known;
    Array<int32_t> knownLine;
    known.SetSize(lines);
    knownLine.SetSize(lines);
    int knownCount = 0;
    char value[256];
    for (int j = 0; j < lines; ++j) {
        file.GetElemByIdx(boneSection, j, value, sizeof value);
        const char* boneName = SectValue_GetString("abonnames", value);
        const int bone = bones->BoneIndex(boneName);
        if (bone < 0) {
            ErrWarning("SkelAnimation: unknown anim bone %s", boneName);
            continue;
        }
        known[knownCount] = bone;
        knownLine[knownCount] = j;
        ++knownCount;
    }
    if (knownCount == 0) ErrInternal("SkelAnimation: all bones are unknown");

    // No bone twice, and none after one of its descendants: each bone marks
    // itself and its ancestors.
    Array<uint8_t> marked;
    marked.SetSize(bones->BoneCount());
    for (int c = 0; c < knownCount; ++c) {
        const int bone = known[c];
        if (marked[bone]) ErrInternal("SkelAnimation: bone %s is out of order or used twice", bones->BoneName(bone));
        for (int up = bone; up >= 0; up = bones->BoneParent(up)) marked[up] = 1;
    }

    const int common = file.GetSect("[Common]");
    file.GetElem(common, "NumFrames", value, sizeof value);
    const int frames = SectValue_GetInt(value);
    if (frames < 1) ErrInternal("Bad # of frames in animation file %s", fileName);
    file.GetElem(common, "TimeIn", value, sizeof value);
    timeIn = SectValue_GetInt(value);
    file.GetElem(common, "TimeOut", value, sizeof value);
    timeOut = SectValue_GetInt(value);
    fps = 30.0f;
    if (file.FindElem(common, "FPS", value, sizeof value)) fps = SectValue_GetFloat(value);

    const int timeSection = file.GetSect("[Time]");
    RequireLines(file, timeSection, frames);
    timelist.times.SetSize(frames);
    for (int f = 0; f < frames; ++f) {
        file.GetElemByIdx(timeSection, f, value, sizeof value);
        timelist.times[f] = SectValue_GetInt(value);
    }
    timelist.Check();

    if (timeIn < 1 || timeOut < 1 || int64_t{timeIn} + timeOut >= LastTime())
        ErrGeneral("SkinAnim: time data are damaged");

    // Every key section is checked before the keys are sized.
    Array<int32_t> keySections;
    keySections.SetSize(knownCount);
    for (int c = 0; c < knownCount; ++c) {
        char sectionName[32];
        std::snprintf(sectionName, sizeof sectionName, "[AnimBone%i]", knownLine[c]);
        keySections[c] = file.GetSect(sectionName);
        RequireLines(file, keySections[c], frames);
    }
    if (int64_t{frames} * knownCount > INT32_MAX) ErrNoMemory("Array[%i]", INT32_MAX);
    keys.SetSize(frames * knownCount);
    channelBones.SetSize(knownCount);
    for (int c = 0; c < knownCount; ++c) {
        channelBones[c] = known[c];
        for (int f = 0; f < frames; ++f) ReadKey(file, keySections[c], f, "animbone", keys[f * knownCount + c]);
    }
    channelCount = knownCount;

    const int anchorSection = file.FindSect("[AnchorFrames]");
    if (anchorSection >= 0) {
        RequireLines(file, anchorSection, frames);
        anchorFrames.SetSize(frames);
        for (int f = 0; f < frames; ++f) ReadKey(file, anchorSection, f, "anchorframes", anchorFrames[f]);
    }
}
