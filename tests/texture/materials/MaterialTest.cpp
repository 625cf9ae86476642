// Material files as tables of cases: inheritance, defaults, clamps and every
// error text; visibility, animation and light parameters.
#include "foundation/sys/EngineTime.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/AnimatedTexture.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureState.h"

#include "TextureFixtures.h"

#include <string>

namespace {

using fixtures::Bytes;

// The text ends inside the ClassInfo section, so a key appended right after it, such as BasedOn,
// still belongs to that section; any other key needs its own section header first.
const char kHead[] = "[ClassInfo]\nClassName TMaterial\n";

// Gives each test the same two source textures and a short way to turn a material's text into a
// loaded TMaterial. Textures sit in d/ and materials in d/m/, so a texture is named ../t.tga from
// a material and a base material by its bare file name.
class Materials : public fixtures::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // A 2x2 picture with three bytes per pixel, so it has room for one smaller mip level of
        // 1x1; u.tga is a single pixel with four bytes.
        Put("d/t.tga", fixtures::TgaOf(2, 2, 3, fixtures::Ramp(4, 3, 40)));
        Put("d/u.tga", fixtures::TgaOf(1, 1, 4, {1, 2, 3, 4}));
    }
    // Writes d/m/<name> and loads it (its "../" names d/).
    TMaterial* Mat(const std::string& name, const std::string& body, std::string* printed = nullptr) {
        // Writing under a name used before replaces the file but not a material already loaded
        // from it. A test that reuses a name has to release the old material first or call ReLoad.
        Put("d/m/" + name, body);
        return GetAs<TMaterial>(("d/m/" + name).c_str(), printed);
    }
    // Gives null when the layer's texture is of another class, such as an animated list. The layer
    // itself must not be null.
    static TTexture2D* Tex(const MaterialLayer* layer) { return dynamic_cast<TTexture2D*>(layer->texture); }
};

TEST_F(Materials, AFileWithItsDefaults) {
    TMaterial* m = Mat("a.mat", std::string(kHead) +
                                    "[General]\ntfShouldSort 1\ntfDoubleSide 7\ntfDropShadow 0\n"
                                    "[LightParams]\nAmbient 0.5\nSpecular 0.25\n"
                                    "[Layer0]\nTextureName ../t.tga\ntfBlend 1\ntfMipMap 1\nVisibleDistanceFar 500\n");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->GetCppClassRec()->name, "TMaterial");
    // Any nonzero number sets a flag, so tfDoubleSide 7 counts as 1, while tfDropShadow 0 leaves
    // its bit clear.
    EXPECT_EQ(m->flags, tfShouldSort | tfDoubleSide);
    EXPECT_EQ(m->ambient, 0.5f);
    EXPECT_EQ(m->diffuse, 1.0f);
    EXPECT_EQ(m->specular, 0.25f);
    EXPECT_EQ(m->specularPow, 1.0f);
    EXPECT_EQ(m->shine, 0.0f);
    // The layer masks hold one bit per layer index: layer 0 alone gives 1. The enabled mask starts
    // with all bits set, whether or not a layer exists for them.
    EXPECT_EQ(m->presentLayers, 1u);
    EXPECT_EQ(m->visibleLayers, 1u);
    EXPECT_EQ(m->enabledLayers, 0xFFFFFFFFu);
    EXPECT_EQ(m->selectedLayer, nullptr);
    EXPECT_EQ(m->animFrame, -1);
    // "d/m/a.mat": byte sum 768, so 0, 0 and 4 eighths of 255 (by sevenths).
    EXPECT_EQ(m->idColor, 0xFF910000u);
    const MaterialLayer* layer = m->layers[0];
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m->layers[1], nullptr);
    // No key in the file asks for tfIdentityCoords; the loader adds it because the layer gives no
    // TextureCoordScale. The texture's own layerFlags, checked below, do not carry it.
    EXPECT_EQ(layer->texFlags, tfBlend | tfMipMap | tfIdentityCoords);
    EXPECT_EQ(layer->frame, 0.0f);
    EXPECT_EQ(layer->visibleDistanceNear, 0.0f);
    EXPECT_EQ(layer->visibleDistanceFar, 500.0f);
    EXPECT_EQ(layer->colorScale, 0xFFFFFFFFu);
    EXPECT_EQ(layer->subPictures, 0);
    // The texture was made with the layer's flags and holds one link per user.
    TTexture2D* t = Tex(layer);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->Name(), "d/t.tga");
    EXPECT_EQ(t->layerFlags, tfBlend | tfMipMap);
    EXPECT_EQ(t->TexImageFlags, kTexKindRGB | kTexImageMipMap);
    EXPECT_EQ(t->linkCount, 1);
}

TEST_F(Materials, ABaseGivesEverythingItHas) {
    TMaterial* base = Mat("base.mat", std::string(kHead) +
                                          "[General]\ntfGameTimer 1\n[LightParams]\nDiffuse 2\nShine 0.5\n"
                                          "[Layer0]\nTextureName ../t.tga\ntfBlend 1\ntfWrapX 1\nAlphaTestVal 0.5\n"
                                          "[Layer2]\nTextureName ../u.tga\nColorScale 1 0.5 0 0.25\n");
    ASSERT_NE(base, nullptr);
    TTexture2D* t = Tex(base->layers[0]);
    TMaterial* d = Mat("d.mat", std::string(kHead) + "BasedOn base.mat\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->flags, tfGameTimer);
    EXPECT_EQ(d->diffuse, 2.0f);
    EXPECT_EQ(d->shine, 0.5f);
    // Layers 0 and 2 come from the base, so the bits are 1 + 4 = 5; the gap at layer 1 is
    // inherited as a gap.
    EXPECT_EQ(d->presentLayers, 5u);
    EXPECT_EQ(d->layers[0]->texture, t);
    // The derived material has its own layer 0 that shares the base's texture, so the texture
    // counts one link for each of the two layers.
    EXPECT_EQ(t->linkCount, 2);
    EXPECT_EQ(d->layers[0]->texFlags, base->layers[0]->texFlags);
    // Each number is scaled to 255, rounded and packed with the first one in the lowest byte: 1
    // gives FF, 0.5 gives 80, 0 gives 00, and 0.25 gives 63.75, rounded to 40 hex in the top byte.
    EXPECT_EQ(d->layers[2]->colorScale, 0x400080FFu);
    // The colour is computed from the material's own path, so it is not among the inherited
    // values.
    EXPECT_NE(d->idColor, base->idColor);
    EXPECT_EQ(base->linkCount, 1) << "the base is held only while loading";

    // A section of the derived material changes only what it names.
    TMaterial* e = Mat("e.mat", std::string(kHead) + "BasedOn base.mat\n[General]\ntfGameTimer 0\ntfSortBias 1\n"
                                                     "[Layer0]\ntfBlend 0\n[Layer1]\nTextureName ../u.tga\n");
    ASSERT_NE(e, nullptr);
    // An explicit 0 clears a bit that came from the base; leaving the key out would have kept it.
    EXPECT_EQ(e->flags, tfSortBias);
    // Of the base's layer flags just tfBlend is switched off. Wrapping stays, and so does the
    // alpha test level 2 that the base got from AlphaTestVal 0.5.
    EXPECT_EQ(e->layers[0]->texFlags, tfWrapX | (2u << kTfAlphaTestLevelShift) | tfIdentityCoords);
    EXPECT_EQ(e->presentLayers, 7u);
    // The base has no layer 1, so this layer starts from the defaults and takes nothing from its
    // neighbours.
    EXPECT_EQ(e->layers[1]->texFlags, tfIdentityCoords);
}

TEST_F(Materials, ABaseThatIsNoMaterialIsIgnored) {
    const std::string layer = "[Layer0]\nTextureName ../t.tga\n";
    std::string printed;
    TMaterial* a = Mat("a.mat", std::string(kHead) + "BasedOn none.mat\n" + layer, &printed);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(printed.find("WARNING: object 'd/m/none.mat' of class 'TMaterial' not loaded"), std::string::npos);
    // Here the base names an object that exists but is of the wrong class. The material must load
    // as if it had no base.
    TMaterial* b = Mat("b.mat", std::string(kHead) + "BasedOn ../t.tga\n" + layer);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->presentLayers, 1u);
    // One link belongs to a's layer and one to b's. A count of 3 would mean that the link taken
    // while trying the texture as a base was not given back.
    EXPECT_EQ(Tex(b->layers[0])->linkCount, 2);
}

// A base that comes back to a material still loading is no loadable
// material: the loop is broken there and the material loads without a base.
TEST_F(Materials, MaterialsBasedOnEachOther) {
    // Only written, not loaded: y has to be loaded from within x's own load for the loop to arise.
    Put("d/m/y.mat", std::string(kHead) + "BasedOn x.mat\n[Layer0]\nTextureName ../t.tga\n");
    std::string printed;
    TMaterial* x = Mat("x.mat", std::string(kHead) + "BasedOn y.mat\n[Layer1]\nTextureName ../u.tga\n", &printed);
    // y's base x is still loading: y loads without it, and x on y.
    ASSERT_NE(x, nullptr);
    EXPECT_NE(printed.find("WARNING: object 'd/m/x.mat' refers to itself while it loads"), std::string::npos)
        << printed;
    // The refused loop has its own warning; the general one for an object that failed to load must
    // not appear, since both materials do load.
    EXPECT_EQ(printed.find("not loaded"), std::string::npos) << printed;
    EXPECT_EQ(x->presentLayers, 3u) << "y's layer 0 and its own layer 1";

    TMaterial* self = Mat("self.mat", std::string(kHead) + "BasedOn self.mat\n[LightParams]\nDiffuse 2\n", &printed);
    ASSERT_NE(self, nullptr) << printed;
    EXPECT_EQ(self->presentLayers, 0u);
    EXPECT_EQ(self->diffuse, 2.0f);
    EXPECT_EQ(self->ambient, 1.0f);
    // Reloaded, it finds itself cached and still takes no base.
    self->diffuse = 0.5f;
    // Values that differ from both the file and the defaults. If the material took itself as its
    // base, this 0.25 would survive the reload, because the file does not name Ambient.
    self->ambient = 0.25f;
    const int links = self->linkCount;
    // ReLoad reads the file once per frame number, so the counter has to move for the new read to
    // happen.
    ++RenderManager.frameCounter;
    EXPECT_TRUE(self->ReLoad());
    EXPECT_EQ(self->diffuse, 2.0f);
    EXPECT_EQ(self->ambient, 1.0f) << "the default, not its own last value";
    // Finding itself in the cache must not leave an extra link behind, or the material could never
    // be freed by its users.
    EXPECT_EQ(self->linkCount, links);
}

TEST_F(Materials, ErrorsOfTheFile) {
    struct Case {
        const char* body;
        const char* line;
    };
    const std::string layer = "[Layer0]\nTextureName ../t.tga\n";
    // Besides a wrong or missing head, the cases cover a layer section without a texture of its
    // own, a texture that cannot be loaded, and lists with three numbers where four are needed.
    // Each of these fails the whole material, not just the layer.
    const Case cases[] = {
        {"[ClassInfo]\nClassName TMaterials\n", "INTERNAL ERROR: Class name does not match to TMaterial\n"},
        {"[General]\n", "Can't find '[ClassInfo]' in file 'd/m/x.mat'"},
        {"[ClassInfo]\nBasedOn a.mat\n", "No element"},
        {"[ClassInfo]\nClassName TMaterial\n[Layer0]\ntfBlend 1\n", "INTERNAL ERROR: Texture required\n"},
        {"[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName ../t.tga\n[Layer2]\nFrame 0.5\n",
         "INTERNAL ERROR: Texture required\n"},
        {"[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName ../none.tga\n", "INTERNAL ERROR: Texture required\n"},
        {"[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName ../t.tga\nTextureCoordScale 1 2 3\n",
         "INTERNAL ERROR: TextureCoordScale read error in Section:[Layer0]\n"},
        {"[ClassInfo]\nClassName TMaterial\n[Layer1]\nTextureName ../t.tga\nColorScale 1 1 1\n",
         "INTERNAL ERROR: ColorScale read error in Section:[Layer1]\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(Mat("x.mat", c.body, &printed), nullptr) << c.body;
        EXPECT_NE(printed.find(c.line), std::string::npos) << c.body << "\n" << printed;
        EXPECT_NE(printed.find("WARNING: object 'd/m/x.mat' of class 'TMaterial' not loaded"), std::string::npos);
        // A load that breaks off in the middle of a layer must still leave this global at zero, so
        // that no flags carry over through it to the next load.
        EXPECT_EQ(PendingTexFlags, 0u);
    }
}

TEST_F(Materials, LayerValues) {
    // A layer body -> the fields it gives.
    struct Case {
        const char* keys;
        uint32_t alphaLevel;
        uint32_t colorScale;
        int subPictures, u, v;
        bool identity;
    };
    // TextureCoordScale holds two offsets, then two sizes. Sizes 0.25 and 0.5 give 1/0.25 = 4
    // pictures across and 1/0.5 = 2 down. A width of 0.6 does not fit twice, and the result is one
    // picture, 1 by 1, though the height would fit. Minus zero counts as zero, so it keeps the
    // identity flag. In the quoted ColorScale the 2 is clamped to FF and the fifth number is
    // ignored.
    const Case cases[] = {
        {"", 0, 0xFFFFFFFFu, 0, 1, 1, true},
        {"AlphaTestVal 0.3\n", 2, 0xFFFFFFFFu, 0, 1, 1, true},
        {"AlphaTestVal 0.29\n", 1, 0xFFFFFFFFu, 0, 1, 1, true},
        {"AlphaTestVal 0.95\n", 3, 0xFFFFFFFFu, 0, 1, 1, true},
        {"AlphaTestVal 0.04\n", 0, 0xFFFFFFFFu, 0, 1, 1, true},
        {"ColorScale 1 0.5 0 0.25\n", 0, 0x400080FFu, 0, 1, 1, true},
        {"ColorScale \"0.5\" \"1 \"0 2 9\n", 0, 0xFF00FF80u, 0, 1, 1, true},
        {"TextureCoordScale 0 0 0.25 0.5\nSubPictures 2\n", 0, 0xFFFFFFFFu, 2, 4, 2, false},
        {"TextureCoordScale 0 0 0.6 0.5\nSubPictures 2\n", 0, 0xFFFFFFFFu, 1, 1, 1, false},
        {"TextureCoordScale -0 0 1 1\nSubPictures 1\n", 0, 0xFFFFFFFFu, 1, 1, 1, true},
        {"TextureCoordScale 0.5 0 1 1\n", 0, 0xFFFFFFFFu, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        TMaterial* m = Mat("v.mat", std::string(kHead) + "[Layer0]\nTextureName ../t.tga\n" + c.keys);
        ASSERT_NE(m, nullptr) << c.keys;
        const MaterialLayer* l = m->layers[0];
        // The level is stored as a small number inside the flag word, so it is masked and shifted
        // down before comparing.
        EXPECT_EQ((l->texFlags & kTfAlphaTestLevelMask) >> kTfAlphaTestLevelShift, c.alphaLevel) << c.keys;
        EXPECT_EQ(l->colorScale, c.colorScale) << c.keys;
        EXPECT_EQ(l->subPictures, c.subPictures) << c.keys;
        EXPECT_EQ(l->subPicturesU, c.u) << c.keys;
        EXPECT_EQ(l->subPicturesV, c.v) << c.keys;
        EXPECT_EQ((l->texFlags & tfIdentityCoords) != 0, c.identity) << c.keys;
        // The cases share one file name. A material still cached under it would be found again
        // instead of the next case's text being read.
        m->Release();
        held.clear();
    }
}

TEST_F(Materials, ClampedNumbersArePrinted) {
    struct Case {
        const char* body;
        const char* line;
    };
    // The delta is the clamped value minus the given one: 128 - 200 = -72, and 0 - (-1) = 1. The
    // integer form prints neither the new value nor a delta.
    const Case cases[] = {
        {"[LightParams]\nSpecularPow 200\n",
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 200 -> 128 (delta = -72) to Range 0..128\n"},
        {"[LightParams]\nAmbient -1\n", "INTERNAL ERROR: Str2FloatClamp() - Clamped -1 -> 0 (delta = 1) to Range 0..2\n"},
        {"[Layer0]\nTextureName ../t.tga\nSubPictures 3\n", "INTERNAL ERROR: Str2IntClamp() - Clamped 3 to Range 0..2\n"},
        {"[Layer0]\nTextureName ../t.tga\nFrame 1.5\n",
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 1.5 -> 1 (delta = -0.5) to Range 0..1\n"},
        {"[Layer0]\nTextureName ../t.tga\nVisibleDistanceFar 2000000\n",
         "INTERNAL ERROR: Str2FloatClamp() - Clamped 2e+06 -> 1e+06 (delta = -1e+06) to Range 0..1e+06\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        TMaterial* m = Mat("c.mat", std::string(kHead) + c.body, &printed);
        // A number out of range is reported but does not fail the load, unlike a missing texture
        // or a short list.
        ASSERT_NE(m, nullptr) << c.body;
        // The whole output is compared, so a second message for the same value would fail the
        // case.
        EXPECT_EQ(printed, c.line);
        m->Release();
        held.clear();
    }
    TMaterial* m = Mat("c.mat", std::string(kHead) + "[LightParams]\nSpecularPow 200\n");
    EXPECT_EQ(m->specularPow, 128.0f);
}

TEST_F(Materials, ReLoadOncePerFrameKeepingTheEnabledLayers) {
    TMaterial* m = Mat("r.mat", std::string(kHead) + "[LightParams]\nAmbient 0.5\n[Layer0]\nTextureName ../t.tga\n");
    ASSERT_NE(m, nullptr);
    m->enabledLayers = 0xFFFFFFFEu;
    // The selection is a pointer to one of the layers, which a reload reads anew. It must come
    // back null, while the enabled bits, set by the program and not by the file, stay.
    m->selectedLayer = m->layers[0];
    Put("d/m/r.mat", std::string(kHead) + "[LightParams]\nAmbient 1.5\n[Layer0]\nTextureName ../u.tga\n");
    RenderManager.frameCounter = 5;
    EXPECT_TRUE(m->ReLoad());
    EXPECT_EQ(m->ambient, 1.5f);
    EXPECT_STREQ(m->layers[0]->texture->Name(), "d/u.tga");
    EXPECT_EQ(m->enabledLayers, 0xFFFFFFFEu);
    EXPECT_EQ(m->selectedLayer, nullptr);
    EXPECT_EQ(m->animStamp, 0);
    // Again in the same frame: not read.
    Put("d/m/r.mat", std::string(kHead) + "[LightParams]\nAmbient 0.25\n[Layer0]\nTextureName ../t.tga\n");
    // The call still reports success although it reads nothing, so a caller cannot tell from the
    // result whether the values are fresh.
    EXPECT_TRUE(m->ReLoad());
    EXPECT_EQ(m->ambient, 1.5f);
    RenderManager.frameCounter = 6;
    EXPECT_TRUE(m->ReLoad());
    EXPECT_EQ(m->ambient, 0.25f);
    // A failed reload keeps what was read before the failure.
    Put("d/m/r.mat", std::string(kHead) + "[LightParams]\nAmbient 2\n[Layer1]\ntfBlend 1\n");
    RenderManager.frameCounter = 7;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m->ReLoad());
    // The output is just the cause. The warning that an object was not loaded belongs to a first
    // load and does not follow a failed reload.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "INTERNAL ERROR: Texture required\n");
    EXPECT_EQ(m->ambient, 2.0f);
    // Ambient comes before the broken section and keeps its new value, but no layer is left: layer
    // 0 is gone from the file and layer 1 never got a texture.
    EXPECT_EQ(m->presentLayers, 0u);
}

TEST_F(Materials, ReLoadReadsTheBaseAgain) {
    Put("d/m/b.mat", std::string(kHead) + "[LightParams]\nShine 1\n[Layer0]\nTextureName ../t.tga\n");
    TMaterial* base = GetAs<TMaterial>("d/m/b.mat");
    TMaterial* m = Mat("d.mat", std::string(kHead) + "BasedOn b.mat\n");
    ASSERT_NE(m, nullptr);
    Put("d/m/b.mat", std::string(kHead) + "[LightParams]\nShine 2\n[Layer0]\nTextureName ../t.tga\n");
    RenderManager.frameCounter = 3;
    // Just the derived material is asked to reload, yet the base object changes too: the reload
    // goes down to the base first and then copies from it.
    EXPECT_TRUE(m->ReLoad());
    EXPECT_EQ(base->shine, 2.0f);
    EXPECT_EQ(m->shine, 2.0f);
    // A base that cannot be read again fails the reload.
    Put("d/m/b.mat", "[General]\n");
    RenderManager.frameCounter = 4;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m->ReLoad());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("INTERNAL ERROR: Can't reload BasedOn d/m/b.mat\n"), std::string::npos) << printed;
}

TEST_F(Materials, TheTextureCheckReloadsWhatTheLayerAsks) {
    TMaterial* plain = Mat("p.mat", std::string(kHead) + "[Layer0]\nTextureName ../t.tga\n");
    ASSERT_NE(plain, nullptr);
    TTexture2D* t = Tex(plain->layers[0]);
    // The texture is first loaded without mip levels, which sets up the conflict with the next
    // material that shares it.
    EXPECT_EQ(t->TexImageFlags, static_cast<uint32_t>(kTexKindRGB));
    std::string printed;
    TMaterial* mip = Mat("q.mat", std::string(kHead) + "[Layer0]\nTextureName ../t.tga\ntfMipMap 1\ntfTranspBorder 1\n",
                         &printed);
    ASSERT_NE(mip, nullptr);
    EXPECT_EQ(printed, "WARNING: ****( Unexpected txr reload (tfMipmap,tfTranspBorder): 'd/t.tga'\n");
    // The texture is reloaded in place. The first material's pointer stays valid, and it now sees
    // the mip levels as well.
    EXPECT_EQ(Tex(mip->layers[0]), t);
    EXPECT_EQ(t->TexImageFlags, kTexKindRGB | kTexImageMipMap | kTexImageTranspBorder);
    EXPECT_EQ(fixtures::LevelSize(t->glName, 1), "1x1");
    // Asked again: nothing to reload.
    Mat("q2.mat", std::string(kHead) + "[Layer0]\nTextureName ../t.tga\ntfMipMap 1\n", &printed);
    // The request is a subset of what the texture already has; the border flag that this layer
    // does not ask for is no reason to reload.
    EXPECT_EQ(printed, "");
}

TEST_F(Materials, VisibilityByDistance) {
    // Layers 0, 1 and 3 are present, so the full mask is 1 + 2 + 8 = 11. The distances are chosen
    // so that the radius decides for layers 0 and 1.
    TMaterial* m = Mat("v.mat", std::string(kHead) +
                                    "[Layer0]\nTextureName ../t.tga\nVisibleDistanceNear 105\nVisibleDistanceFar 200\n"
                                    "[Layer1]\nTextureName ../u.tga\nVisibleDistanceFar 89\n"
                                    "[Layer3]\nTextureName ../u.tga\n");
    ASSERT_NE(m, nullptr);
    // 100 + 10 >= 105; 100 - 10 > 89.
    EXPECT_EQ(m->VisibleLayers(100.0f, 10.0f, true), 9u);
    EXPECT_EQ(m->visibleLayers, 11u) << "a query does not keep its mask";
    // The last argument marks a pure query: it leaves the texture's use mark alone, whereas the
    // same call with false sets the mark and stores the mask.
    EXPECT_EQ(m->layers[0]->texture->usedThisFrame, 0);
    EXPECT_EQ(m->VisibleLayers(100.0f, 10.0f, false), 9u);
    EXPECT_EQ(m->visibleLayers, 9u);
    EXPECT_EQ(m->layers[0]->texture->usedThisFrame, 1);
    // At 50 layer 0 is still too near and layer 1 is inside its limit of 89, which leaves 2 + 8 =
    // 10.
    EXPECT_EQ(m->VisibleLayers(50.0f, 0.0f, false), 10u);
    EXPECT_EQ(m->PreRender(50.0f, 0.0f), 1);
    EXPECT_EQ(m->PreRender(5000.0f, 0.0f), 1);
    // Layer 3 names no far distance but is still limited: it shows at 5000 and is gone at 20000.
    EXPECT_EQ(m->PreRender(20000.0f, 0.0f), 0);
    m->enabledLayers = 0xFFFFFFF7u;
    // At 5000 layer 3 was the last one visible, so disabling its bit leaves nothing to draw.
    EXPECT_EQ(m->PreRender(5000.0f, 0.0f), 0);
    EXPECT_EQ(m->PreRenderAll(), 1);
    // PreRenderAll ignores distance but respects the enabled bits: 11 without 8 is 3.
    EXPECT_EQ(m->visibleLayers, 3u);
    m->flags |= tfShouldSort;
    // The result is more than yes or no: a sorting material with something to draw returns 2
    // instead of 1.
    EXPECT_EQ(m->PreRenderAll(), 2);
}

TEST_F(Materials, LightParameters) {
    TMaterial* m = Mat("l.mat", std::string(kHead) +
                                    "[LightParams]\nAmbient 0.5\nDiffuse 1.5\nSpecular 0.75\nSpecularPow 12.9\nShine 1\n");
    ASSERT_NE(m, nullptr);
    MaterialLightParams p{};
    m->GetLightParams(&p);
    EXPECT_EQ(p.ambient, 0.5f);
    EXPECT_EQ(p.diffuse, 1.5f);
    EXPECT_EQ(p.shine, 1.0f);
    EXPECT_EQ(p.specular, 0.75f);
    // The power is handed over as a whole number and the fraction is cut off, not rounded: 12.9
    // gives 12.
    EXPECT_EQ(p.specularPow, 12);
    // Hardware shaders halve ambient, diffuse and shine, unless the material sorts.
    RenderManager.sliderHardwareShaders->current = 1;
    m->GetLightParams(&p);
    EXPECT_EQ(p.ambient, 0.25f);
    EXPECT_EQ(p.diffuse, 0.75f);
    EXPECT_EQ(p.shine, 0.5f);
    EXPECT_EQ(p.specular, 0.75f);
    m->flags |= tfShouldSort;
    m->GetLightParams(&p);
    EXPECT_EQ(p.ambient, 0.5f);
    RenderManager.sliderHardwareShaders->current = 0;
    // The neutral setting overrides the material: its own numbers, and the sort flag set above, no
    // longer matter.
    RenderManager.neutralMaterialLight = 1;
    m->GetLightParams(&p);
    // Reset before the checks, because RenderManager is shared and the setting would otherwise
    // reach later calls.
    RenderManager.neutralMaterialLight = 0;
    EXPECT_EQ(p.ambient, 0.0f);
    EXPECT_EQ(p.diffuse, 0.0f);
    EXPECT_EQ(p.shine, 1.0f);
    EXPECT_EQ(p.specular, 0.0f);
    EXPECT_EQ(p.specularPow, 1);
    // A null target is accepted; the call just has to return.
    m->GetLightParams(nullptr);
}

TEST_F(Materials, ACloneIsUnlistedAndOwnsItsLayers) {
    TMaterial* m = Mat("c.mat", std::string(kHead) + "[General]\ntfDropShadow 1\n[Layer0]\nTextureName ../t.tga\n");
    ASSERT_NE(m, nullptr);
    m->linkLock = 1;
    m->selectedLayer = m->layers[0];
    auto* c = dynamic_cast<TMaterial*>(m->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->Name(), "d/m/c.mat");
    EXPECT_EQ(c->nameHash, 0);
    // Both objects carry the same name, but a lookup finds the original, since the clone is not in
    // the list.
    EXPECT_EQ(FObj::Get("d/m/c.mat"), m);
    // Gives back the link that the lookup above has just taken; m itself lives on and is used
    // below.
    m->Release();
    EXPECT_EQ(c->flags, tfDropShadow);
    EXPECT_EQ(c->linkLock, 1);
    EXPECT_EQ(c->selectedLayer, nullptr);
    ASSERT_NE(c->layers[0], nullptr);
    // The layer objects are separate, so changing one material's layer leaves the other alone,
    // while the texture is shared and counts a link for each.
    EXPECT_NE(c->layers[0], m->layers[0]);
    EXPECT_EQ(c->layers[0]->texture, m->layers[0]->texture);
    EXPECT_EQ(m->layers[0]->texture->linkCount, 2);
    c->Release();
    // Releasing the clone frees its layers, and with them their link to the texture.
    EXPECT_EQ(m->layers[0]->texture->linkCount, 1);
}

TEST_F(Materials, AlphaTestLevels) {
    // Value -> level; the midpoints 0.05, 0.3 and 0.7 belong to the upper level.
    const struct {
        float value;
        uint32_t level;
    } cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.049f, 0}, {0.05f, 1}, {0.1f, 1},  {0.29f, 1}, {0.3f, 2},
                 {0.5f, 2},  {0.69f, 2}, {0.7f, 3},  {0.9f, 3},  {0.95f, 3}, {2.0f, 3}};
    for (const auto& c : cases) {
        // All level bits start set, together with one bit at each end of the word. The result
        // shows that the old level is cleared before the new one is written and that the bits
        // outside the mask survive.
        uint32_t word = 0x80000001u | kTfAlphaTestLevelMask;
        SetAlphaTestLevel(c.value, &word);
        EXPECT_EQ(word, 0x80000001u | (c.level << kTfAlphaTestLevelShift)) << c.value;
    }
}

TEST_F(Materials, AnimationFollowsTheClocks) {
    Put("d/f0.tga", fixtures::TgaOf(1, 1, 3, {1, 1, 1}));
    Put("d/f1.tga", fixtures::TgaOf(1, 1, 3, {2, 2, 2}));
    Put("d/a.txl", "[ClassInfo]\nClassName TAnimatedTextureList\n[General]\nnFrames 2\nTime 2\nLoop 1\n"
                 "[Images]\nf0.tga\nf1.tga\n");
    QMX_SetGameTime(10000);
    TMaterial* m = Mat("a.mat", std::string(kHead) + "[Layer0]\nTextureName ../a.txl\n[Layer1]\nTextureName ../t.tga\n");
    ASSERT_NE(m, nullptr);
    // The stamp is set to the present game time, so the first update sees no time passed.
    m->animStamp = 10000;
    RenderManager.frameCounter = 1;
    EXPECT_EQ(m->PreRender(0.0f, 1.0f), 1);
    EXPECT_EQ(m->layers[0]->frame, 0.0f) << "no game time passed";
    // The clock moves but the frame number does not, so the next call leaves the animation alone.
    // The 500 ms are not lost: they are counted in the following frame.
    QMX_AdvanceGameTime(500);
    EXPECT_EQ(m->PreRender(0.0f, 1.0f), 1);
    EXPECT_EQ(m->layers[0]->frame, 0.0f) << "once per frame";
    RenderManager.frameCounter = 2;
    EXPECT_EQ(m->PreRender(0.0f, 1.0f), 1);
    // The position is a fraction of the list's running time: 500 ms of 2 seconds is 0.25.
    EXPECT_FLOAT_EQ(m->layers[0]->frame, 0.25f);
    EXPECT_EQ(m->layers[0]->texture->usedThisFrame, 0) << "cleared once advanced";
    // An ordinary texture keeps its use mark; just the animated list has it cleared when it
    // advances.
    EXPECT_EQ(m->layers[1]->texture->usedThisFrame, 1);
    EXPECT_EQ(m->layers[1]->frame, 0.0f);

    // A disabled layer does not advance.
    m->enabledLayers = 2;
    QMX_AdvanceGameTime(1000);
    RenderManager.frameCounter = 3;
    EXPECT_EQ(m->UpdateAnimation(), 1);
    EXPECT_FLOAT_EQ(m->layers[0]->frame, 0.25f);

    // tfGameTimer: the real time stamped at the frame's start.
    m->enabledLayers = 1;
    m->flags |= tfGameTimer;
    QMX_FreezeRealTime(1, 50000);
    StampFrameRealTime();
    // One second before the frozen time of 50000: 1000 ms of 2 seconds adds 0.5 to the 0.25
    // already reached.
    m->animStamp = 49000;
    EXPECT_EQ(m->UpdateAnimation(), 1);
    EXPECT_FLOAT_EQ(m->layers[0]->frame, 0.75f);
    // The stamped real time has not moved since the call before, so there is nothing to advance.
    EXPECT_EQ(m->UpdateAnimation(), 0);
    // Lets the real clock run again, since the freeze is not tied to this material and would
    // outlast the test.
    QMX_FreezeRealTime(0, 0);
}

TEST_F(Materials, GreyScaleLoadingReloadsStaleTextures) {
    Put("d/f0.tga", fixtures::TgaOf(1, 1, 3, {255, 0, 0}));
    Put("d/f1.tga", fixtures::TgaOf(1, 1, 3, {0, 255, 0}));
    Put("d/a.txl", "[ClassInfo]\nClassName TAnimatedTextureList\n[General]\nnFrames 2\nTime 1\nLoop 0\n"
                 "[Images]\nf0.tga\nf1.tga\n");
    TMaterial* m = Mat("g.mat", std::string(kHead) + "[Layer0]\nTextureName ../t.tga\n[Layer1]\nTextureName ../a.txl\n");
    ASSERT_NE(m, nullptr);
    // Set after loading, so the textures already in memory are in colour and no longer match the
    // option.
    TexUploadOptions |= kUploadGrey;
    m->animStamp = -1;
    EXPECT_EQ(m->UpdateAnimation(), 1);
    TTexture2D* t = Tex(m->layers[0]);
    EXPECT_TRUE(t->TexImageFlags & kTexImageGrey);
    auto* list = dynamic_cast<TAnimatedTextureList*>(m->layers[1]->texture);
    ASSERT_NE(list, nullptr);
    // Full red and full green come out as different greys, 75 and 149, so the channels are
    // weighted; a plain average would give 85 for both. Both frames are checked, because the whole
    // list has to be reloaded and not just the frame being shown.
    EXPECT_EQ(fixtures::ReadLevel(list->frames[0]->glName, 0, GL_RGB), (Bytes{75, 75, 75}));
    EXPECT_EQ(fixtures::ReadLevel(list->frames[1]->glName, 0, GL_RGB), (Bytes{149, 149, 149}));
}

}  // namespace
