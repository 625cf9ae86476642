// Natives of the host class TTFont. Except get, setContextWidth and
// reloadAllOnResize they take a font's handle: one that is no font raises
// "internal pointer to object TTFont is corrupted"; a raised engine error
// becomes the host's RuntimeException; the result is then 0, 0.0 or nothing.
// Characters come from a String or a char[], whose length is the run's
// array length (a null one has none).
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "foundation/objects/FObj.h"
#include "texture/fonts/FontPaths.h"
#include "texture/fonts/TTFont.h"

#include <jni.h>

#include <vector>

namespace {

const char kLabel[] = "TTFont";

TTFont* FontOf(jint handle) { return HandleOrComplain<TTFont>(handle, "TTFont"); }

// The UTF-16 units of a host string or char array, given back on every way
// out (an array without copying back).
class HostChars {
public:
    HostChars(JNIEnv* env, jstring text) : env_(env), text_(text) {
        if (!text) return;
        length_ = env->GetStringLength(text);
        chars_ = env->GetStringChars(text, nullptr);
    }
    HostChars(JNIEnv* env, jcharArray array) : env_(env), array_(array) {
        if (!array) return;
        length_ = env->GetArrayLength(array);
        chars_ = env->GetCharArrayElements(array, nullptr);
    }
    ~HostChars() {
        if (!chars_) return;
        if (text_) env_->ReleaseStringChars(text_, chars_);
        if (array_) env_->ReleaseCharArrayElements(array_, const_cast<jchar*>(chars_), JNI_ABORT);
    }
    HostChars(const HostChars&) = delete;
    HostChars& operator=(const HostChars&) = delete;

    // A fetch that failed leaves the host's exception pending: no run then.
    bool Usable() const { return chars_ != nullptr || (!text_ && !array_); }
    const uint16_t* Data() const {
        static const uint16_t kNone = 0;
        return chars_ ? reinterpret_cast<const uint16_t*>(chars_) : &kNone;
    }
    int Length() const { return chars_ ? static_cast<int>(length_) : 0; }

private:
    JNIEnv* env_;
    jstring text_ = nullptr;
    jcharArray array_ = nullptr;
    jsize length_ = 0;
    const jchar* chars_ = nullptr;
};

// The pen starts at x and y in 26.6 fixed point: a place that is not a
// finite number has none. Such a call is warned about here; the font checks
// the run and makes it resident as for any place, then draws nothing.
template <class Chars>
void Output(JNIEnv* env, jint handle, jint colour, jfloat x, jfloat y, jfloat z, Chars text, jint start, jint count) {
    NativeCall(env, kLabel, [=] {
        TTFont* font = FontOf(handle);
        if (!font) return;
        static NonFiniteWarning warning("TTFont.Output");
        warning.AllFinite(x, y);
        HostChars chars(env, text);
        if (!chars.Usable()) return;
        font->Output(static_cast<uint32_t>(colour), x, y, z, chars.Data(), start, count, chars.Length());
    });
}

template <class Chars>
void OutputClip(JNIEnv* env, jint handle, jint colour, jfloat x, jfloat y, jfloat z, Chars text, jint start,
                jint count, jfloat clipX, jfloat clipY, jfloat clipW, jfloat clipH) {
    NativeCall(env, kLabel, [=] {
        TTFont* font = FontOf(handle);
        if (!font) return;
        static NonFiniteWarning warning("TTFont.OutputClip");
        warning.AllFinite(x, y);
        HostChars chars(env, text);
        if (!chars.Usable()) return;
        font->OutputClip(static_cast<uint32_t>(colour), x, y, z, chars.Data(), start, count, chars.Length(), clipX,
                         clipY, clipW, clipH);
    });
}

// ---- The transform bridge ----

// The host's TTFontTransform.get and the array it fills, found on the first
// Transform that can find them and kept for the life of the library.
struct TransformHost {
    jclass transformClass = nullptr;  // global
    jmethodID get = nullptr;
    jfloatArray out = nullptr;  // global, 3 elements
};
TransformHost transformHost;

bool FindTransformHost(JNIEnv* env) {
    if (transformHost.get) return true;
    jclass cls = env->FindClass("com/qorvex/ux7/engine/TTFontTransform");
    if (!cls) return false;
    jmethodID get = env->GetMethodID(cls, "get", "(FF[F)V");
    if (!get) return false;
    jfloatArray out = env->NewFloatArray(3);
    if (!out) return false;
    transformHost.transformClass = static_cast<jclass>(env->NewGlobalRef(cls));
    transformHost.out = static_cast<jfloatArray>(env->NewGlobalRef(out));
    if (!transformHost.transformClass || !transformHost.out) {
        if (transformHost.transformClass) env->DeleteGlobalRef(transformHost.transformClass);
        if (transformHost.out) env->DeleteGlobalRef(transformHost.out);
        transformHost = TransformHost();
        return false;
    }
    transformHost.get = get;
    return true;
}

// Each glyph corner through the host object's get(x, y, out). Once get has
// raised, its exception stays pending for the host and no host call is made
// for the rest of the draw (JNI allows none then): corners go through as
// (x, y, 0).
class cTTFontTransform : public TTFontTransform {
public:
    cTTFontTransform(JNIEnv* env, jobject host) : env_(env), host_(host) {}

    void Transform(float x, float y, float* out) override {
        if (!raised_) {
            env_->CallVoidMethod(host_, transformHost.get, x, y, transformHost.out);
            raised_ = env_->ExceptionCheck() == JNI_TRUE;
        }
        if (raised_) {
            TTFontTransform::Transform(x, y, out);
            return;
        }
        env_->GetFloatArrayRegion(transformHost.out, 0, 3, out);
    }

private:
    JNIEnv* env_;
    jobject host_;
    bool raised_ = false;
};

template <class Chars>
void Transform(JNIEnv* env, jint handle, jobject transform, jint colour, Chars text, jint start, jint count) {
    NativeCall(env, kLabel, [=] {
        TTFont* font = FontOf(handle);
        if (!font) return;
        // Without the host's transform class nothing is drawn.
        if (!FindTransformHost(env)) return;
        if (!transform || !env->IsInstanceOf(transform, transformHost.transformClass)) {
            ThrowJavaRuntimeException("TTFont.Transform: the transform is no TTFontTransform");
            return;
        }
        HostChars chars(env, text);
        if (!chars.Usable()) return;
        cTTFontTransform bridge(env, transform);
        font->Transform(&bridge, static_cast<uint32_t>(colour), chars.Data(), start, count, chars.Length());
    });
}

template <class Chars>
jfloat Width(JNIEnv* env, jint handle, Chars text, jint start, jint count) {
    return NativeCall(env, kLabel, jfloat(0), [=]() -> jfloat {
        TTFont* font = FontOf(handle);
        if (!font) return 0.0f;
        HostChars chars(env, text);
        if (!chars.Usable()) return 0.0f;
        return font->Width(chars.Data(), start, count, chars.Length());
    });
}

template <class Chars>
jint Len(JNIEnv* env, jint handle, Chars text, jint start, jint count, jfloat width, jint wordBreak, bool fromEnd) {
    return NativeCall(env, kLabel, jint(0), [=]() -> jint {
        TTFont* font = FontOf(handle);
        if (!font) return 0;
        HostChars chars(env, text);
        if (!chars.Usable()) return 0;
        return fromEnd ? font->LenEnd(chars.Data(), start, count, chars.Length(), width, wordBreak)
                       : font->Len(chars.Data(), start, count, chars.Length(), width, wordBreak);
    });
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_TTFont_get(JNIEnv* env, jclass, jstring name) {
    return NativeCall(env, kLabel, jobject(nullptr), [env, name]() -> jobject {
        HostString text(env, name);
        char path[kFontPathSize];
        if (!text || !FontPath(kFontFolder, text.c_str(), ".font", path)) return nullptr;
        FObj* object = FObj::Get(path);
        if (!object) return nullptr;
        if (!dynamic_cast<TTFont*>(object)) {
            object->Release();
            return nullptr;
        }
        // A new peer then holds the font's only extra link.
        return object->PeerReleasingLink();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_Output__IIFFFLjava_lang_String_2II(
    JNIEnv* env, jclass, jint handle, jint colour, jfloat x, jfloat y, jfloat z, jstring text, jint start, jint count) {
    Output(env, handle, colour, x, y, z, text, start, count);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_Output__IIFFF_3CII(JNIEnv* env, jclass, jint handle,
                                                                            jint colour, jfloat x, jfloat y, jfloat z,
                                                                            jcharArray text, jint start, jint count) {
    Output(env, handle, colour, x, y, z, text, start, count);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_OutputClip(JNIEnv* env, jclass, jint handle, jint colour,
                                                                    jfloat x, jfloat y, jfloat z, jstring text,
                                                                    jint start, jint count, jfloat clipX, jfloat clipY,
                                                                    jfloat clipW, jfloat clipH) {
    OutputClip(env, handle, colour, x, y, z, text, start, count, clipX, clipY, clipW, clipH);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_OutputClipArr(JNIEnv* env, jclass, jint handle, jint colour,
                                                                       jfloat x, jfloat y, jfloat z, jcharArray text,
                                                                       jint start, jint count, jfloat clipX,
                                                                       jfloat clipY, jfloat clipW, jfloat clipH) {
    OutputClip(env, handle, colour, x, y, z, text, start, count, clipX, clipY, clipW, clipH);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_Transform__ILjava_lang_Object_2ILjava_lang_String_2II(
    JNIEnv* env, jclass, jint handle, jobject transform, jint colour, jstring text, jint start, jint count) {
    Transform(env, handle, transform, colour, text, start, count);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_Transform__ILjava_lang_Object_2I_3CII(
    JNIEnv* env, jclass, jint handle, jobject transform, jint colour, jcharArray text, jint start, jint count) {
    Transform(env, handle, transform, colour, text, start, count);
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_TTFont_Width__ILjava_lang_String_2II(JNIEnv* env, jclass,
                                                                                        jint handle, jstring text,
                                                                                        jint start, jint count) {
    return Width(env, handle, text, start, count);
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_TTFont_Width__I_3CII(JNIEnv* env, jclass, jint handle,
                                                                        jcharArray text, jint start, jint count) {
    return Width(env, handle, text, start, count);
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_TTFont_Len__ILjava_lang_String_2IIFI(
    JNIEnv* env, jclass, jint handle, jstring text, jint start, jint count, jfloat width, jint wordBreak) {
    return Len(env, handle, text, start, count, width, wordBreak, false);
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_TTFont_Len__I_3CIIFI(JNIEnv* env, jclass, jint handle,
                                                                      jcharArray text, jint start, jint count,
                                                                      jfloat width, jint wordBreak) {
    return Len(env, handle, text, start, count, width, wordBreak, false);
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_TTFont_LenEnd__ILjava_lang_String_2IIFI(
    JNIEnv* env, jclass, jint handle, jstring text, jint start, jint count, jfloat width, jint wordBreak) {
    return Len(env, handle, text, start, count, width, wordBreak, true);
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_TTFont_LenEnd__I_3CIIFI(JNIEnv* env, jclass, jint handle,
                                                                         jcharArray text, jint start, jint count,
                                                                         jfloat width, jint wordBreak) {
    return Len(env, handle, text, start, count, width, wordBreak, true);
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_TTFont_Height(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jint(0), [handle]() -> jint {
        TTFont* font = FontOf(handle);
        return font ? font->Height() : 0;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_TTFont_Descender(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jint(0), [handle]() -> jint {
        TTFont* font = FontOf(handle);
        return font ? font->Descender() : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_ReloadOnResize(JNIEnv* env, jclass, jint handle) {
    NativeCall(env, kLabel, [handle] {
        TTFont* font = FontOf(handle);
        if (font) font->ReloadOnResize();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_setContextWidth(JNIEnv*, jclass, jint width) {
    NativeCallKeepEnv(kLabel, [width] { ContextWidth = width; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_TTFont_reloadAllOnResize(JNIEnv*, jclass) {
    NativeCallKeepEnv(kLabel, [] {
        // The fonts are collected first: a reload may list objects (its
        // material), which must not disturb the walk over the table.
        std::vector<FObj*> fonts;
        for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
            if (dynamic_cast<TTFont*>(object)) fonts.push_back(static_cast<FObj*>(object->AddRef()));
        }
        for (FObj* object : fonts) {
            dynamic_cast<TTFont*>(object)->ReloadOnResize();
            object->Release();
        }
    });
}

}  // extern "C"
