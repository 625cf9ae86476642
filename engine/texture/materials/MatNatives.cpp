// Natives of the host class com/qorvex/ux7/engine/Mat: materials by handle
// (layer selection, pre-render, parameters by numeric code, a layer's texture
// replaced by name or by pixels, the screen copied into a texture) and the
// texture utilities that need no material.
//
// A handle that is no material raises "internal pointer to object TMaterial
// is corrupted". Codes that need a selected layer raise "In material %s layer
// not set" without one, codes outside the tables "Bad operation in acces
// object %s"; both give 0. The float natives test the code first, the
// boolean, int and string natives the selected layer.
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "foundation/math/FastMath.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "texture/materials/AnimatedTexture.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureLoaders.h"
#include "texture/textures/TextureState.h"

#include <cmath>
#include <memory>

namespace {

// Gives null after raising the exception, so each native that calls it tests the result before
// touching the material.
TMaterial* MaterialOf(jint handle) { return HandleOrComplain<TMaterial>(handle, "TMaterial"); }

// A material without a name gives an empty string, because the result goes to a %s.
const char* NameOf(TMaterial* m) { return m->Name() ? m->Name() : ""; }

void LayerNotSet(TMaterial* m) { ThrowJavaRuntimeException("In material %s layer not set", NameOf(m)); }

void BadOperation(TMaterial* m) { ThrowJavaRuntimeException("Bad operation in acces object %s", NameOf(m)); }

// The selected layer, or null after "layer not set".
MaterialLayer* SelectedLayer(TMaterial* m) {
    if (!m->selectedLayer) LayerNotSet(m);
    return m->selectedLayer;
}

// Width or height of a layer's texture: the first frame's for an animated
// list, 0 for other animated textures and for a texture that holds nothing.
float TextureSide(TVirtualTexture2D* texture, bool height) {
    if (!texture || texture->TexImageFlags == 0) return 0.0f;
    TTexture2D* plain = nullptr;
    // The list test comes first because a list has a frame to measure; any other animated texture
    // leaves plain null and so reports 0.
    if (auto* list = dynamic_cast<TAnimatedTextureList*>(texture)) {
        plain = list->FrameAt(0.0f);
    } else if (!dynamic_cast<TAnimatedTexture*>(texture)) {
        plain = dynamic_cast<TTexture2D*>(texture);
    }
    if (!plain) return 0.0f;
    return static_cast<float>(height ? plain->height : plain->width);
}

// Maps a stored byte 0..255 to 0..1.
constexpr float kByteScale = 1.0f / 255.0f;

// Codes 0..14 read the selected layer, 20..24 the material itself. The gap 15..19 belongs to
// neither and is refused by IsFloatCode.
bool IsLayerFloatCode(int code) { return code >= 0 && code <= 14; }
bool IsFloatCode(int code) { return IsLayerFloatCode(code) || (code >= 20 && code <= 24); }

// The default stands for code 24 only as long as callers have checked the code with IsFloatCode
// first.
float* LightParam(TMaterial* m, int code) {
    switch (code) {
    case 20: return &m->ambient;
    case 21: return &m->diffuse;
    case 22: return &m->specular;
    case 23: return &m->specularPow;
    default: return &m->shine;
    }
}

// Needs a code accepted by IsFloatCode and, below 20, a selected layer, since neither is tested
// again here. A layer without a texture is fine: the cast of null gives null, and codes 2, 3, 5
// and 6 then read 0.
float GetFloat(TMaterial* m, int code) {
    if (code >= 20) return *LightParam(m, code);
    const MaterialLayer* layer = m->selectedLayer;
    auto* animated = dynamic_cast<TAnimatedTexture*>(layer->texture);
    switch (code) {
    case 0: return layer->visibleDistanceNear;
    case 1: return layer->visibleDistanceFar;
    case 2: return TextureSide(layer->texture, false);
    case 3: return TextureSide(layer->texture, true);
    case 4: return layer->frame;
    case 5: return animated ? animated->time : 0.0f;
    case 6: return animated ? animated->rate : 0.0f;
    case 7:
    case 8:
    case 9:
    // Each colour code owns one byte, code 7 the lowest. Code 8 on 0xff008040 shifts by 8, keeps
    // 0x80 = 128 and returns about 0.502.
    case 10: return static_cast<float>((layer->colorScale >> (8 * (code - 7))) & 0xffu) * kByteScale;
    // Codes 11..14 become indices 0..3 of texCoordScale.
    default: return layer->texCoordScale[code - 11];
    }
}

// Stores a value; returns the one before.
float SetFloat(TMaterial* m, int code, float value) {
    // The light parameters are handled before the layer is fetched, so they can be set while no
    // layer is selected.
    if (code >= 20) {
        float* param = LightParam(m, code);
        const float old = *param;
        *param = value;
        return old;
    }
    MaterialLayer* layer = m->selectedLayer;
    // Read before the switch stores anything. For a colour this is the byte scaled back to 0..1,
    // not the float that was once passed in.
    const float old = GetFloat(m, code);
    auto* animated = dynamic_cast<TAnimatedTexture*>(layer->texture);
    switch (code) {
    case 0: layer->visibleDistanceNear = value; break;
    case 1: layer->visibleDistanceFar = value; break;
    case 4: layer->frame = value; break;
    case 5:
        // A texture that isn't animated has no time or rate, so the value is dropped and the old
        // value returned is 0.
        if (animated) animated->time = value;
        break;
    case 6:
        if (animated) animated->rate = value;
        break;
    case 7:
    case 8:
    case 9:
    case 10: {
        // Clamping keeps the product below within 0..255, so that the byte can't spill into its
        // neighbours when it is shifted into the word.
        const float v = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
        const int shift = 8 * (code - 7);
        // The fraction is cut off, not rounded: 0.5 gives 127.5, stored as 127, and reads back as
        // about 0.498. For code 9 the shift is 16, so only the bits of 0x00ff0000 change.
        const uint32_t byte = static_cast<uint32_t>(static_cast<int>(v * 255.0f));
        layer->colorScale = (layer->colorScale & ~(0xffu << shift)) | (byte << shift);
        break;
    }
    default:
        // Codes 2 and 3 have no case of their own and would land here with a negative index, so
        // the caller must refuse them beforehand.
        layer->texCoordScale[code - 11] = value;
        layer->UpdateIdentityFlag();
        break;
    }
    return old;
}

// The enabled bit of the selected layer.
uint32_t SelectedBit(TMaterial* m) {
    const int index = m->LayerIndex(m->selectedLayer);
    // An index of -1 must not become a shift count. The 0 given instead makes the boolean Get
    // answer false and the boolean Set change nothing.
    return index >= 0 ? 1u << index : 0u;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_IsValidLayer(JNIEnv* env, jclass, jint handle, jint layer) {
    return NativeCall(env, "Mat.IsValidLayer", jboolean(JNI_FALSE), [&]() -> jboolean {
        TMaterial* m = MaterialOf(handle);
        if (!m) return JNI_FALSE;
        // The layer number modulo 32, as a shift count.
        return (m->presentLayers >> (static_cast<uint32_t>(layer) & 31u)) & 1u ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mat_SetLayer(JNIEnv* env, jclass, jint handle, jint layer) {
    NativeCall(env, "Mat.SetLayer", [&] {
        TMaterial* m = MaterialOf(handle);
        if (!m) return;
        // The range test must come before the array access, as the number comes straight from the
        // host.
        if (layer >= 0 && layer < TMaterial::kLayers && m->layers[layer]) {
            m->selectedLayer = m->layers[layer];
            return;
        }
        // A failed selection also drops the previous one, so that later calls raise "layer not
        // set" instead of quietly changing the layer chosen before.
        m->selectedLayer = nullptr;
        ThrowJavaRuntimeException("In material %s layer %d not valid", NameOf(m), static_cast<int>(layer));
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mat_PreRender__IFFFF(JNIEnv* env, jclass, jint handle, jfloat x,
                                                                      jfloat y, jfloat z, jfloat radius) {
    return NativeCall(env, "Mat.PreRender", jint(0), [&]() -> jint {
        TMaterial* m = MaterialOf(handle);
        if (!m) return 0;
        // The distance runs from the camera to the given point. TMaterial::PreRender widens it by
        // the radius both ways when it tests each layer's range.
        const Vec3f& eye = Camera.positionF;
        const float dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
        return m->PreRender(FastSqrt(dx * dx + dy * dy + dz * dz), radius);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mat_PreRender__I(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "Mat.PreRender", jint(0), [&]() -> jint {
        TMaterial* m = MaterialOf(handle);
        // Takes no position, so the layers' visible distances play no part and each enabled layer
        // that is present counts.
        return m ? m->PreRenderAll() : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mat_UpdateImage(JNIEnv* env, jclass, jint handle, jint width,
                                                                 jint height, jint format, jbyteArray pixels) {
    NativeCall(env, "Mat.UpdateImage", [&] {
        TMaterial* m = MaterialOf(handle);
        if (!m) return;
        MaterialLayer* layer = SelectedLayer(m);
        if (!layer) return;
        // Tested before the byte count is formed: two negative sides such as -4 x -4 would
        // multiply to a plausible 16.
        if (width <= 0 || height <= 0) {
            ThrowJavaRuntimeException("Mat.UpdateImage: size %d x %d", static_cast<int>(width), static_cast<int>(height));
            return;
        }
        const int bytes = TexKindBytes(static_cast<int>(static_cast<uint32_t>(format) & kTexKindMask));
        // The 64-bit first factor keeps the product from wrapping; 65536 x 65536 is already 2^32
        // before the bytes per pixel are counted.
        if (!CheckHostArray(env, pixels, int64_t{width} * height * bytes, "Mat.UpdateImage")) return;
        // The pixels are only read, so JNI_ABORT releases the array without copying anything back.
        HostArray<jbyteArray> data(env, pixels, JNI_ABORT);
        if (!data.data()) return;

        // Taken from the layer before its texture is exchanged, and handed to the new texture
        // below.
        const uint32_t layerFlags = layer->texFlags;
        TTexture2D* texture = new TTexture2D;
        layer->SetTexture(texture);
        texture->Release();  // the layer's link is the one left
        // Upload receives only the pixel pointer, so size, format and flags must be in the
        // texture's fields before it is called.
        texture->width = width;
        texture->height = height;
        texture->TexImageFlags = static_cast<uint32_t>(format);
        texture->layerFlags = layerFlags;
        texture->Upload(reinterpret_cast<uint8_t*>(data.data()), nullptr);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mat_GrabFromScreen(JNIEnv* env, jclass, jint handle, jint x, jint y,
                                                                    jint w, jint h) {
    NativeCall(env, "Mat.GrabFromScreen", [&] {
        TMaterial* m = MaterialOf(handle);
        if (!m) return;
        // Works on layer 0 whatever layer is selected, and leaves the selection alone.
        MaterialLayer* layer = m->layers[0];
        if (!layer) {
            LayerNotSet(m);
            return;
        }
        if (!layer->texture) return;
        // The GL copy writes into whichever texture is bound, so the layer's texture has to be
        // applied first.
        layer->texture->Apply(layer);
        // Copies the w x h screen rectangle with its lower left corner at (x, y) to the texture's
        // origin at level 0. It replaces pixels of an existing image and can't resize it, so the
        // rectangle must fit inside the texture.
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_Get__IS(JNIEnv* env, jclass, jint handle, jshort code) {
    return NativeCall(env, "Mat.Get", jboolean(JNI_FALSE), [&]() -> jboolean {
        TMaterial* m = MaterialOf(handle);
        if (!m || !SelectedLayer(m)) return JNI_FALSE;
        if (code != 0) {
            BadOperation(m);
            return JNI_FALSE;
        }
        // Reports the enabled bit alone; a layer can be enabled and still be out of its visible
        // distance.
        return (m->enabledLayers & SelectedBit(m)) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_Set__ISZ(JNIEnv* env, jclass, jint handle, jshort code,
                                                                  jboolean on) {
    return NativeCall(env, "Mat.Set", jboolean(JNI_FALSE), [&]() -> jboolean {
        TMaterial* m = MaterialOf(handle);
        if (!m || !SelectedLayer(m)) return JNI_FALSE;
        if (code != 0) {
            BadOperation(m);
            return JNI_FALSE;
        }
        // The same bit serves to read the old state and to write the new one, so the other layers'
        // bits are untouched.
        const uint32_t bit = SelectedBit(m);
        const bool old = (m->enabledLayers & bit) != 0;
        if (on) {
            m->enabledLayers |= bit;
        } else {
            m->enabledLayers &= ~bit;
        }
        return old ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mat_Get__II(JNIEnv* env, jclass, jint handle, jint code) {
    return NativeCall(env, "Mat.Get", jint(0), [&]() -> jint {
        TMaterial* m = MaterialOf(handle);
        if (!m) return 0;
        MaterialLayer* layer = SelectedLayer(m);
        if (!layer) return 0;
        switch (code) {
        // The cast keeps the bits as they are, so a flag word with its top bit set reaches the
        // host as a negative number.
        case 0: return static_cast<jint>(layer->texFlags);
        // A layer without a texture reads 0, the same value as a texture whose flags are all
        // clear.
        case 1: return layer->texture ? static_cast<jint>(layer->texture->TexImageFlags) : 0;
        case 2: {
            auto* animated = dynamic_cast<TAnimatedTexture*>(layer->texture);
            return animated ? animated->frameCount : 0;
        }
        default: BadOperation(m); return 0;
        }
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mat_Set__III(JNIEnv* env, jclass, jint handle, jint code, jint value) {
    return NativeCall(env, "Mat.Set", jint(0), [&]() -> jint {
        TMaterial* m = MaterialOf(handle);
        if (!m) return 0;
        MaterialLayer* layer = SelectedLayer(m);
        if (!layer) return 0;
        switch (code) {
        case 0: {
            // Replaces the layer's whole flag word and returns the previous one. The texture
            // already on the layer isn't told.
            const jint old = static_cast<jint>(layer->texFlags);
            layer->texFlags = static_cast<uint32_t>(value);
            return old;
        }
        // Unlike code 0 this only adds bits: they are OR-ed in, a cleared bit in the value removes
        // nothing, and the answer is 0 instead of the old flags.
        case 1:
            // The grey bit belongs to the upload, never to the host.
            if (layer->texture) layer->texture->TexImageFlags |= static_cast<uint32_t>(value) & ~kTexImageGrey;
            return 0;
        default: BadOperation(m); return 0;
        }
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mat_Get__IB(JNIEnv* env, jclass, jint handle, jbyte code) {
    return NativeCall(env, "Mat.Get", jfloat(0.0f), [&]() -> jfloat {
        TMaterial* m = MaterialOf(handle);
        if (!m) return 0.0f;
        if (!IsFloatCode(code)) {
            BadOperation(m);
            return 0.0f;
        }
        // The light codes 20..24 skip the layer test, so they work without a selection. For the
        // rest this test is what lets GetFloat use selectedLayer unchecked.
        if (IsLayerFloatCode(code) && !SelectedLayer(m)) return 0.0f;
        return GetFloat(m, code);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Mat_Set__IBF(JNIEnv* env, jclass, jint handle, jbyte code,
                                                                jfloat value) {
    return NativeCall(env, "Mat.Set", jfloat(0.0f), [&]() -> jfloat {
        TMaterial* m = MaterialOf(handle);
        if (!m) return 0.0f;
        // Codes 2 and 3 are the texture's width and height, which can be read but not set.
        if (!IsFloatCode(code) || code == 2 || code == 3) {
            BadOperation(m);
            return 0.0f;
        }
        if (IsLayerFloatCode(code) && !SelectedLayer(m)) return 0.0f;
        // The frame, the rate that moves it, the colour bytes and the
        // specular power become ints: a value that is not a finite number
        // (only NaN for a colour byte, which clamps the infinities) has none
        // and leaves the parameter as it was.
        static NonFiniteWarning warning("Mat.Set(IBF)");
        const bool becomesInt = code == 4 || code == 6 || code == 23;
        const bool colourByte = code >= 7 && code <= 10;
        // An infinite colour is let through because SetFloat clamps it to 0 or 1. NaN fails both
        // comparisons of that clamp and would reach the conversion to int, which is undefined for
        // it.
        if ((becomesInt && !std::isfinite(value)) || (colourByte && std::isnan(value))) {
            warning.Warn();
            // Nothing was stored, so the current value is also the one before, which is what this
            // native returns.
            return GetFloat(m, code);
        }
        return SetFloat(m, code, value);
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_Mat_Get__IC(JNIEnv* env, jclass, jint handle, jchar code) {
    return NativeCall(env, "Mat.Get", jstring(nullptr), [&]() -> jstring {
        TMaterial* m = MaterialOf(handle);
        if (!m) return nullptr;
        MaterialLayer* layer = SelectedLayer(m);
        if (!layer) return nullptr;
        if (code != 0) {
            BadOperation(m);
            return nullptr;
        }
        // Both a missing texture and a texture without a name give null with no exception raised.
        if (!layer->texture || !layer->texture->Name()) return nullptr;
        return env->NewStringUTF(layer->texture->Name());
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Mat_Set__ICLjava_lang_String_2(JNIEnv* env, jclass, jint handle,
                                                                                 jchar code, jstring name) {
    return NativeCall(env, "Mat.Set", jint(0), [&]() -> jint {
        TMaterial* m = MaterialOf(handle);
        if (!m) return 0;
        MaterialLayer* layer = SelectedLayer(m);
        if (!layer) return 0;
        if (code != 0) {
            BadOperation(m);
            return 0;
        }
        HostString text(env, name);
        // GetRelative takes only names, so the layer's flags travel in this global while it runs.
        // Both ways out set it back to 0, or they would stay behind for the next load.
        PendingTexFlags = layer->texFlags;
        FObj* object = nullptr;
        try {
            object = FObj::GetRelative("", text.c_str());
        } catch (...) {
            PendingTexFlags = 0;
            throw;
        }
        PendingTexFlags = 0;
        // The name may lead to an object that is no texture, or to none. The cast then gives null
        // and the layer keeps the texture it has.
        auto* texture = dynamic_cast<TVirtualTexture2D*>(object);
        if (texture) layer->SetTexture(texture);
        // Releases the reference obtained above whether or not the object was used; the layer
        // holds its own link.
        if (object) object->Release();
        return 0;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_tgaInfo(JNIEnv* env, jclass, jstring file, jintArray info) {
    return NativeCall(env, "Mat.tgaInfo", jboolean(JNI_FALSE), [&]() -> jboolean {
        // The array is checked for room for three ints before the file is looked at.
        if (!CheckHostArray(env, info, 3, "Mat.tgaInfo")) return JNI_FALSE;
        HostString text(env, file);
        int w = 0, h = 0, kind = 0;
        const int read = TextureImageInfo(text.c_str(), &w, &h, &kind);
        const jint values[3] = {w, h, kind};
        // Written even when the read fails; the returned boolean tells whether the three numbers
        // mean anything.
        env->SetIntArrayRegion(info, 0, 3, values);
        return read ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_LoadTextureFromTga(JNIEnv* env, jclass, jstring file,
                                                                            jint flags, jintArray info) {
    return NativeCall(env, "LoadTextureFromTga", jboolean(JNI_FALSE), [&]() -> jboolean {
        if (!CheckHostArray(env, info, 3, "Mat.LoadTextureFromTga")) return JNI_FALSE;
        HostString text(env, file);
        uint32_t name = 0;
        int w = 0, h = 0;
        // Always a new name: the landscape's reuse switch is not the host's.
        const int32_t reuse = ReuseTextureName;
        // The switch is global, so its value is saved above and put back after the load.
        ReuseTextureName = 0;
        const int loaded = TGAFile_LoadTexture(text.c_str(), static_cast<uint32_t>(flags), &name, &w, &h);
        ReuseTextureName = reuse;
        // The third int is the GL texture name, passed bit for bit; the host hands it back in the
        // same form to have the texture deleted.
        const jint values[3] = {w, h, static_cast<jint>(name)};
        env->SetIntArrayRegion(info, 0, 3, values);
        return loaded ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jintArray JNICALL Java_com_qorvex_ux7_engine_Mat_LoadTextureAsArrayFromTga(JNIEnv* env, jclass, jstring file,
                                                                                    jint flags, jint tileWidth,
                                                                                    jint tileHeight, jint border,
                                                                                    jintArray info) {
    return NativeCall(env, "LoadTextureFromTga", jintArray(nullptr), [&]() -> jintArray {
        if (!CheckHostArray(env, info, 2, "Mat.LoadTextureAsArrayFromTga")) return nullptr;
        HostString text(env, file);
        int count = 0, w = 0, h = 0;
        // The returned array belongs to this function; the smart pointer frees it on each way out.
        std::unique_ptr<uint32_t[]> names(TGAFile_LoadTextureAsArray(text.c_str(), static_cast<uint32_t>(flags),
                                                                     tileWidth, tileHeight, border, &count, &w, &h));
        const jint size[2] = {w, h};
        // Stored before the test below, so info is filled in even when null is returned.
        env->SetIntArrayRegion(info, 0, 2, size);
        if (!names || count <= 0) return nullptr;
        jintArray result = env->NewIntArray(count);
        if (!result) return nullptr;
        std::unique_ptr<jint[]> values(new jint[static_cast<size_t>(count)]);
        // The names go through a jint copy since SetIntArrayRegion takes jints. DeleteTextureArray
        // casts them back to the same unsigned values.
        for (int i = 0; i < count; ++i) values[i] = static_cast<jint>(names[i]);
        env->SetIntArrayRegion(result, 0, count, values.get());
        return result;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mat_DeleteTextureArray(JNIEnv* env, jclass, jintArray names, jint n) {
    NativeCall(env, "Mat.DeleteTextureArray", [&] {
        // Only the first n names are deleted, so the array may be longer than n but must not be
        // shorter.
        if (!CheckHostArray(env, names, n, "Mat.DeleteTextureArray")) return;
        HostArray<jintArray> list(env, names, JNI_ABORT);
        if (!list.data()) return;
        for (jint i = 0; i < n; ++i) DeleteTextureID(static_cast<uint32_t>(list[i]));
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_enableDeleteTextureID(JNIEnv*, jclass, jboolean on) {
    return NativeCallKeepEnv("Mat.enableDeleteTextureID", jboolean(JNI_FALSE), [&]() -> jboolean {
        TextureDeleteEnabled = on ? 1 : 0;
        // Answers with the state just set, not the previous one as the Set natives do.
        return TextureDeleteEnabled ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Mat_setGrayScaleLoading(JNIEnv* env, jclass, jboolean on) {
    NativeCall(env, "Mat.setGrayScaleLoading", [&] {
        if (on) {
            // Only the option changes here. TMaterial::UpdateAnimation later compares it with each
            // texture's grey bit, masking it with kTexImageGrey, so kUploadGrey has to be that
            // same bit.
            TexUploadOptions |= kUploadGrey;
        } else {
            TexUploadOptions &= ~kUploadGrey;
        }
        // The next animation update of each material reloads what is stale.
        for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
            if (auto* material = dynamic_cast<TMaterial*>(object)) material->animStamp = -1;
        }
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Mat_isGrayScaleLoading(JNIEnv*, jclass) {
    return NativeCallKeepEnv("Mat.isGrayScaleLoading", jboolean(JNI_FALSE), []() -> jboolean {
        return (TexUploadOptions & kUploadGrey) ? JNI_TRUE : JNI_FALSE;
    });
}

}  // extern "C"
