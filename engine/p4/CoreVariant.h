// What differs between the two builds of the engine core, behind one table.
//
// ux7_core and ux7_corep4 are made from the same sources; ux7_corep4 with
// the Pentium 4's code generation over every one of them (which is why both
// builds compile the whole engine). Everything else that differs is an entry
// of this table. Each library links exactly one instance of it, PlainCore.cpp
// or P4Core.cpp, chosen in engine/CMakeLists.txt; engine code asks
// ThisCoreVariant() and never tests which build it is in.
//
// A difference of behaviour becomes an entry here (a value, or a function
// that each instance gives its own way), its two sides go into the two
// instance files, and the code that differs calls the entry.
#pragma once

struct CoreVariant {
    // The library this build makes: "ux7_core" or "ux7_corep4".
    const char* library;
    // The camera natives SetOrtho2D, SetOrtho, SetFOV and SetViewportCrop
    // (render/camera/CameraNatives.cpp) run the camera update under the
    // handler in both builds; a failure that is no engine error reaches the
    // host as "unknown exception in " and the build's label for the native.
    struct CameraLabels {
        const char* ortho2D;
        const char* ortho;
        const char* fov;
        const char* viewportCrop;
    } camera;
};

// The table of the build this code is linked into.
const CoreVariant& ThisCoreVariant();
