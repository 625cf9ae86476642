// Effect parameter files (".eff"): what every parameter class shares.
//
// A ".eff" file is a section file (';' comments) whose [ClassInfo]
// ClassName names its parameter class; the section-file factory hands it to
// that class's factory. The file is loaded once into a named, shared object
// that every effect made from it links to. A file may take the values it
// leaves out from another file of its class ([ClassInfo] BasedOn, relative
// to itself); [General] holds the keys. Numbers are clamped into each key's
// range with a printed line, and loading goes on.
//
// TEffect3DParams is the interface through which a parameter object makes
// its effect; EffectParamFile is the named part every parameter class keeps
// (its material, the frame of its last reload, the loading flag), and
// EffectParamReader reads one file with the rules the keys share.
#pragma once

#include "foundation/objects/FObj.h"
#include "texture/params/SectReader.h"

#include <cstdint>

class TMaterial;

// Two numbers "a b": min and max, reversed when a > b; the value at a
// fraction t runs from the first number written to the second.
struct EffectRange {
    float min = 0.0f;
    float max = 0.0f;
    int32_t reversed = 0;

    void Set(float a, float b);
    float At(float t) const { return min + (reversed ? 1.0f - t : t) * (max - min); }
};

class TEffect3DParams {
public:
    virtual ~TEffect3DParams() noexcept(false) = default;
    // The effect this object describes, made from the pending set-up (which
    // names the parameter file again: the kinds fetch their parameters by
    // it). The base reports "Method 'NewGObj' NOT implemented".
    virtual GObj* NewGObj();
};

// Eff3D.New's road from the pending parameter file name to a new effect:
// the file's object, its NewGObj, the pending set-up reset. Raises "Effect
// param file '%s' NOT loaded" and "'%s' NOT effect param file".
GObj* NewEffectFromPending();

class EffectParamFile : public FObj {
public:
    // Releases the material.
    ~EffectParamFile() noexcept(false) override;

    // At most once per frame: the material released, Load run with the
    // loading flag set (bases reload too).
    bool ReLoad() override;

    // Holds one link on m (null allowed) in place of the material held.
    void SetMaterial(TMaterial* m);

    TMaterial* material = nullptr;  // one link held
    int32_t reloadFrame = -1;
    int32_t loading = 0;
};

// One parameter file being read: opened, its class checked, its base (if
// any, of the class 'Base') found, [General] made current. The readers take
// the base's value for an absent key; without a base a required key must be
// present (the section file's "No element" error otherwise).
class EffectParamReader {
public:
    // Raises the section-file errors and "Class name does not match to %s".
    EffectParamReader(const EffectParamFile& self, const char* className);
    ~EffectParamReader();
    EffectParamReader(const EffectParamReader&) = delete;
    EffectParamReader& operator=(const EffectParamReader&) = delete;

    // The base named by BasedOn when it is a T (one link held until the
    // reader goes), else none. During a reload the base is reloaded too
    // ("Can't reload BasedOn %s"). Then [General] becomes current.
    template <class T>
    const T* FindBase() {
        T* base = dynamic_cast<T*>(TakeBase());
        if (!base) DropBase();
        SelectGeneral();
        return base;
    }

    // A number clamped to lo..hi; absent: the base's, else the default.
    float Float(const char* key, float lo, float hi, bool required, const float* baseValue, float defaultValue);
    // The clamped number truncated.
    int Int(const char* key, float lo, float hi, bool required, const int32_t* baseValue, int defaultValue);
    // A packed colour from four numbers (R | G << 8 | B << 16 | A << 24);
    // fewer than four: "Color read error". Always required.
    uint32_t Colour(const char* key, const uint32_t* baseValue);
    // Two numbers; any other count warns "<key>Min Max absent! Using
    // defaults" and gives (a, b). Always required.
    EffectRange Range(const char* key, const EffectRange* baseValue, float a, float b);
    // MatName relative to the file (a TMaterial, else none); absent: the
    // base's material, or none. The caller gets one link.
    TMaterial* Material(const TMaterial* baseMaterial);

private:
    FObj* TakeBase();
    void DropBase();
    void SelectGeneral();
    // The key's value; null when absent and not required without a base.
    const char* Text(const char* key, bool required);

    const EffectParamFile& self_;
    SectReader file_;
    FObj* base_ = nullptr;
};
