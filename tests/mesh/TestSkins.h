// A stand-in for the mesh loader in the tests: the factory of ".msh" files
// makes a TestSkin, which reads only what hierarchy files need of a mesh, its
// collision block ("[CoCommon]" NBlocks 1 and block 0 into its one slot).
// A file named with "noload" fails to load.
#pragma once

#include "mesh/Skin.h"

class TestSkin : public Skin {
public:
    TestSkin();
    ~TestSkin() noexcept(false) override;
    bool Load() override;
};

namespace testskin {

// TestSkins alive now.
int Alive();

}  // namespace testskin
