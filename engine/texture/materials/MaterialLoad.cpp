// TMaterial's loader: the ".mat" section file, its base material and the
// textures of its layers.
#include "foundation/host/ErrorReport.h"
#include "texture/materials/Material.h"
#include "texture/params/ParamTokens.h"
#include "texture/params/SectReader.h"
#include "texture/params/ValueClamp.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FlagName {
    const char* key;
    uint32_t bit;
};

// In the order the loader reads them.
const FlagName kMaterialFlags[] = {
    {"tfDoubleSide", tfDoubleSide}, {"tfShouldSort", tfShouldSort}, {"tfDropShadow", tfDropShadow},
    {"tfGameTimer", tfGameTimer},   {"tfDepthOffset", tfDepthOffset}, {"tfSortBias", tfSortBias},
    {"tfMotionBlur", tfMotionBlur}, {"tfSpriteLight", tfSpriteLight},
};

const FlagName kLayerFlags[] = {
    {"tfWrapX", tfWrapX},
    {"tfWrapY", tfWrapY},
    {"tfMinLinear", tfMinLinear},
    {"tfMagLinear", tfMagLinear},
    {"tfBlend", tfBlend},
    {"tfBlendAdd", tfBlendAdd},
    {"tfTestA", tfTestA},
    {"tfTestA_CmpLE", tfTestA_CmpLE},
    {"tfTranspBorder", tfTranspBorder},
    {"tfSpecularMap", tfSpecularMap},
    {"tfTestZ", tfTestZ},
    {"tfTestZEqual", tfTestZEqual},
    {"tfNoWriteZ", tfNoWriteZ},
    {"tfModulate", tfModulate},
    {"tfMipMap", tfMipMap},
    {"tfNoTexture", tfNoTexture},
    {"tfNoDegradation", tfNoDegradation},
    {"tfNoCompress16Bit", tfNoCompress16Bit},
    {"tfNoCompressARB", tfNoCompressARB},
    {"tfCompressMajorAlpha", tfCompressMajorAlpha},
    {"tfAnimatePalette", tfAnimatePalette},
};

// What a layer asks of its texture's load, in the order of the warning.
struct TextureCheck {
    // The layer's word and the texture's image word have their own bits, so each request is a
    // pair: layerBit is tested in texFlags, imageBit in TexImageFlags.
    uint32_t layerBit;
    uint32_t imageBit;
    const char* name;
};
const TextureCheck kTextureChecks[] = {
    {tfMipMap, kTexImageMipMap, "Mipmap"},
    {tfNoDegradation, kTexImageNoDegradation, "NoDegradation"},
    {tfNoCompress16Bit, kTexImageNoCompress16Bit, "NoCompress16Bit"},
    {tfNoCompressARB, kTexImageNoCompressARB, "NoCompressARB"},
    {tfCompressMajorAlpha, kTexImageCompressMajorAlpha, "CompressMajorAlpha"},
    {tfTranspBorder, kTexImageTranspBorder, "TranspBorder"},
};

// Each present key sets its bit (atoi >= 1) or clears it.
void ReadFlags(SectReader& file, const FlagName* names, size_t count, uint32_t* word) {
    // An absent key leaves its bit alone, so flags copied from a base material survive unless the
    // file names them.
    for (size_t i = 0; i < count; ++i) {
        const char* value = file.Find(names[i].key);
        if (!value) continue;
        // Text that does not start with a number reads as 0, so a value such as "yes" clears the
        // bit.
        if (std::atoi(value) >= 1) {
            *word |= names[i].bit;
        } else {
            *word &= ~names[i].bit;
        }
    }
}

// The colour of a material's name: three 3-bit sums of its bytes (signed).
uint32_t IdColorOf(const char* name) {
    // Each 3-bit part is stretched from 0..7 to 0..255. A name "A" sums to 65: c0 is 1 * 255 / 7 =
    // 36, c1 is (8 % 8) = 0, c2 is 36, and the word becomes 0xFF240024 with the top byte full.
    int32_t sum = 0;
    for (const char* c = name; c && *c; ++c) sum += static_cast<signed char>(*c);
    const int32_t c0 = (sum % 8) * 255 / 7;
    const int32_t c1 = ((sum / 8) % 8) * 255 / 7;
    const int32_t c2 = ((sum / 64) % 8) * 255 / 7;
    uint32_t word = static_cast<uint32_t>(c2) | 0xFFFFFF00u;
    word = (word << 8) | static_cast<uint32_t>(c1);
    return (word << 8) | static_cast<uint32_t>(c0);
}

// The base material of a "BasedOn" value (one link), or null when it names
// no loadable material. A base that comes back to a material still loading
// (itself, or two based on each other) is no loadable material: FObj::Get
// answers null for it, and the material loads without a base. A material
// never bases itself on reload either (the cache hands it back then).
TMaterial* BaseMaterial(const TMaterial* self, const char* ownName, const char* value) {
    FObj* object = FObj::GetRelative(ownName, value);
    TMaterial* base = dynamic_cast<TMaterial*>(object);
    if (base == self) base = nullptr;
    // An object of another class, or the material itself, gives its link back here, so only a
    // non-null result leaves a link for the caller to release.
    if (!base && object) object->Release();
    return base;
}

// A layer texture's load against the layer's request: a texture loaded
// without what the layer asks is warned about and read again with it.
void CheckTexture(const MaterialLayer& layer) {
    // The layer must already have its texture; ReadLayerSection raises before this call when it
    // has none.
    TVirtualTexture2D* texture = layer.texture;
    std::string missing;
    uint32_t missingBits = 0;
    // All missing requests are gathered first, so one reload serves them together: without mipmaps
    // and ARB exemption the text is "tfMipmap,tfNoCompressARB".
    for (const TextureCheck& check : kTextureChecks) {
        if ((layer.texFlags & check.layerBit) && !(texture->TexImageFlags & check.imageBit)) {
            missing += missing.empty() ? "tf" : ",tf";
            missing += check.name;
            missingBits |= check.imageBit;
        }
    }
    if (missing.empty()) return;
    ErrWarning("****( Unexpected txr reload (%s): '%s'", missing.c_str(), texture->Name() ? texture->Name() : "");
    // A plain texture reloads with the load bits of its image word: asking
    // for the missing ones makes the reload give what the layer wants.
    if (auto* plain = dynamic_cast<TTexture2D*>(texture)) plain->TexImageFlags |= missingBits;
    texture->ReLoad();
}

void ReadLayerSection(SectReader& file, const char* ownName, const char* sectionName, MaterialLayer& layer) {
    ReadFlags(file, kLayerFlags, sizeof kLayerFlags / sizeof kLayerFlags[0], &layer.texFlags);
    // Set before the texture lookup below, while the layer's own flags are complete; LoadFile puts
    // it back to 0 on success and failure alike.
    PendingTexFlags = layer.texFlags;

    if (const char* textureName = file.Find("TextureName")) {
        // A texture copied from the base is dropped before the lookup, so a TextureName that
        // yields no texture raises below instead of quietly keeping the inherited one.
        layer.SetTexture(nullptr);
        FObj* object = FObj::GetRelative(ownName, textureName);
        auto* texture = dynamic_cast<TVirtualTexture2D*>(object);
        layer.SetTexture(texture);
        // SetTexture took its own link, so the lookup's link is returned and the layer holds
        // exactly one. An object that is not a texture is released here too.
        if (object) object->Release();
    }
    // A section without TextureName gets past this only when the base layer supplied a texture.
    if (!layer.texture) ErrRaise(kLevelInternal, "Texture required");
    CheckTexture(layer);

    if (const char* value = file.Find("TextureCoordScale")) {
        float s[4];
        // The four numbers are separated by white space; fewer than four readable ones fail the
        // whole material.
        if (std::sscanf(value, "%f%f%f%f", &s[0], &s[1], &s[2], &s[3]) < 4) {
            ErrRaise(kLevelInternal, "TextureCoordScale read error in Section:%s", sectionName);
        }
        for (int i = 0; i < 4; ++i) layer.texCoordScale[i] = s[i];
    }
    if (const char* value = file.Find("SubPictures")) {
        // Read after TextureCoordScale because mode 2 derives its grid from the scale: 0.25 by 0.5
        // gives 4 by 2 pictures, and 0.3 gives 3 (3.33 + 0.5, cut). The sign is ignored, so a
        // mirrored scale counts the same.
        layer.subPictures = Str2IntClamp(value, 0, 2, 0);
        layer.subPicturesU = layer.subPicturesV = 1;
        if (layer.subPictures == 2) {
            const float su = std::fabs(layer.texCoordScale[2]);
            const float sv = std::fabs(layer.texCoordScale[3]);
            const float lo = 1.0f / 64.0f;
            if (su >= lo && su <= 0.5f && sv >= lo && sv <= 0.5f) {
                layer.subPicturesU = static_cast<int32_t>(1.0f / su + 0.5f);
                layer.subPicturesV = static_cast<int32_t>(1.0f / sv + 0.5f);
            } else {
                // A scale outside 1/64..1/2 on either axis falls back to mode 1, with the counts
                // left at 1 by 1.
                layer.subPictures = 1;
            }
        }
    }
    if (const char* value = file.Find("ColorScale")) {
        const std::vector<std::string> tokens = SplitTokens(value);
        if (tokens.size() < 4) ErrRaise(kLevelInternal, "ColorScale read error in Section:%s", sectionName);
        uint32_t colour = 0;
        for (int i = 0; i < 4; ++i) {
            // The first word lands in the low byte, so the file's order is red, green, blue,
            // alpha. Words past the fourth are ignored.
            colour |= uint32_t{ColorToByte(static_cast<float>(std::atof(tokens[i].c_str())))} << (8 * i);
        }
        layer.colorScale = colour;
    }
    // The level already in the flag word is the default, so a layer without AlphaTestVal writes
    // back the level it started with.
    float alpha = AlphaTestLevels[(layer.texFlags & kTfAlphaTestLevelMask) >> kTfAlphaTestLevelShift];
    if (const char* value = file.Find("AlphaTestVal")) alpha = Str2FloatClamp(value, alpha, 0.0f, 1.0f, 0);
    SetAlphaTestLevel(alpha, &layer.texFlags);
    if (const char* value = file.Find("Frame")) layer.frame = Str2FloatClamp(value, layer.frame, 0.0f, 1.0f, 0);
    // Find gives null for an absent key and Str2FloatClamp then returns its default, so the
    // inherited or initial distance stays.
    layer.visibleDistanceNear =
        Str2FloatClamp(file.Find("VisibleDistanceNear"), layer.visibleDistanceNear, 0.0f, 1000000.0f, 0);
    layer.visibleDistanceFar =
        Str2FloatClamp(file.Find("VisibleDistanceFar"), layer.visibleDistanceFar, 0.0f, 1000000.0f, 0);
}

}  // namespace

// Runs in a fixed order: class check, base, flags, light parameters, layers; each stage starts
// from the base's values and lets the file's keys override them. layers[] must be empty on entry,
// since copying a base layer overwrites the pointer without deleting what it held.
bool TMaterial::LoadFile(bool reload) {
    const char* ownName = Name() ? Name() : "";
    TMaterial* base = nullptr;
    bool loaded = false;
    // Errors raised inside end here and become a false result; base is declared outside so that
    // its link can be released afterwards.
    try {
        SectReader file;
        file.Load(ownName, ';');
        file.SelectSection("[ClassInfo]", 1);
        if (std::strcmp(file.Value("ClassName", 1), "TMaterial") != 0) {
            ErrRaise(kLevelInternal, "Class name does not match to %s", "TMaterial");
        }
        // BasedOn is looked up in [ClassInfo], so this must come before another section is
        // selected.
        if (const char* basedOn = file.Find("BasedOn")) {
            base = BaseMaterial(this, ownName, basedOn);
            // The base is read again first, so the values copied below are its new ones.
            if (base && reload && !base->ReLoad()) ErrInternal("Can't reload BasedOn %s", base->Name());
        }

        // Starting from the base's word or 0, not the old flags, keeps a flag whose key was
        // removed from surviving a reload.
        flags = base ? base->flags : 0;
        if (file.SelectSection("[General]", 0) >= 0) {
            ReadFlags(file, kMaterialFlags, sizeof kMaterialFlags / sizeof kMaterialFlags[0], &flags);
        }

        idColor = IdColorOf(ownName);

        if (base) {
            ambient = base->ambient;
            diffuse = base->diffuse;
            specular = base->specular;
            specularPow = base->specularPow;
            shine = base->shine;
        } else {
            ambient = 1.0f;
            diffuse = 1.0f;
            specular = 0.0f;
            specularPow = 1.0f;
            shine = 0.0f;
        }
        // The values just set serve as defaults, so only the keys present change anything.
        if (file.SelectSection("[LightParams]", 0) >= 0) {
            ambient = Str2FloatClamp(file.Find("Ambient"), ambient, 0.0f, 2.0f, 0);
            diffuse = Str2FloatClamp(file.Find("Diffuse"), diffuse, 0.0f, 2.0f, 0);
            specular = Str2FloatClamp(file.Find("Specular"), specular, 0.0f, 2.0f, 0);
            specularPow = Str2FloatClamp(file.Find("SpecularPow"), specularPow, 0.0f, 128.0f, 0);
            shine = Str2FloatClamp(file.Find("Shine"), shine, 0.0f, 2.0f, 0);
        }

        visibleLayers = 0;
        presentLayers = 0;
        // A reload leaves this mask alone, so a layer switched off stays off.
        if (!reload) enabledLayers = 0xFFFFFFFFu;

        for (int i = 0; i < kLayers; ++i) {
            char sectionName[16];
            std::snprintf(sectionName, sizeof sectionName, "[Layer%i]", i);
            // Four cases: a base layer alone is copied, a section alone starts from the defaults,
            // both together copy and then override, and neither leaves the pointer null.
            if (base && base->layers[i]) {
                layers[i] = new MaterialLayer;
                layers[i]->CopyFrom(*base->layers[i]);
            }
            if (file.SelectSection(sectionName, 0) >= 0) {
                if (!layers[i]) layers[i] = new MaterialLayer;
                ReadLayerSection(file, ownName, sectionName, *layers[i]);
            }
            if (layers[i]) {
                // The bits are set only after the section was read, so a layer that fails midway
                // is not marked present. Layers 0 and 2 alone give 1 | 4 = 5.
                presentLayers |= 1u << i;
                visibleLayers |= 1u << i;
                // Done last, when the scale is final, and for copied layers without a section as
                // well.
                layers[i]->UpdateIdentityFlag();
            }
        }
        loaded = true;
    } catch (...) {
        loaded = false;
    }
    PendingTexFlags = 0;
    // The base is no longer needed: its numbers were copied and the layers hold their own texture
    // links.
    if (base) base->Release();
    return loaded;
}
