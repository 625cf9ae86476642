// Helpers of the texture and material suites: the host's off-screen context
// with the render start-up done (extensions loaded, settings made), a data
// root of its own, the texture module's state at known values, tiny TGA
// files and read-back of uploaded levels.
#pragma once

#include "foundation/objects/FObj.h"
#include "render/gl/GL.h"

#include "HostContext.h"
#include "ImageFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GLRecorder;

namespace fixtures {

// A w x h TGA of 1, 3 or 4 bytes per pixel from R, G, B(, A) bytes, top row
// first (a 1-byte picture is an 8-bit grey one).
std::string TgaOf(int w, int h, int bytesPerPixel, const Bytes& pixels);
// A picture of n pixels of p bytes whose bytes count up from 'start'.
Bytes Ramp(int64_t n, int p, int start = 0);

// Objects listed in the name table, besides the system code pages (which
// stay listed from the first use of code pages on).
int ListedObjects();

// The texture module between cases: full 32-bit formats, no render flags,
// the best texture quality, names deleted when asked, nothing pending.
class TextureTest : public HostContextTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Put(const std::string& name, const std::string& bytes) const { dir.Write(name, bytes); }
    // FObj::Get, the object released at the end; printed lines go to 'printed'.
    FObj* Get(const char* name, std::string* printed = nullptr);
    template <class T>
    T* GetAs(const char* name, std::string* printed = nullptr) {
        return dynamic_cast<T*>(Get(name, printed));
    }
    // Quality settings: TexQual / TexLandQual states (3 = Original).
    static void SetTexQual(int state);
    static void SetTexLandQual(int state);

    testhost::TempDir dir;
    std::vector<FObj*> held;
};

// Texture levels as GL holds them.
int LevelParameter(GLuint name, int level, GLenum parameter);
// Width and height of a level, "0x0" when it has none.
std::string LevelSize(GLuint name, int level);
// The level's texels read back in 'format' (GL_RGBA, GL_RGB, GL_ALPHA...).
Bytes ReadLevel(GLuint name, int level, GLenum format);

// The internal formats of the recorded glTexImage2D calls, in order.
std::vector<int> RecordedInternalFormats(const GLRecorder& recorder);
// "WxH" of each recorded glTexImage2D call.
std::vector<std::string> RecordedLevelSizes(const GLRecorder& recorder);

}  // namespace fixtures
