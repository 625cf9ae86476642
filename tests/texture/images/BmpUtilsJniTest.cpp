// The natives of BmpUtils called through a real JVM: answers, failures as
// -1 or false without a host exception, null names.
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"

#include "TextureFixtures.h"
#include "TextureNatives.h"

#include <string>

namespace {

// The class name is in the slash-separated form that JNI class lookups use.
constexpr const char* kBmp = "com/qorvex/ux7/engine/BmpUtils";

class BmpUtilsNatives : public TextureNatives {
protected:
    void SetUp() override {
        // The base set-up runs first because dir and env, used below, belong to the fixture it
        // prepares.
        TextureNatives::SetUp();
        fixtures::BmpSpec spec;
        spec.width = 8;
        spec.height = 16;
        // 1024 bytes are 256 palette entries of four bytes, and 128 are the 8 x 16 indices.
        dir.Write("in.bmp", fixtures::BmpBytes(spec, fixtures::Noise(1024, 1), fixtures::Noise(128, 2)));
        // Lines printed so far are taken out here, so that the check at the end of the test counts
        // lines of the test itself.
        testhost::TakePrintedLines();
    }
    jstring Text(const char* text) { return text ? env->NewStringUTF(text) : nullptr; }
    bool Convert(const char* native, const char* a, const char* b, const char* c = nullptr) {
        // These two natives take three strings. The signature has to match the declared method
        // exactly, or the JVM does not find it.
        if (std::string(native) == "BMP8PalTo2TGA4" || std::string(native) == "BMP8PalTo4TGA4") {
            return CallBool(kBmp, native, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z", Text(a), Text(b),
                            Text(c));
        }
        return CallBool(kBmp, native, "(Ljava/lang/String;Ljava/lang/String;)Z", Text(a), Text(b));
    }
};

TEST_F(BmpUtilsNatives, AnswersAndFailures) {
    const char* size = "(Ljava/lang/String;)I";
    // Width sits in the low 16 bits and height above them: 8 + 16 * 65536 = 1048584.
    EXPECT_EQ(CallInt(kBmp, "RectSizeBMP8Pal", size, Text("in.bmp")), 8 + (16 << 16));
    EXPECT_EQ(CallInt(kBmp, "squareSizeBMP8Pal", size, Text("in.bmp")), -1);
    EXPECT_EQ(CallInt(kBmp, "squareSizeBMP8Pal", size, Text(nullptr)), -1);
    EXPECT_TRUE(Convert("BMP8PalTo2TGA4", "in.bmp", "top.tga", "bottom.tga"));
    EXPECT_TRUE(dir.Exists("top.tga"));
    EXPECT_TRUE(Convert("BMP8PalToTGA3", "in.bmp", "plain.tga"));
    EXPECT_TRUE(Convert("BMP8Scale05", "in.bmp", "half.bmp"));
    EXPECT_TRUE(dir.Exists("half.bmp"));
    // Failures answer false and leave no host exception.
    EXPECT_FALSE(Convert("BMP8PalToTGA4", "in.bmp", "square.tga"));
    EXPECT_FALSE(Convert("BMP8Pal192x256ToTGA3", "in.bmp", "skin.tga"));
    // An 8 x 16 picture is neither square nor 512 or 1024 wide, so the skin set is refused before
    // the mask matters.
    EXPECT_FALSE(Convert("BMP8PalTo4TGA4", "in.bmp", "mask", "out"));
    EXPECT_FALSE(Convert("BMP8Scale05", "missing.bmp", "x.bmp"));
    EXPECT_FALSE(Convert("BMP8PalToTGA3", nullptr, "x.tga"));
    // Here the input is good and one of the two output names is null.
    EXPECT_FALSE(Convert("BMP8PalTo2TGA4", "in.bmp", "a.tga", nullptr));
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_FALSE(testhost::TakePrintedLines().empty());
}

}  // namespace
