/*
 * Linking this in registers a factory for "msh" files that hands out TestSkins, and a shared
 * counter follows each one from constructor to destructor.
 */
#include "TestSkins.h"

#include "foundation/files/SectFile.h"

#include <cstring>

namespace {

int alive = 0;

CppClassRec skinLinkRec("SkinTL");

class TestSkinLink : public FObjLink {
public:
    TestSkinLink() : FObjLink(&skinLinkRec, "msh") {}
    FObj* Create(const char*) override { return new TestSkin; }
};

// Its constructor does the registering at static initialisation; skinLinkRec is defined above it
// so that it exists by then.
TestSkinLink testSkinLink;

}  // namespace

TestSkin::TestSkin() { ++alive; }

TestSkin::~TestSkin() noexcept(false) { --alive; }

bool TestSkin::Load() {
    if (std::strstr(Name(), "noload")) return false;
    try {
        SectFile file;
        file.Load(Name(), ';');
        collision.SetSize(1);
        const int common = file.FindSect("[CoCommon]");
        char value[64];
        // Without the section or the key the slot stays as sized and the load still succeeds.
        if (common >= 0 && file.FindElem(common, "NBlocks", value, sizeof value)) collision[0].LoadBlock(file, 0);
        return true;
    } catch (...) {
        return false;
    }
}

namespace testskin {

int Alive() { return alive; }

}  // namespace testskin
