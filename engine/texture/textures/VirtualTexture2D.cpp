/*
 * Lets the base texture class be created through a link; its own Apply does nothing.
 */
#include "texture/textures/VirtualTexture2D.h"

namespace {

// Stands above the link so that it is constructed before the link's constructor gets its address.
CppClassRec virtualTextureRec("TVirtualTexture2D");

// Creates empty objects; no file extension.
class TVirtualTexture2DLink : public FObjLink {
public:
    TVirtualTexture2DLink() : FObjLink(&virtualTextureRec, nullptr) {}
    FObj* Create(const char*) override { return new TVirtualTexture2D; }
};

TVirtualTexture2DLink virtualTextureLink;

}  // namespace

CppClassRec* TVirtualTexture2D::GetCppClassRec() { return &virtualTextureRec; }

void TVirtualTexture2D::Apply(const MaterialLayer*) {}
