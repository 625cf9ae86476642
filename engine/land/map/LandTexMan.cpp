/*
 * Keeps the GPU resources of a loaded map in lists and frees them together, beside the helpers
 * that load, dither and upload textures. The list variant of LoadTextureFromTga pushes its texture
 * into LandTexMan, while the plain one only adds a bump record when the picture was shaded,
 * leaving ownership to its caller. Release empties the lists, so the manager can be filled again
 * by the next load. It deletes GL objects only while a context is current.
 */
#include "land/map/LandTexMan.h"

#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "landrender/buffers/VertexBuffer.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureLoaders.h"
#include "texture/textures/TextureState.h"

#include <cctype>
#include <cstring>

TLandTexMan LandTexMan;
int32_t TexReloadGroup = 0;
float LastBumpLightDir[3] = {0.0f, 0.0f, 0.0f};
const char* const kLandTexDir = "MAPS/_Tex/";

namespace {

// A WGL context is current per thread, so this answers for the calling thread only.
bool HasGLContext() { return wglGetCurrentContext() != nullptr; }

}  // namespace

std::string LandTexPath(const std::string& name) { return kLandTexDir + name; }

// A null name gives an empty string. The cast to unsigned char is needed because tolower is
// undefined for negative values, which a plain char above 127 can be.
std::string LowerName(const char* name) {
    std::string lower = name ? name : "";
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The render manager's record is updated with the GL binding; a bind that skipped it would leave
// the record naming the wrong texture.
void BindLandTexture(uint32_t name) {
    gl.BindTexture(GL_TEXTURE_2D, name);
    RenderManager.glState.boundTexture = name;
}

TLandTexMan::TLandTexMan() : TArray<int32_t>(1024), records(8), displayLists(16), queries(16), buffers(16) {}

TLandTexMan::~TLandTexMan() {
    // At library unload the listed buffers (static records of their own) may
    // be gone already: they free their own memory.
    buffers.ResetCount();
    Release();
}

int32_t TLandTexMan::Push(int32_t texture) {
    *AddOne() = texture;
    return texture;
}

void TLandTexMan::Append(const int32_t* textures, int n) {
    for (int i = 0; i < n; ++i) Push(textures[i]);
}

int32_t TLandTexMan::NewTexture() { return Push(static_cast<int32_t>(GenTextureName())); }

void TLandTexMan::AddBuffer(TVBO* buffer) { *buffers.AddOne() = buffer; }

void TLandTexMan::Release() {
    const bool context = HasGLContext();
    if (context) {
        for (int i = 0; i < count; ++i) DeleteTextureID(static_cast<uint32_t>(data[i]));
    }
    // The names are dropped even when no context allowed their deletion, so a second Release
    // doesn't meet them again.
    ResetCount();
    displayLists.ResetCount();
    queries.ResetCount();
    records.ResetCount();
    for (int i = 0; i < buffers.count; ++i) {
        if (context) {
            buffers[i]->Free();
        } else {
            // Without a context only the memory can go.
            buffers[i]->SetData(nullptr, 0, 1);
        }
    }
    buffers.ResetCount();
    LandCubePBuffer = nullptr;
    if (context) {
        reflection.Destroy();
        cube.Destroy();
    }
}

// In each variant mip adds just the bit 0x10, as in 0x0F to 0x1F; the final 0 is for a value
// outside the enum.
uint32_t TexListFlags(TexList variant, int mip) {
    switch (variant) {
    case TexList::A: return mip ? 0x1Fu : 0x0Fu;
    case TexList::B: return mip ? 0x2001Fu : 0x2000Fu;
    case TexList::C: return mip ? 0x8000201Fu : 0x8000200Fu;
    case TexList::D: return mip ? 0x1Cu : 0x0Cu;
    }
    return 0;
}

int32_t LoadTextureFromTga(const char* name, uint32_t flags) {
    uint32_t texture = 0;
    int width = 0, height = 0;
    if (TGAFile_LoadTexture(name, flags, &texture, &width, &height) <= 0) ErrInternal("LoadTextureFromTga('%s')", name);
    if (BumpApplied) {
        // The longest name that fits is 127 characters, as the terminator takes the last byte.
        if (std::strlen(name) >= static_cast<size_t>(TBumpListItem::kNameSize)) {
            // No record could name it again: refused rather than cut.
            DeleteTextureID(texture);
            ErrInternal("LoadTextureFromTga('%s') - name too long", name);
        }
        TBumpListItem* item = LandTexMan.records.AddOne();
        std::memset(item->name, 0, sizeof item->name);
        std::strcpy(item->name, name);
        item->texture = static_cast<int32_t>(texture);
        item->group = TexReloadGroup;
        item->flags = static_cast<int32_t>(flags);
    }
    return static_cast<int32_t>(texture);
}

int32_t LoadTextureFromTga(const char* name, TexList variant, int mip) {
    return LandTexMan.Push(LoadTextureFromTga(name, TexListFlags(variant, mip)));
}

int32_t DitherNoiseBit = 0;

// Each channel is dithered on its own, top to bottom and left to right. The bits that 5-6-5 can't
// hold are split between the pixel to the right (d), the one below (err) and the one below right
// (e). With 103 in red, 96 is stored and 7 is left: d is 21 >> 3 = 2, 2 goes below, and 3 plus the
// noise bit goes below right.
void DitherRGBToHiColor(uint8_t* rgb, int width, int rows) {
    constexpr int kMaxWidth = 512;
    constexpr uint32_t kNoise = 0x4B412C96u;
    int32_t& noiseBit = DitherNoiseBit;
    if (width > kMaxWidth) ErrWarning("DitherRGBToHiColor() - Size exceeds limits : SX = %i > 512 - ", width);
    // The error row holds 512 columns: wider pictures are dithered in their
    // first 512 columns only.
    const int columns = width > kMaxWidth ? kMaxWidth : width;
    if (columns <= 0 || rows <= 0) return;
    const int keep[3] = {248, 252, 248};
    const int low[3] = {7, 3, 7};
    int err[kMaxWidth];
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < columns; ++k) err[k] = 0;
        for (int row = 0; row < rows; ++row) {
            // Rows are stepped by the full width, not by columns, so a picture wider than 512
            // still starts each row at the right byte.
            uint8_t* p = rgb + static_cast<int64_t>(row) * width * 3 + c;
            int d = 0, e = 0;
            for (int k = 0; k < columns; ++k, p += 3) {
                int f = *p + err[k] + d;
                // Without the clamp a bright pixel would wrap to dark: 258 & 248 is 0.
                if (f > 255) f = 255;
                *p = static_cast<uint8_t>(f & keep[c]);
                d = ((f & low[c]) * 3) >> 3;
                // Here err[k] turns from the error of the row above into that for the row below,
                // and e still holds the previous pixel's diagonal share, so this must come before
                // e is replaced.
                err[k] = e + d;
                e = static_cast<int>((kNoise >> noiseBit) & 1u) + (f & low[c]) - 2 * d;
                noiseBit = noiseBit == 30 ? 0 : noiseBit + 1;
            }
        }
    }
}

void UploadPixelBuffer(int32_t texture, TPixelBuffer& buffer, int dither) {
    if (texture == 0 || !buffer.data || buffer.BytesPerTexel() != 3) return;
    // Dithering rewrites the caller's buffer, not a copy.
    if (dither) DitherRGBToHiColor(buffer.data, buffer.width, buffer.height);
    LoadTextureFromData(kSkyTexFlags, buffer.data, 3, buffer.width, buffer.height, static_cast<uint32_t>(texture));
}
