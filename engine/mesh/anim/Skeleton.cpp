#include "mesh/anim/Skeleton.h"

namespace {

CppClassRec skeletonRec("Skeleton");

}  // namespace

CppClassRec* Skeleton::GetCppClassRec() { return &skeletonRec; }
