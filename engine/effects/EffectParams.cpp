/*
 * Creates effects from the pending set-up and reads the parameter files behind them. A reader
 * opens a file and checks its class, then TakeBase fetches the file it is based on, and
 * SelectGeneral moves on to the values. A key absent from the file can take its value from the
 * base, so TakeBase has to come before the value reads. Links on objects are counted by hand
 * throughout.
 */
#include "effects/EffectParams.h"

#include "effects/Effect3D.h"
#include "foundation/host/ErrorReport.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/params/ParamTokens.h"
#include "texture/params/ValueClamp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void EffectRange::Set(float a, float b) {
    // Set(5, 2) gives min 2, max 5 and reversed 1, so the written order is not lost; equal ends
    // count as not reversed.
    reversed = a > b ? 1 : 0;
    min = reversed ? b : a;
    max = reversed ? a : b;
}

// Each concrete parameter class has to override this; reaching the base version is an error.
GObj* TEffect3DParams::NewGObj() { ErrInternal("Method 'NewGObj' NOT implemented"); }

GObj* NewEffectFromPending() {
    const char* name = PendingEffect.paramFileName;  // kept by the reset
    FObj* object = FObj::GetRelative("", name);
    if (!object) ErrInternal("Effect param file '%s' NOT loaded", name);
    GObj* effect = nullptr;
    try {
        // The effect fetches its parameters again by the pending name and
        // holds its own link on them.
        if (auto* params = dynamic_cast<TEffect3DParams*>(object)) effect = params->NewGObj();
    } catch (...) {
        object->Release();
        throw;
    }
    object->Release();
    // Also reached when the object is not an effect parameter file, so the set-up is cleared
    // before that error is raised. If NewGObj throws, the set-up stays pending.
    PendingEffect.Reset();
    if (!effect) ErrInternal("'%s' NOT effect param file", name);
    return effect;
}

// ---- EffectParamFile ----

EffectParamFile::~EffectParamFile() noexcept(false) { SetMaterial(nullptr); }

void EffectParamFile::SetMaterial(TMaterial* m) {
    // The new link is taken before the old one is dropped, so setting the material already held
    // cannot destroy it.
    if (m) m->AddRef();
    TMaterial* held = material;
    material = m;
    if (held) held->Release();
}

bool EffectParamFile::ReLoad() {
    if (reloadFrame == RenderManager.frameCounter) return true;
    // Stamped before Load, so a chain of bases that leads back to this file in the same frame
    // stops at the test above instead of recursing.
    reloadFrame = RenderManager.frameCounter;
    SetMaterial(nullptr);
    // Tells SelectGeneral to reload the base first; outside a reload the base is used as it
    // stands.
    loading = 1;
    bool loaded = false;
    try {
        loaded = Load();
    } catch (...) {
        loaded = false;
    }
    loading = 0;
    return loaded;
}

// ---- EffectParamReader ----

namespace {

const char* NameOf(const FObj& object) { return object.Name() ? object.Name() : ""; }

}  // namespace

EffectParamReader::EffectParamReader(const EffectParamFile& self, const char* className) : self_(self) {
    file_.Load(NameOf(self), ';');
    file_.SelectSection("[ClassInfo]", 1);
    // Checked before any other value is read, so a file of another class is not misread as this
    // one.
    if (std::strcmp(file_.Value("ClassName", 1), className) != 0) {
        ErrRaise(kLevelInternal, "Class name does not match to %s", className);
    }
}

EffectParamReader::~EffectParamReader() { DropBase(); }

FObj* EffectParamReader::TakeBase() {
    const char* basedOn = file_.Find("BasedOn");
    // The reader holds this link until DropBase; the returned pointer carries no extra one.
    if (basedOn) base_ = FObj::GetRelative(NameOf(self_), basedOn);
    return base_;
}

void EffectParamReader::DropBase() {
    FObj* held = base_;
    // Cleared before the release, so the destructor can call this again after an earlier DropBase.
    base_ = nullptr;
    if (held) held->Release();
}

void EffectParamReader::SelectGeneral() {
    if (base_ && self_.loading && !base_->ReLoad()) ErrInternal("Can't reload BasedOn %s", NameOf(*base_));
    file_.SelectSection("[General]", 1);
}

const char* EffectParamReader::Text(const char* key, bool required) {
    if (const char* value = file_.Find(key)) return value;
    // With a base, even a required key may be absent; the null result sends the caller to the
    // base's value.
    if (required && !base_) file_.Value(key, 1);  // raises the missing element
    return nullptr;
}

float EffectParamReader::Float(const char* key, float lo, float hi, bool required, const float* baseValue,
                               float defaultValue) {
    const char* text = Text(key, required);
    // An inherited value is returned as it is, without being clamped to lo and hi.
    if (!text) return base_ && baseValue ? *baseValue : defaultValue;
    return Str2FloatClamp(text, defaultValue, lo, hi, 0);
}

int EffectParamReader::Int(const char* key, float lo, float hi, bool required, const int32_t* baseValue,
                           int defaultValue) {
    const char* text = Text(key, required);
    if (!text) return base_ && baseValue ? *baseValue : defaultValue;
    // The fraction is cut off after clamping: 2.9 within the limits becomes 2.
    return static_cast<int>(Str2FloatClamp(text, static_cast<float>(defaultValue), lo, hi, 0));
}

uint32_t EffectParamReader::Colour(const char* key, const uint32_t* baseValue) {
    const char* text = Text(key, true);
    if (!text) return baseValue ? *baseValue : 0u;
    float c[4];
    // All four components are needed; three numbers raise the error.
    if (std::sscanf(text, "%f%f%f%f", &c[0], &c[1], &c[2], &c[3]) < 4) ErrRaise(kLevelInternal, "Color read error");
    return PackColor4f(c[0], c[1], c[2], c[3]);
}

EffectRange EffectParamReader::Range(const char* key, const EffectRange* baseValue, float a, float b) {
    EffectRange range;
    const char* text = Text(key, true);
    if (!text) {
        if (baseValue) range = *baseValue;
        return range;
    }
    const std::vector<std::string> tokens = SplitTokens(text);
    // One token or three both lead to the defaults a and b. An absent key does not: it gives the
    // base's range or an untouched EffectRange.
    if (tokens.size() != 2) {
        ErrWarning("%sMin Max absent! Using defaults", key);
        range.Set(a, b);
    } else {
        range.Set(static_cast<float>(std::atof(tokens[0].c_str())), static_cast<float>(std::atof(tokens[1].c_str())));
    }
    return range;
}

TMaterial* EffectParamReader::Material(const TMaterial* baseMaterial) {
    const char* text = file_.Find("MatName");
    if (!text) {
        // A nameless lookup would only be refused (and leave a host
        // exception pending while the creation goes on): no material.
        TMaterial* m = const_cast<TMaterial*>(baseMaterial);
        // The caller gets a link of its own here too, so it releases an inherited material just as
        // it does a looked-up one.
        if (m) m->AddRef();
        return m;
    }
    FObj* object = FObj::GetRelative(NameOf(self_), text);
    auto* m = dynamic_cast<TMaterial*>(object);
    // An object of another type is let go, and the caller gets null.
    if (!m && object) object->Release();
    return m;
}
