// What the landscape's JVM suites share: the host class of its natives and
// the sample map's description file they load.
#pragma once

inline constexpr const char* kLandscape = "com/qorvex/ux7/engine/Landscape";
inline constexpr const char* kSample = "Sample/load.ini";
