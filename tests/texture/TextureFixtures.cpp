/*
 * Puts each texture test on the same footing and reads back what the engine gave to OpenGL. SetUp
 * brings the render manager, the texture flags and the quality sliders to fixed values; Get keeps
 * the objects it fetches in 'held', and TearDown releases them before it checks that none is left
 * listed. The level functions ask OpenGL about a texture, while the Recorded functions pick
 * arguments out of the recorder's call texts. TgaOf and Ramp make the input pictures.
 */
#include "TextureFixtures.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"
#include "platform/Win32.h"
#include "render/manager/RenderManager.h"
#include "texture/fonts/CodePage.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace fixtures {

std::string TgaOf(int w, int h, int bytesPerPixel, const Bytes& pixels) {
    TgaSpec spec;
    spec.width = static_cast<uint16_t>(w);
    spec.height = static_cast<uint16_t>(h);
    spec.bits = static_cast<uint8_t>(8 * bytesPerPixel);
    // TGA type 3 is an uncompressed grey picture; the spec's default, 2, is true colour.
    if (bytesPerPixel == 1) spec.imageType = 3;
    // Bit 0x20 says that the first row is the top one, so rows go in as given; the low bits give
    // the alpha depth, 8 for four-byte pixels.
    spec.descriptor = static_cast<uint8_t>(0x20 | (bytesPerPixel == 4 ? 8 : 0));
    Bytes stored = pixels;
    if (bytesPerPixel >= 3) {
        // TGA stores blue first, so red and blue change places in the copy; the caller's pixels
        // stay as they are.
        for (size_t i = 0; i + 2 < stored.size(); i += static_cast<size_t>(bytesPerPixel)) std::swap(stored[i], stored[i + 2]);
    }
    return TgaBytes(spec, {}, stored);
}

Bytes Ramp(int64_t n, int p, int start) {
    Bytes bytes(static_cast<size_t>(n * p));
    // Counts on through all the bytes and wraps at 256: from 250, the seventh byte is 0.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(start + static_cast<int>(i));
    return bytes;
}

int ListedObjects() {
    char ansi[32], oem[32];
    std::snprintf(ansi, sizeof ansi, "font/%u.cp", GetACP());
    std::snprintf(oem, sizeof oem, "font/%u.cp", GetOEMCP());
    int n = 0;
    for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
        // The code pages of the system's ANSI and OEM sets are left out, so the checks in SetUp
        // and TearDown pass with them still listed. Any other code page counts.
        const bool systemPage = dynamic_cast<CodePage*>(object) && object->Name() &&
                                (std::strcmp(object->Name(), ansi) == 0 || std::strcmp(object->Name(), oem) == 0);
        if (!systemPage) ++n;
    }
    return n;
}

void TextureTest::SetUp() {
    HostContextTest::SetUp();
    CurEnv = nullptr;
    QMX_SetDataRoot(dir.Path().c_str());
    if (FObjHashTable::Count() == 0) FObjHashTable_ResetEmpty();
    // A failure here ends SetUp and GoogleTest skips the test's body, so leftovers are blamed on
    // the earlier case and not on this one.
    ASSERT_EQ(ListedObjects(), 0) << "objects left by an earlier case";
    testing::internal::CaptureStderr();
    RenderManager.Begin(32, 24);
    testing::internal::GetCapturedStderr();
    // The frame's state reset: rows of pixels are byte-aligned from here on.
    RenderManager.ResetDynamicFlags();
    // Set after Begin and the flag reset, so that whatever those two leave in these globals is
    // overwritten.
    RenderFlags = 0;
    TexUploadOptions = kUploadFull32Bit;
    PendingTexFlags = 0;
    AppliedTexFlags = -1;
    LastColorTable = nullptr;
    TextureDeleteEnabled = 1;
    RenderManager.glState.boundTexture = 0;
    RenderManager.frameCounter = 0;
    SetTexQual(3);
    SetTexLandQual(3);
    RenderManager.sliderTexLarge->current = 0;
    RenderManager.sliderTexLandLarge->current = 0;
}

void TextureTest::TearDown() {
    // The references must go before the count below, which would otherwise include the test's own
    // objects.
    for (FObj* object : held) object->Release();
    held.clear();
    EXPECT_EQ(ListedObjects(), 0) << "objects left behind";
    EXPECT_EQ(PendingTexFlags, 0u);
    QMX_SetDataRoot("");
    HostContextTest::TearDown();
}

// The reference belongs to the fixture until TearDown, so a test must not release it as well. Each
// successful call adds an entry, even for a name fetched before. A null result is returned but not
// held.
FObj* TextureTest::Get(const char* name, std::string* printed) {
    testing::internal::CaptureStderr();
    FObj* object = FObj::Get(name);
    const std::string text = testing::internal::GetCapturedStderr();
    if (printed) *printed = text;
    if (object) held.push_back(object);
    return object;
}

void TextureTest::SetTexQual(int state) { RenderManager.sliderTexQual->current = state; }

void TextureTest::SetTexLandQual(int state) { RenderManager.sliderTexLandQual->current = state; }

int LevelParameter(GLuint name, int level, GLenum parameter) {
    GLint value = 0;
    // Binds behind the engine's back: the texture stays bound, and RenderManager's boundTexture is
    // not updated.
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

std::string LevelSize(GLuint name, int level) {
    return std::to_string(LevelParameter(name, level, GL_TEXTURE_WIDTH)) + "x" +
           std::to_string(LevelParameter(name, level, GL_TEXTURE_HEIGHT));
}

Bytes ReadLevel(GLuint name, int level, GLenum format) {
    const int w = LevelParameter(name, level, GL_TEXTURE_WIDTH);
    const int h = LevelParameter(name, level, GL_TEXTURE_HEIGHT);
    const int p = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
    Bytes texels(static_cast<size_t>(w) * h * p);
    // With OpenGL's default alignment of 4, a row of three RGB texels would take 12 bytes instead
    // of 9 and the read would run past the buffer. The setting stays at 1 afterwards.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.BindTexture(GL_TEXTURE_2D, name);
    if (!texels.empty()) gl.GetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

namespace {

// Expects a text that ends with its closing bracket: "F(1, 2)" is cut to "1, 2" and gives "1" and
// "2".
std::vector<std::string> Arguments(const std::string& text) {
    std::vector<std::string> parts;
    const size_t open = text.find('(');
    std::stringstream in(text.substr(open + 1, text.size() - open - 2));
    std::string part;
    while (std::getline(in, part, ',')) {
        if (!part.empty() && part[0] == ' ') part.erase(0, 1);
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::vector<int> RecordedInternalFormats(const GLRecorder& recorder) {
    std::vector<int> formats;
    // The third argument of glTexImage2D is the internal format; stoi needs the recorder to write
    // it as a decimal number.
    for (const std::string& call : recorder.Named("TexImage2D")) formats.push_back(std::stoi(Arguments(call)[2]));
    return formats;
}

std::vector<std::string> RecordedLevelSizes(const GLRecorder& recorder) {
    std::vector<std::string> sizes;
    for (const std::string& call : recorder.Named("TexImage2D")) {
        const auto a = Arguments(call);
        // Width and height follow the internal format and are joined as text, in the same "WxH"
        // form as LevelSize.
        sizes.push_back(a[3] + "x" + a[4]);
    }
    return sizes;
}

}  // namespace fixtures
