// The natives of CodePage and TTFont called through a real JVM: peers and
// links, lookups by name, bad handles, strings and arrays that are too
// short, the transform callback into the host, reloads for another width.
#include "foundation/host/NativeCall.h"
#include "platform/Qmx.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/fonts/CodePage.h"
#include "texture/fonts/TTFont.h"
#include "texture/materials/Material.h"
#include "texture/textures/TextureState.h"

#include "CodePageOracle.h"
#include "FontFixtures.h"
#include "GLRecorder.h"
#include "TextureFixtures.h"
#include "TextureNatives.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kCodePage = "com/qorvex/ux7/engine/CodePage";
constexpr const char* kFont = "com/qorvex/ux7/engine/TTFont";
constexpr const char* kGObj = "com/qorvex/ux7/engine/GObj";

// The tests hold handles, the ints the natives take, while the peers behind them are kept in
// 'peers' until TearDown. A native that raises leaves its exception pending; Exception takes it,
// so a test reads it after a call that may raise and before the next one.
class FontNatives : public TextureNatives {
protected:
    void SetUp() override {
        TextureNatives::SetUp();
        // The width picks the [CharSize] line: at 640 the fonts below load with 10 points, at 1024
        // with 14.
        ContextWidth = 640;
        dir.Write("font/DejaVuSans.ttf", fonttest::SystemFontBytes());
        dir.Write("font/white.tga", fixtures::TgaOf(2, 2, 4, fixtures::Bytes(16, 255)));
        dir.Write("font/default.mat",
                  "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName white.tga\ntfBlend 1\ntfModulate 1\n");
        // The codes are the space, 1, 2, A, B, H and l, which cover the texts drawn and measured
        // below.
        dir.Write("font/b.font", fonttest::FontText("TTTextureBFont", "640 10\n1024 14", "32 49 50 65 66 72 108"));
        dir.Write("font/t.font", fonttest::FontText("TTTextureFont", "640 10\n1024 14", "32 49 50 65 66 72 108"));
        dir.Write("font/cp1251.cp", fonttest::CodePageFileOf("CP1251"));
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        gl.Ortho(0.0, kWidth, 0.0, kHeight, -1.0, 1.0);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        // What the start-up printed is thrown away, so that a test sees its own lines.
        testhost::TakePrintedLines();
    }
    void TearDown() override {
        // The order matters: finalising queues the objects the peers held, DeleteCppObjects
        // empties the queue, and then the count of listed objects can be 0. Something a test
        // leaves linked, such as an application page of its own, shows up here.
        for (jobject peer : peers) Finalize(peer);
        CallVoid(kGObj, "DeleteCppObjects", "()V");
        EXPECT_EQ(fixtures::ListedObjects(), 0);
        ContextWidth = 640;
        TextureNatives::TearDown();
    }

    // A null 'arg' means a method without parameters, so a null string cannot be passed this way;
    // setApp gets its null through CallVoid.
    jobject CallObject(const char* cls, const char* name, const char* signature, jstring arg = nullptr) {
        jclass c = Cls(cls);
        jobject result = arg ? env->CallStaticObjectMethod(c, Method(c, name, signature), arg)
                             : env->CallStaticObjectMethod(c, Method(c, name, signature));
        // This only asks and clears nothing: an exception stays pending for Exception to take.
        env->ExceptionCheck();
        return result;
    }
    jint HandleOf(jobject peer) {
        // No peer gives 0, which is how a failed lookup reaches the tests as a handle.
        if (!peer) return 0;
        return env->GetIntField(peer, env->GetFieldID(env->GetObjectClass(peer), "handle", "I"));
    }
    // A peer the test lets the host collect at the end.
    jobject Keep(jobject peer) {
        // The global reference keeps the peer alive past the local one, since TearDown reads its
        // handle field. The local reference is returned as it came, so calls can be nested.
        if (peer) peers.push_back(env->NewGlobalRef(peer));
        return peer;
    }
    void Finalize(jobject peer) {
        CallVoid(kGObj, "Finalize", "(I)V", HandleOf(peer));
        env->DeleteGlobalRef(peer);
    }
    jint Links(jint handle) { return CallInt(kGObj, "LinkCount", "(I)I", handle); }
    jstring Text(const char* text) { return env->NewStringUTF(text); }
    jcharArray Chars(const std::string& text) {
        const std::vector<uint16_t> units = fonttest::U(text);
        jcharArray a = env->NewCharArray(static_cast<jsize>(units.size()));
        // jchar is an unsigned 16-bit type like uint16_t, so the units are copied as they are.
        env->SetCharArrayRegion(a, 0, static_cast<jsize>(units.size()), reinterpret_cast<const jchar*>(units.data()));
        return a;
    }
    std::string String(jobject text) {
        if (!text) return "(null)";
        const char* utf = env->GetStringUTFChars(static_cast<jstring>(text), nullptr);
        // The copy is made before the release, after which 'utf' is no longer valid.
        std::string copy = utf;
        env->ReleaseStringUTFChars(static_cast<jstring>(text), utf);
        return copy;
    }
    // Each call keeps the peer it gets, so a test may ask for the same name again and needs no
    // clean-up of its own.
    jint Font(const char* name) { return HandleOf(Keep(CallObject(kFont, "get", "(Ljava/lang/String;)Lcom/qorvex/ux7/engine/TTFont;", Text(name)))); }
    // The peer is not kept here; the caller wraps the call in Keep when the peer has to last until
    // TearDown.
    jobject Page(const char* native, const char* name = nullptr) {
        if (name) return CallObject(kCodePage, native, "(Ljava/lang/String;)Lcom/qorvex/ux7/engine/CodePage;", Text(name));
        return CallObject(kCodePage, native, "()Lcom/qorvex/ux7/engine/CodePage;");
    }
    // The form in which TakeException gives an exception: class, colon and message.
    static std::string Runtime(const std::string& text) { return "java.lang.RuntimeException: " + text; }
    std::string Exception() { return testhost::TakeException(); }

    std::vector<jobject> peers;
};

// ---- CodePage ----

TEST_F(FontNatives, TheSystemPages) {
    jobject app = Keep(Page("getApp"));
    ASSERT_NE(app, nullptr);
    const jint handle = HandleOf(app);
    jclass c = Cls(kCodePage);
    // NameCP takes an int, which CallObject has no way to pass, so the call is made directly.
    auto name = [&](jint h) {
        jobject text = env->CallStaticObjectMethod(c, Method(c, "NameCP", "(I)Ljava/lang/String;"), h);
        env->ExceptionCheck();
        return String(text);
    };
    EXPECT_EQ(name(handle), "1252");
    // Byte 0x80 is the euro sign; 0x81 is one of the bytes that page 1252 leaves undefined.
    EXPECT_EQ(CallInt(kCodePage, "Translate", "(II)I", handle, 0x80), 0x20AC);
    EXPECT_EQ(CallInt(kCodePage, "Translate", "(II)I", handle, 0x81), -1);
    EXPECT_EQ(CallInt(kCodePage, "Translate", "(II)I", handle, 65), 65);
    EXPECT_EQ(CallInt(kCodePage, "Size", "(I)I", handle), 128 + 123);  // CP1252 leaves five bytes undefined
    jobject oem = Keep(Page("getSystemOem"));
    EXPECT_EQ(name(HandleOf(oem)), "437");
    jobject ansi = Keep(Page("getSystemAnsi"));
    // No application page has been set, so getApp and getSystemAnsi give the same object.
    EXPECT_EQ(HandleOf(ansi), handle);
    // Every getApp adds a link that the call never gives back.
    const jint links = Links(handle);
    Keep(Page("getApp"));
    EXPECT_EQ(Links(handle), links + 1);
    Keep(Page("getApp"));
    EXPECT_EQ(Links(handle), links + 2);
}

TEST_F(FontNatives, PagesByName) {
    jobject page = Keep(Page("get", "cp1251"));
    ASSERT_NE(page, nullptr);
    const jint handle = HandleOf(page);
    EXPECT_EQ(Links(handle), 1);  // the peer's
    EXPECT_EQ(CallInt(kCodePage, "Translate", "(II)I", handle, 0xC0), 0x410);
    // The second lookup finds the listed page and its peer, so the count stays at 1 and the result
    // needs no Keep.
    EXPECT_EQ(HandleOf(Page("get", "cp1251")), handle);
    EXPECT_EQ(Links(handle), 1);
    EXPECT_EQ(Page("get", "missing"), nullptr);
    EXPECT_EQ(HandleOf(Page("get", "1252")), HandleOf(Keep(Page("getSystemAnsi"))));

    // setApp: a page that is not there changes nothing; one that is becomes
    // the application's page.
    const jint app = HandleOf(Keep(Page("getApp")));
    CallVoid(kCodePage, "setApp", "(Ljava/lang/String;)V", Text("missing"));
    EXPECT_EQ(HandleOf(Keep(Page("getApp"))), app);
    CallVoid(kCodePage, "setApp", "(Ljava/lang/String;)V", Text("cp1251"));
    EXPECT_EQ(HandleOf(Keep(Page("getApp"))), handle);
    // Back to the system page before the end: the application's link would otherwise keep cp1251
    // listed past the check in TearDown.
    CallVoid(kCodePage, "setApp", "(Ljava/lang/String;)V", Text("1252"));
    EXPECT_EQ(HandleOf(Keep(Page("getApp"))), app);
    CallVoid(kCodePage, "setApp", "(Ljava/lang/String;)V", nullptr);
    EXPECT_EQ(Exception(), "");
}

TEST_F(FontNatives, CodePageHandlesThatAreNone) {
    const jint font = Font("b");
    ASSERT_NE(font, 0);
    jclass c = Cls(kCodePage);
    // Zero, a live object of another class and a number that stands for no object. The code-page
    // natives answer 0 or null without an exception, where the font natives further down raise
    // one.
    for (jint handle : {jint(0), font, jint(0x7fff1234)}) {
        EXPECT_EQ(CallInt(kCodePage, "Translate", "(II)I", handle, 200), 0);
        EXPECT_EQ(CallInt(kCodePage, "Size", "(I)I", handle), 0);
        jobject name = env->CallStaticObjectMethod(c, Method(c, "NameCP", "(I)Ljava/lang/String;"), handle);
        env->ExceptionCheck();
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(Exception(), "");  // silently
    }
    // A name listed by an object of another class gives no page; the
    // lookup's link goes again.
    auto* material = new TMaterial;
    ASSERT_EQ(material->Rename("font/other.cp"), 1);
    EXPECT_EQ(Page("get", "other"), nullptr);
    CallVoid(kCodePage, "setApp", "(Ljava/lang/String;)V", Text("other"));
    // Still the link the material was made with: both lookups, by get and by setApp, took one and
    // gave it back.
    EXPECT_EQ(material->linkCount, 1);
    material->Release();
    EXPECT_EQ(Exception(), "");
}

// ---- TTFont ----

TEST_F(FontNatives, FontsByName) {
    const jint b = Font("b");
    ASSERT_NE(b, 0);
    EXPECT_EQ(Links(b), 1);  // the new peer holds the only link
    EXPECT_EQ(Font("b"), b);
    EXPECT_EQ(Links(b), 1);
    EXPECT_NE(Font("t"), 0);
    EXPECT_EQ(Font("missing"), 0);
    // A ".font" file naming another class gives no font.
    dir.Write("font/mat.font", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName white.tga\n");
    // The file makes an object, but not a font, and it has to go again: the count on the next line
    // would be 5 if it stayed.
    EXPECT_EQ(Font("mat"), 0);
    EXPECT_EQ(fixtures::ListedObjects(), 4);  // b, t, default.mat and its texture
    // 10 points at 96 dots per inch are 10 * 96 / 72 = 13.33 pixels, and the height is 13.
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", b), 13);
    EXPECT_LT(CallInt(kFont, "Descender", "(I)I", b), 0);
    // Saved with a UTF-8 byte-order mark, which reads as nothing.
    dir.Write("font/marked.font",
              "\xEF\xBB\xBF" + fonttest::FontText("TTTextureBFont", "640 10\n1024 14", "32 49 50 65 66 72 108"));
    const jint marked = Font("marked");
    ASSERT_NE(marked, 0);
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", marked), 13);
}

TEST_F(FontNatives, FontHandlesThatAreNone) {
    // A valid handle of the wrong class, beside 0 and a number for no object.
    const jint page = HandleOf(Keep(Page("getApp")));
    const std::string corrupted = Runtime("internal pointer to object TTFont is corrupted");
    jclass c = Cls(kFont);
    // The natives below get each handle with arguments that are otherwise in order, so the message
    // can only come from the handle. Each exception is taken before the next call, because JNI
    // allows few calls while one is pending.
    for (jint handle : {jint(0), page, jint(0x7fff1234)}) {
        CallVoid(kFont, "Output", "(IIFFFLjava/lang/String;II)V", handle, -1, 0.0f, 0.0f, 0.0f, Text("A"), 0, 1);
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kFont, "Output", "(IIFFF[CII)V", handle, -1, 0.0f, 0.0f, 0.0f, Chars("A"), 0, 1);
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kFont, "OutputClip", "(IIFFFLjava/lang/String;IIFFFF)V", handle, -1, 0.0f, 0.0f, 0.0f, Text("A"), 0, 1,
                 0.0f, 0.0f, 9.0f, 9.0f);
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kFont, "OutputClipArr", "(IIFFF[CIIFFFF)V", handle, -1, 0.0f, 0.0f, 0.0f, Chars("A"), 0, 1, 0.0f, 0.0f,
                 9.0f, 9.0f);
        EXPECT_EQ(Exception(), corrupted);
        // A native with a result gives 0 beside the exception.
        EXPECT_EQ(CallFloat(kFont, "Width", "(ILjava/lang/String;II)F", handle, Text("A"), 0, 1), 0.0f);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kFont, "Len", "(I[CIIFI)I", handle, Chars("A"), 0, 1, 10.0f, 0), 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kFont, "LenEnd", "(ILjava/lang/String;IIFI)I", handle, Text("A"), 0, 1, 10.0f, 0), 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kFont, "Height", "(I)I", handle), 0);
        EXPECT_EQ(Exception(), corrupted);
        EXPECT_EQ(CallInt(kFont, "Descender", "(I)I", handle), 0);
        EXPECT_EQ(Exception(), corrupted);
        CallVoid(kFont, "ReloadOnResize", "(I)V", handle);
        EXPECT_EQ(Exception(), corrupted);
        // A real transform, so that the check of the transform cannot be what raises.
        jobject transform = env->NewObject(Cls("com/qorvex/test/TestFontTransform"),
                                           env->GetMethodID(Cls("com/qorvex/test/TestFontTransform"), "<init>", "()V"));
        env->CallStaticVoidMethod(c, Method(c, "Transform", "(ILjava/lang/Object;ILjava/lang/String;II)V"), handle,
                                  transform, -1, Text("A"), 0, 1);
        env->ExceptionCheck();
        EXPECT_EQ(Exception(), corrupted);
    }
}

TEST_F(FontNatives, RunsAgainstTheirStringsAndArrays) {
    for (const char* name : {"b", "t"}) {
        const jint font = Font(name);
        const std::string cls = name[0] == 'b' ? "TTTextureBFont" : "TTTextureFont";
        const std::string outOfBounds = Runtime("INTERNAL ERROR: " + cls + ": String Index Out Of Bounds ");
        const float ab = CallFloat(kFont, "Width", "(ILjava/lang/String;II)F", font, Text("AB"), 0, 2);
        EXPECT_GT(ab, 0.0f);
        // From index 1 of xAB the run is AB again, so string and array must measure the same.
        EXPECT_EQ(CallFloat(kFont, "Width", "(I[CII)F", font, Chars("xAB"), 1, 2), ab);
        struct Case {
            jint start, count;
            const char* value;
        };
        // With two characters in the text, 1 + 2 passes the end and the message gives 3; a
        // negative count or start is given itself. In the last case 2 + 2147483647 does not fit an
        // int, and the message must show 2147483647 instead of a sum wrapped to a negative number.
        for (const Case& c : {Case{1, 2, "3"}, Case{0, -1, "-1"}, Case{-1, 1, "-1"}, Case{2, 0x7fffffff, "2147483647"}}) {
            EXPECT_EQ(CallFloat(kFont, "Width", "(ILjava/lang/String;II)F", font, Text("AB"), c.start, c.count), 0.0f);
            EXPECT_EQ(Exception(), outOfBounds + c.value + "\n") << c.start << " " << c.count;
            EXPECT_EQ(CallFloat(kFont, "Width", "(I[CII)F", font, Chars("AB"), c.start, c.count), 0.0f);
            EXPECT_EQ(Exception(), outOfBounds + c.value + "\n") << c.start << " " << c.count;
            CallVoid(kFont, "Output", "(IIFFF[CII)V", font, -1, 0.0f, 0.0f, 0.0f, Chars("AB"), c.start, c.count);
            EXPECT_EQ(Exception(), outOfBounds + c.value + "\n");
        }
        // A null text has no characters.
        EXPECT_EQ(CallFloat(kFont, "Width", "(ILjava/lang/String;II)F", font, nullptr, 0, 0), 0.0f);
        EXPECT_EQ(Exception(), "");
        // Null counts as length 0: a run of none is allowed above, while 0 + 1 is past the end.
        EXPECT_EQ(CallFloat(kFont, "Width", "(I[CII)F", font, nullptr, 0, 1), 0.0f);
        EXPECT_EQ(Exception(), outOfBounds + "1\n");
        const float digit = CallFloat(kFont, "Width", "(ILjava/lang/String;II)F", font, Text("1"), 0, 1);
        // 2.2 digits of room hold two digits, but not the space after them. Len counts from the
        // front and finds 12, LenEnd counts from the back and finds 21.
        EXPECT_EQ(CallInt(kFont, "Len", "(ILjava/lang/String;IIFI)I", font, Text("12 21"), 0, 5, 2.2f * digit, 0), 2);
        EXPECT_EQ(CallInt(kFont, "LenEnd", "(I[CIIFI)I", font, Chars("12 21"), 0, 5, 2.2f * digit, 0), 2);
        // The end would be 1 + 5 = 6 in a text of two, so the result is 0 and the message gives 6.
        EXPECT_EQ(CallInt(kFont, "Len", "(I[CIIFI)I", font, Chars("12"), 1, 5, 10.0f, 0), 0);
        EXPECT_EQ(Exception(), outOfBounds + "6\n");
    }
}

TEST_F(FontNatives, DrawingFromTheHost) {
    const jint font = Font("b");
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // The two runs are drawn 15 rows apart, so that row 20 parts them: the lower letters, in a
    // font 13 high, start at 5 and end below it.
    CallVoid(kFont, "Output", "(IIFFFLjava/lang/String;II)V", font, -1, 5.0f, 20.0f, 0.0f, Text("HH"), 0, 2);
    CallVoid(kFont, "OutputClipArr", "(IIFFF[CIIFFFF)V", font, -1, 5.0f, 5.0f, 0.0f, Chars("HH"), 0, 2, 0.0f, 0.0f,
             64.0f, 48.0f);
    EXPECT_EQ(Exception(), "");
    gl.Finish();
    int top = 0, bottom = 0;
    const unsigned char* pixels = WvkTest_ColorBuffer();
    for (int y = 0; y < kHeight; ++y) {
        // The first of a pixel's four bytes stands for its brightness, as the colour -1 has all
        // its bits set.
        for (int x = 0; x < kWidth; ++x) (y >= 20 ? top : bottom) += pixels[4 * (y * kWidth + x)] > 200;
    }
    EXPECT_GT(top, 10);
    EXPECT_EQ(top, bottom);  // the same two letters, clipped by nothing
}

TEST_F(FontNatives, TheTransformCallsTheHost) {
    const jint font = Font("b");
    jclass cls = Cls("com/qorvex/test/TestFontTransform");
    jobject transform = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    jclass c = Cls(kFont);
    jmethodID viaString = Method(c, "Transform", "(ILjava/lang/Object;ILjava/lang/String;II)V");
    jmethodID viaArray = Method(c, "Transform", "(ILjava/lang/Object;I[CII)V");
    env->CallStaticVoidMethod(c, viaString, font, transform, -1, Text("AB "), 0, 3);
    env->ExceptionCheck();
    EXPECT_EQ(Exception(), "");
    // A and B make 2 * 4 = 8 calls; the space has no quad and adds none.
    EXPECT_EQ(env->GetIntField(transform, env->GetFieldID(cls, "calls", "I")), 8);  // four corners a glyph
    env->CallStaticVoidMethod(c, viaArray, font, transform, -1, Chars("A"), 0, 1);
    env->ExceptionCheck();
    // The count goes on from before: 8 + 4 for the one letter.
    EXPECT_EQ(env->GetIntField(transform, env->GetFieldID(cls, "calls", "I")), 12);

    // A host call that raises leaves its exception and is not called again.
    env->SetBooleanField(transform, env->GetFieldID(cls, "refuse", "Z"), JNI_TRUE);
    env->CallStaticVoidMethod(c, viaString, font, transform, -1, Text("AB"), 0, 2);
    env->ExceptionCheck();
    EXPECT_EQ(Exception(), "java.lang.IllegalStateException: transform refused");
    // 12 from before and the one that raised; the other seven corners of AB are not asked for.
    EXPECT_EQ(env->GetIntField(transform, env->GetFieldID(cls, "calls", "I")), 13);

    // An object that is no transform.
    env->CallStaticVoidMethod(c, viaString, font, Text("no transform"), -1, Text("A"), 0, 1);
    env->ExceptionCheck();
    EXPECT_EQ(Exception(), Runtime("TTFont.Transform: the transform is no TTFontTransform"));
    // Null is refused with the same message as an object of another class.
    env->CallStaticVoidMethod(c, viaString, font, nullptr, -1, Text("A"), 0, 1);
    env->ExceptionCheck();
    EXPECT_EQ(Exception(), Runtime("TTFont.Transform: the transform is no TTFontTransform"));
}

// A transform whose host call lets its own font go (the peer finalised and
// the queue deleted, in the draw or in a draw nested in it) keeps the font
// to the end of the outermost draw: every corner still finds the font, every
// glyph is drawn, and the font is gone when that draw returns.
TEST_F(FontNatives, AFontLetGoFromItsOwnTransformLastsTheDraw) {
    jclass c = Cls(kFont);
    jmethodID viaString = Method(c, "Transform", "(ILjava/lang/Object;ILjava/lang/String;II)V");
    // Counts the bright pixels, after Finish so that the drawing has reached the buffer.
    auto lit = [&] {
        gl.Finish();
        int n = 0;
        const unsigned char* pixels = WvkTest_ColorBuffer();
        for (int i = 0; i < kWidth * kHeight; ++i) n += pixels[4 * i] > 200;
        return n;
    };
    auto clear = [] {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    };
    jclass plainClass = Cls("com/qorvex/test/TestFontTransform");
    jclass cls = Cls("com/qorvex/test/DeletingFontTransform");
    // The transform gets the font's handle as a plain int, not a peer, so it holds nothing that
    // would keep the font. A null 'inner' means that no draw is nested.
    auto make = [&](jint font, jobject inner) {
        jobject t = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
        env->SetIntField(t, env->GetFieldID(cls, "font", "I"), font);
        env->SetObjectField(t, env->GetFieldID(cls, "text", "Ljava/lang/String;"), Text("HH"));
        env->SetObjectField(t, env->GetFieldID(cls, "inner", "Lcom/qorvex/test/DeletingFontTransform;"), inner);
        return t;
    };
    auto field = [&](jobject t, const char* name) { return env->GetIntField(t, env->GetFieldID(cls, name, "I")); };
    for (const char* name : {"b", "t"}) {
        // What the run draws when nothing lets the font go.
        jobject plain = env->NewObject(plainClass, env->GetMethodID(plainClass, "<init>", "()V"));
        clear();
        env->CallStaticVoidMethod(c, viaString, Font(name), plain, -1, Text("HH"), 0, 2);
        env->ExceptionCheck();
        const int expected = lit();
        ASSERT_GT(expected, 10);
        for (bool nested : {false, true}) {
            // The plain draw leaves the font listed, so the first round finds it again; the second
            // loads it anew, because the first let it go.
            const jint font = Font(name);
            ASSERT_NE(font, 0);
            // The peer's link has to be the only one, or finalising the peer in the draw would not
            // let the font go.
            ASSERT_EQ(Links(font), 1);
            jobject inner = nested ? make(font, nullptr) : nullptr;
            jobject outer = make(font, inner);
            clear();
            env->CallStaticVoidMethod(c, viaString, font, outer, -1, Text("HH"), 0, 2);
            env->ExceptionCheck();
            EXPECT_EQ(Exception(), "") << name << nested;
            // Two letters with four corners each, although the font is let go during the draw.
            EXPECT_EQ(field(outer, "calls"), 8) << name << nested;
            EXPECT_EQ(field(outer, "fontsMissing"), 0) << name << nested;
            if (inner) {
                EXPECT_EQ(field(inner, "calls"), 8) << name;
                EXPECT_EQ(field(inner, "fontsMissing"), 0) << name;
            }
            EXPECT_EQ(lit(), expected) << name << nested;
            // Released with the draw's end.
            EXPECT_EQ(Links(font), 0) << name << nested;
            EXPECT_EQ(CallInt(kFont, "Height", "(I)I", font), 0);
            EXPECT_EQ(Exception(), Runtime("internal pointer to object TTFont is corrupted"));
        }
    }
}

// A transform whose host call reloads the fonts for another width while the
// first glyph's quad waits in the batch: the batch holds that quad's page, so
// the quad is drawn with it after the font has let its pages go.
TEST_F(FontNatives, FontsReloadedFromATransformWhileAQuadWaits) {
    jclass c = Cls(kFont);
    jmethodID viaString = Method(c, "Transform", "(ILjava/lang/Object;ILjava/lang/String;II)V");
    jclass plainClass = Cls("com/qorvex/test/TestFontTransform");
    jclass reloadingClass = Cls("com/qorvex/test/ReloadingFontTransform");
    auto lit = [&] {
        gl.Finish();
        int n = 0;
        const unsigned char* pixels = WvkTest_ColorBuffer();
        for (int i = 0; i < kWidth * kHeight; ++i) n += pixels[4 * i] > 200;
        return n;
    };
    gl.ClearColor(0, 0, 0, 1);
    for (const char* name : {"b", "t"}) {
        const jint font = Font(name);
        ASSERT_NE(font, 0);
        jobject plain = env->NewObject(plainClass, env->GetMethodID(plainClass, "<init>", "()V"));
        gl.Clear(GL_COLOR_BUFFER_BIT);
        env->CallStaticVoidMethod(c, viaString, font, plain, -1, Text("HH"), 0, 2);
        env->ExceptionCheck();
        // The picture of the 10-point letters, to compare with after the reload.
        const int expected = lit();
        ASSERT_GT(expected, 10) << name;

        jobject reloading = env->NewObject(reloadingClass, env->GetMethodID(reloadingClass, "<init>", "()V"));
        // The transform reloads the fonts for this width from within a call, so the font changes
        // size in the middle of its own draw.
        env->SetIntField(reloading, env->GetFieldID(reloadingClass, "width", "I"), 1024);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        env->CallStaticVoidMethod(c, viaString, font, reloading, -1, Text("HH"), 0, 2);
        env->ExceptionCheck();
        EXPECT_EQ(Exception(), "") << name;
        EXPECT_EQ(env->GetIntField(reloading, env->GetFieldID(reloadingClass, "calls", "I")), 8) << name;
        EXPECT_EQ(CallInt(kFont, "Height", "(I)I", font), 18) << name << ": reloaded for the width 1024";
        // Both glyphs' quads were made before the reload.
        EXPECT_EQ(lit(), expected) << name;
        // Both calls are needed, as the width alone reloads nothing. Left at 1024, the font t
        // would load at that size and the reload in its draw would change nothing.
        CallVoid(kFont, "setContextWidth", "(I)V", 640);
        CallVoid(kFont, "reloadAllOnResize", "()V");
    }
}

TEST_F(FontNatives, ReloadsForAnotherWidth) {
    const jint b = Font("b");
    const jint t = Font("t");
    CallVoid(kFont, "setContextWidth", "(I)V", 1024);
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", b), 13);  // nothing reloads by itself
    CallVoid(kFont, "ReloadOnResize", "(I)V", b);
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", b), 18);
    // ReloadOnResize with one handle leaves the other font at its size.
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", t), 13);
    CallVoid(kFont, "setContextWidth", "(I)V", 640);
    CallVoid(kFont, "reloadAllOnResize", "()V");
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", b), 13);
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", t), 13);
    // 2000 is wider than both [CharSize] lines name, and the one for 1024 serves.
    CallVoid(kFont, "setContextWidth", "(I)V", 2000);
    CallVoid(kFont, "reloadAllOnResize", "()V");
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", b), 18);
    EXPECT_EQ(CallInt(kFont, "Height", "(I)I", t), 18);
    EXPECT_EQ(Exception(), "");
}

}  // namespace

namespace {

// The pen starts in 26.6 fixed point at x and y: a place that is not a finite
// number has none, and nothing is drawn; one far beyond the screen is drawn
// off it.
TEST_F(FontNatives, TextAtPlacesThatAreNotFiniteIsNotDrawn) {
    const jint font = Font("b");
    testhost::TakePrintedLines();
    // Four natives, two by two under the name their warning uses: the string and array forms share
    // it.
    const struct {
        const char* native;
        std::function<void(float, float)> draw;
    } natives[] = {
        {"TTFont.Output",
         [&](float x, float y) {
             CallVoid(kFont, "Output", "(IIFFFLjava/lang/String;II)V", font, -1, x, y, 0.0f, Text("HH"), 0, 2);
         }},
        {"TTFont.Output",
         [&](float x, float y) { CallVoid(kFont, "Output", "(IIFFF[CII)V", font, -1, x, y, 0.0f, Chars("HH"), 0, 2); }},
        {"TTFont.OutputClip",
         [&](float x, float y) {
             // A clip box far larger than the screen, so that clipping cannot be what removes the
             // text.
             CallVoid(kFont, "OutputClip", "(IIFFFLjava/lang/String;IIFFFF)V", font, -1, x, y, 0.0f, Text("HH"), 0, 2,
                      -1e30f, -1e30f, 2e30f, 2e30f);
         }},
        {"TTFont.OutputClip",
         [&](float x, float y) {
             CallVoid(kFont, "OutputClipArr", "(IIFFF[CIIFFFF)V", font, -1, x, y, 0.0f, Chars("HH"), 0, 2, -1e30f,
                      -1e30f, 2e30f, 2e30f);
         }},
    };
    for (const auto& n : natives) {
        GLRecorder recorder;
        n.draw(5.0f, 20.0f);
        // 0x4 is GL_TRIANGLES. This draw shows that the recorder sees the batch, without which the
        // zeros below would prove nothing.
        EXPECT_EQ(recorder.Count("Begin(0x4)"), 1) << n.native << ": a finite place draws";
        for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
            for (int axis = 0; axis < 2; ++axis) {
                // The recorder goes on counting, so each bad place starts from an empty record.
                recorder.Clear();
                n.draw(axis == 0 ? bad : 5.0f, axis == 0 ? 20.0f : bad);
                EXPECT_EQ(recorder.Count("Begin(0x4)"), 0) << n.native << " " << bad << " on axis " << axis;
            }
        }
        EXPECT_EQ(Exception(), "");
        ExpectNonFiniteWarningAtMostOnce(n.native);
    }
    // The run is checked before the place: a run past its text's end is
    // refused with its message wherever it was to be drawn.
    for (float x : {5.0f, std::nanf(""), HUGE_VALF}) {
        CallVoid(kFont, "Output", "(IIFFFLjava/lang/String;II)V", font, -1, x, 20.0f, 0.0f, Text("HH"), 1, 2);
        EXPECT_EQ(Exception(), Runtime("INTERNAL ERROR: TTTextureBFont: String Index Out Of Bounds 3\n")) << x;
        CallVoid(kFont, "OutputClip", "(IIFFFLjava/lang/String;IIFFFF)V", font, -1, x, 20.0f, 0.0f, Text("HH"), -1, 2,
                 0.0f, 0.0f, 100.0f, 100.0f);
        EXPECT_EQ(Exception(), Runtime("INTERNAL ERROR: TTTextureBFont: String Index Out Of Bounds -1\n")) << x;
    }
    // Emptied so that the check at the end sees the lines of the far-off draws alone.
    testhost::TakePrintedLines();
    // Far off, but finite: drawn where the pen held at the ends of the ints
    // puts it, off the screen.
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // The pen counts 64ths of a pixel in an int, which ends at 2147483647 / 64, about 33.5 million
    // pixels; these places lie beyond that on either side.
    for (float far : {3e9f, -3e9f, 3e38f}) {
        CallVoid(kFont, "Output", "(IIFFFLjava/lang/String;II)V", font, -1, far, 20.0f, 0.0f, Text("HH"), 0, 2);
        CallVoid(kFont, "Output", "(IIFFFLjava/lang/String;II)V", font, -1, 5.0f, far, 0.0f, Text("HH"), 0, 2);
    }
    EXPECT_EQ(Exception(), "");
    gl.Finish();
    const unsigned char* pixels = WvkTest_ColorBuffer();
    int lit = 0;
    // Here a pixel counts from 1 on, not from 201: even a faint trace would mean that a position
    // had wrapped round onto the screen.
    for (int k = 0; k < kWidth * kHeight; ++k) lit += pixels[4 * k] > 0;
    EXPECT_EQ(lit, 0);
    // The places are finite, so the warning for the others has no reason to come.
    EXPECT_TRUE(testhost::TakePrintedLines().empty());
}

}  // namespace
