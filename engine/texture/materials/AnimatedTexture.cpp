/*
 * Loads textures that change over time from section files and hands their current picture to a
 * material layer. The list class loads one texture per frame, holds a link on it, and passes Apply
 * on to the frame chosen by the layer's position. The procedural class prepares an output texture,
 * a pixel buffer and an optional palette; a derived class calls its Load first, then redraws the
 * pixels and uploads them. Both Load methods turn exceptions into a false result, and whatever was
 * made by then stays in the members for the destructor to release.
 */
#include "texture/materials/AnimatedTexture.h"

#include "foundation/host/ErrorReport.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/materials/Palette.h"
#include "texture/pixels/PixelBuffer.h"
#include "texture/params/SectReader.h"
#include "texture/params/ValueClamp.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/TextureState.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

JavaClassRec animatedPeer("com/qorvex/ux7/engine/FObj");
CppClassRec listRec("TAnimatedTextureList");
CppClassRec procRec("TAnimatedTextureProc");

class TAnimatedTextureListLink : public FObjLink {
public:
    TAnimatedTextureListLink() : FObjLink(&listRec, nullptr) {}
    FObj* Create(const char*) override { return new TAnimatedTextureList; }
};

// The base of procedural textures is never made itself.
class TAnimatedTextureProcLink : public FObjLink {
public:
    TAnimatedTextureProcLink() : FObjLink(&procRec, nullptr) {}
    FObj* Create(const char*) override { return nullptr; }
};

// Statics of one file are constructed in order, so the class records above exist before the links
// that take their addresses.
TAnimatedTextureListLink listLink;
TAnimatedTextureProcLink procLink;

// Names are compared exactly, case included. A name that matches no entry leaves the type at 0,
// which Load refuses, so a kind listed here must not be 0.
const struct {
    const char* name;
    uint32_t type;
} kImageTypeNames[] = {{"tiPalette", kTexKindPalette}, {"tiAlpha", kTexKindAlpha}};

// [ClassInfo] ClassName must be the class's own name.
void RequireClassName(SectReader& file, const char* className) {
    file.SelectSection("[ClassInfo]", 1);
    if (std::strcmp(file.Value("ClassName", 1), className) != 0) {
        ErrRaise(kLevelInternal, "Class name does not match to %s", className);
    }
}

// "nFrames" of [General] into *frameCount: 1..65536, else 0 and the load fails.
void ReadFrameCount(SectReader& file, int32_t* frameCount) {
    // Parsed in 64 bits so that a huge number fails the range check instead of being cut down by
    // the cast to 32 bits. Text without a leading number parses as 0 and is refused too.
    const long long n = std::strtoll(file.Value("nFrames", 1), nullptr, 10);
    if (n < 1 || n > 65536) {
        *frameCount = 0;
        ErrRaise(kLevelInternal, "Invalid 'nFrames' = %i", *frameCount);
    }
    *frameCount = static_cast<int32_t>(n);
}

}  // namespace

JavaClassRec* TAnimatedTexture::GetJavaClassRec() { return &animatedPeer; }

// ---- TAnimatedTextureList ----

TAnimatedTextureList::~TAnimatedTextureList() noexcept(false) {
    // Entries are null where a load stopped part way, hence the test.
    for (TTexture2D*& frame : frames) {
        if (frame) frame->Release();
        frame = nullptr;
    }
}

CppClassRec* TAnimatedTextureList::GetCppClassRec() { return &listRec; }

bool TAnimatedTextureList::Load() {
    try {
        // Starting flags; the loop below adds those of the loaded frames, so the list ends up with
        // the union.
        TexImageFlags = 0x500;
        SectReader file;
        file.Load(Name(), ';');
        RequireClassName(file, "TAnimatedTextureList");
        file.SelectSection("[General]", 1);
        ReadFrameCount(file, &frameCount);
        time = Str2FloatClamp(file.Value("Time", 1), 0.0f, 0.001f, 1000000.0f, 1);
        loop = Str2IntClamp(file.Value("Loop", 1), 0, 1, 0);
        const int images = file.SelectSection("[Images]", 1);
        // Checked before the frames are loaded, so that the loop below finds one line for every
        // index.
        if (file.NumLines(images) != frameCount) {
            ErrRaise(kLevelInternal, "Section: [Images] Number of images is not equal to nFrames = %i", frameCount);
        }
        // Filled with nulls first: if a later frame fails, the destructor releases just the frames
        // that were loaded.
        frames.assign(static_cast<size_t>(frameCount), nullptr);
        for (int i = 0; i < frameCount; ++i) {
            char line[SectReader::kValueSize];
            file.GetElemByIdx(images, i, line, sizeof line);
            FObj* object = FObj::GetRelative(Name(), line);
            // An object of another class gives null here. Its link is then dropped by hand,
            // because the frame slot no longer refers to it.
            frames[static_cast<size_t>(i)] = dynamic_cast<TTexture2D*>(object);
            if (!frames[static_cast<size_t>(i)]) {
                if (object) object->Release();
                return false;
            }
            TexImageFlags |= frames[static_cast<size_t>(i)]->TexImageFlags;
        }
        // The lower limit of 0.001 on Time keeps this finite: 2 seconds give 0.5 cycles per
        // second, and the shortest cycle gives 1000.
        rate = 1.0f / time;
        return true;
    } catch (...) {
        return false;
    }
}

// With 5 frames, position 0.6 gives 4 x 0.6 = 2.4, so frame 2. Position 1.25 gives 5: looping, 5
// mod 4 is frame 1; otherwise it is clamped to frame 4. A looping list of one frame must return
// early, since its modulus would be 0.
TTexture2D* TAnimatedTextureList::FrameAt(float position) {
    const int n = static_cast<int>(frames.size());
    if (n <= 0) return nullptr;
    // A looping list of one frame shows it; a position below 0 counts as 0.
    if (loop && n == 1) return frames[0];
    const float product = static_cast<float>(n - 1) * position;
    // A position that is not a number counts as 0, because converting it to an index would be
    // undefined.
    const double k = std::isnan(product) ? 0.0 : std::trunc(static_cast<double>(product));
    if (loop) return frames[static_cast<size_t>(k > 0.0 ? std::fmod(k, n - 1) : 0.0)];
    if (k < 0.0) return frames[0];
    if (k > n - 1) return frames[static_cast<size_t>(n - 1)];
    return frames[static_cast<size_t>(k)];
}

void TAnimatedTextureList::Apply(const MaterialLayer* layer) {
    if (!layer) return;
    if (TTexture2D* frame = FrameAt(layer->frame)) frame->Apply(layer);
}

// ---- TAnimatedTextureProc ----

TAnimatedTextureProc::~TAnimatedTextureProc() noexcept(false) {
    // The pixels are owned outright and deleted; the texture and the palette are shared objects,
    // so only this object's link on them is dropped.
    delete pixels;
    pixels = nullptr;
    if (outTexture) outTexture->Release();
    outTexture = nullptr;
    if (palette) palette->Release();
    palette = nullptr;
}

CppClassRec* TAnimatedTextureProc::GetCppClassRec() { return &procRec; }

bool TAnimatedTextureProc::Load() {
    try {
        SectReader file;
        file.Load(Name(), ';');
        // The name comes from the virtual call, so a derived class that runs this Load demands its
        // own name in the file, not the base's.
        RequireClassName(file, GetCppClassRec()->name);
        file.SelectSection("[General]", 1);
        ReadFrameCount(file, &frameCount);
        time = Str2FloatClamp(file.Value("Time", 1), 0.0f, 0.0f, 1000000.0f, 1);
        const int sx = Str2IntClamp(file.Value("BufferSX", 1), 8, 256, 0);
        const int sy = Str2IntClamp(file.Value("BufferSY", 1), 8, 256, 0);
        initTime = Str2FloatClamp(file.Value("InitTime", 1), 0.0f, 0.0f, 10.0f, 0);

        // Loading again replaces the texture, the pixels and the palette, so the earlier ones are
        // let go first.
        if (outTexture) outTexture->Release();
        outTexture = new TTexture2D;
        outTexture->width = sx;
        outTexture->height = sy;
        delete pixels;
        pixels = new TPixelBuffer;
        pixels->Init(sx, sy, nullptr);

        const char* typeName = file.Value("ImageType", 1);
        uint32_t type = 0;
        for (const auto& entry : kImageTypeNames) {
            if (std::strcmp(typeName, entry.name) == 0) type = entry.type;
        }
        if (!type) ErrInternal("Invalid ImageType: %s", typeName);
        TexImageFlags = type | 0x300;
        if (palette) palette->Release();
        palette = nullptr;
        if (type == kTexKindPalette) {
            // The palette is looked up for "tiPalette" only. A missing name and an object that is
            // not a palette both leave it null and end in the error below; with "tiAlpha" it stays
            // null and the upload gets no palette.
            if (const char* paletteName = file.Find("PaletteName")) {
                FObj* object = FObj::GetRelative(Name(), paletteName);
                palette = dynamic_cast<TPalette*>(object);
                if (!palette && object) object->Release();
            }
            if (!palette) ErrInternal("TAnimatedTextureProc::Load() - Palette required in field 'PaletteName'");
        }

        outTexture->layerFlags = PendingTexFlags;
        outTexture->TexImageFlags = TexKindFromLayerFlags(PendingTexFlags, 1, palette != nullptr);
        // Cleared so that the first upload shows defined pixels before a generator has run.
        std::memset(pixels->data, 0, static_cast<size_t>(pixels->Size()));
        outTexture->Upload(pixels->data, palette);

        file.SelectSection("[Generator]", 1);
        subType = Str2IntClamp(file.Value("SubType", 1), 0, 255, 0);
        return true;
    } catch (...) {
        return false;
    }
}

void TAnimatedTextureProc::Apply(const MaterialLayer* layer) {
    // Null until Load has made the texture; applying before that does nothing.
    if (outTexture) outTexture->Apply(layer);
}
