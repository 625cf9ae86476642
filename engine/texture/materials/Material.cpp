/*
 * Works out which layers of a material are to be drawn, keeps their textures animated and hands
 * out the lighting values. The pre-render calls build a bit mask of layers, mark the textures
 * used, store the mask in visibleLayers and, at most once per frame, run UpdateAnimation. A bit
 * may be set in presentLayers only while that slot holds a layer, because the mask loops use the
 * pointer unchecked. Reloading therefore clears the masks together with the layers.
 */
#include "texture/materials/Material.h"

#include "foundation/math/TruncToInt.h"
#include "foundation/sys/EngineTime.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/AnimatedTexture.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/TextureState.h"

#include <algorithm>
#include <cfloat>

namespace {

CppClassRec materialRec("TMaterial");
JavaClassRec materialPeer("com/qorvex/ux7/engine/Mat");

// The factory for this class: it creates an empty material, whatever the string passed in.
class TMaterialLink : public FObjLink {
public:
    TMaterialLink() : FObjLink(&materialRec, "mat") {}
    FObj* Create(const char*) override { return new TMaterial; }
};

TMaterialLink materialLink;

}  // namespace

TMaterial::~TMaterial() noexcept(false) { DropLayers(); }

JavaClassRec* TMaterial::GetJavaClassRec() { return &materialPeer; }

CppClassRec* TMaterial::GetCppClassRec() { return &materialRec; }

// Leaves the masks and selectedLayer as they were, so a caller that goes on using the material
// must reset them, as ReLoad does.
void TMaterial::DropLayers() {
    for (MaterialLayer*& layer : layers) {
        delete layer;
        layer = nullptr;
    }
}

int TMaterial::LayerIndex(const MaterialLayer* layer) const {
    for (int i = 0; i < kLayers; ++i) {
        // Empty slots are null, so without the test for null a null argument would match the first
        // of them.
        if (layer && layers[i] == layer) return i;
    }
    return -1;
}

// Layers are copied into new objects, so each material deletes its own. The selection isn't
// carried over, since it points into this material's layers.
GObj* TMaterial::Clone() {
    TMaterial* copy = new TMaterial;
    copy->SetPrivateName(Name());
    copy->flags = flags;
    copy->idColor = idColor;
    copy->animStamp = animStamp;
    copy->presentLayers = presentLayers;
    copy->enabledLayers = enabledLayers;
    copy->visibleLayers = visibleLayers;
    copy->ambient = ambient;
    copy->diffuse = diffuse;
    copy->specular = specular;
    copy->specularPow = specularPow;
    copy->shine = shine;
    copy->animFrame = animFrame;
    copy->reloadFrame = reloadFrame;
    for (int i = 0; i < kLayers; ++i) {
        if (!layers[i]) continue;
        copy->layers[i] = new MaterialLayer;
        copy->layers[i]->CopyFrom(*layers[i]);
    }
    copy->linkLock = linkLock;
    return copy;
}

bool TMaterial::ReLoad() {
    // Once per frame: a base shared by many materials is read once.
    if (reloadFrame == RenderManager.frameCounter) return true;
    reloadFrame = RenderManager.frameCounter;
    DropLayers();
    visibleLayers = 0;
    presentLayers = 0;
    // The selected layer was deleted by DropLayers, so the pointer would dangle.
    selectedLayer = nullptr;
    animStamp = 0;
    return LoadFile(true);
}

uint32_t TMaterial::VisibleLayers(float distance, float radius, bool queryOnly) {
    uint32_t mask = 0;
    for (int i = 0; i < kLayers; ++i) {
        const uint32_t bit = 1u << i;
        if (!(presentLayers & enabledLayers & bit)) continue;
        const MaterialLayer* layer = layers[i];
        // The sphere only has to touch the range. With near 10, far 100 and distance 105, radius 8
        // is visible (97 <= 100) and radius 2 is not (103 > 100).
        if (distance + radius >= layer->visibleDistanceNear && distance - radius <= layer->visibleDistanceFar) mask |= bit;
    }
    // A query only returns the mask, without marking textures or changing visibleLayers.
    if (!queryOnly) {
        for (int i = 0; i < kLayers; ++i) {
            if ((mask & (1u << i)) && layers[i]->texture) layers[i]->texture->usedThisFrame = 1;
        }
        visibleLayers = mask;
    }
    return mask;
}

int TMaterial::PreRenderResult(uint32_t mask) {
    if (!mask) return 0;
    // 0 means nothing to draw, 1 a plain material, 2 one that has to be sorted.
    const int result = (flags & tfShouldSort) ? 2 : 1;
    // A material used by many objects is pre-rendered many times a frame; the frame number lets
    // only the first such call animate it.
    if (animFrame != RenderManager.frameCounter) {
        animFrame = RenderManager.frameCounter;
        UpdateAnimation();
    }
    return result;
}

int TMaterial::PreRender(float distance, float radius) {
    return PreRenderResult(VisibleLayers(distance, radius, false));
}

int TMaterial::PreRenderAll() {
    // The last term cuts off bits beyond the layer slots, so a stray one can't make the result
    // nonzero.
    const uint32_t mask = presentLayers & enabledLayers & ((1u << kLayers) - 1);
    for (int i = 0; i < kLayers; ++i) {
        if ((mask & (1u << i)) && layers[i]->texture) layers[i]->texture->usedThisFrame = 1;
    }
    visibleLayers = mask;
    return PreRenderResult(mask);
}

int TMaterial::UpdateAnimation() {
    const int64_t elapsed = TimeDelta((flags & tfGameTimer) ? 1 : 0, &animStamp);
    // While the chosen clock stands still nothing is updated, and textures with the wrong grey
    // state wait too.
    if (elapsed <= 0) return 0;
    const float dt = static_cast<float>(elapsed) * 0.001f;
    const uint32_t greyWanted = static_cast<uint32_t>(TexUploadOptions) & kTexImageGrey;
    for (int i = 0; i < kLayers; ++i) {
        if (!(presentLayers & enabledLayers & (1u << i))) continue;
        MaterialLayer* layer = layers[i];
        TVirtualTexture2D* texture = layer->texture;
        if (!texture) continue;
        if ((texture->TexImageFlags & kTexImageGrey) != greyWanted) {
            if (auto* list = dynamic_cast<TAnimatedTextureList*>(texture)) {
                // The frames of a list are textures with grey bits of their own, so each stale one
                // is reloaded before the list itself.
                for (TTexture2D* frame : list->frames) {
                    if (frame && (frame->TexImageFlags & kTexImageGrey) != greyWanted) frame->ReLoad();
                }
            }
            texture->ReLoad();
        }
        if (texture->TexImageFlags & kTexImageAnimated) {
            if (auto* animated = dynamic_cast<TAnimatedTexture*>(texture)) {
                animated->Update(dt);
                // A frame position that overflows is held at the largest float.
                layer->frame = std::clamp(layer->frame + animated->rate * dt, -FLT_MAX, FLT_MAX);
            }
            // The mark set by the pre-render call is still there during Update and is cleared only
            // afterwards.
            texture->usedThisFrame = 0;
        }
    }
    return 1;
}

void TMaterial::GetLightParams(MaterialLightParams* out) const {
    if (!out) return;
    if (RenderManager.neutralMaterialLight) {
        *out = MaterialLightParams{0.0f, 0.0f, 1.0f, 0.0f, 1};
        return;
    }
    const TSliderStates* shaders = RenderManager.sliderHardwareShaders;
    // Halves ambient, diffuse and shine when the shader slider isn't at 0 and the material isn't
    // sorted: a diffuse of 0.8 goes out as 0.4. The specular values are never scaled.
    const float k = (shaders && shaders->current != 0 && !(flags & tfShouldSort)) ? 0.5f : 1.0f;
    out->ambient = ambient * k;
    out->diffuse = diffuse * k;
    out->shine = shine * k;
    out->specular = specular;
    out->specularPow = TruncToIntClamped(specularPow);
}

// Rounds the value to the nearest of the four levels and stores its index in the word, keeping the
// other bits. Between levels of, say, 0.2 and 0.6 the middle is 0.4: 0.35 takes the lower, 0.4 the
// upper. A value below the first level keeps index 0.
void SetAlphaTestLevel(float value, uint32_t* word) {
    const float v = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    uint32_t level = 0;
    if (v >= AlphaTestLevels[3]) {
        level = 3;
    } else {
        for (uint32_t i = 0; i < 3; ++i) {
            const float lo = AlphaTestLevels[i];
            const float hi = AlphaTestLevels[i + 1];
            if (lo <= v && v < hi) level = v < (lo + hi) / 2.0f ? i : i + 1;
        }
    }
    *word = (*word & ~static_cast<uint32_t>(kTfAlphaTestLevelMask)) | (level << kTfAlphaTestLevelShift);
}
