/*
 * Logs GL calls as lines of text while the system GL still does the drawing. The constructor swaps
 * wrappers into wvk::gl and makes itself the active recorder; a wrapper builds an Entry, whose
 * With formats the arguments and appends them to that recorder's calls, and then forwards.
 * Extension functions are caught another way, by overriding the address looked up for their name,
 * with either a recorder in front of the real function or a fake that only logs. The active
 * pointer, the saved table and the looked-up real pointers are shared by the whole process, so
 * only one recorder may live at a time.
 */
#include "GLRecorder.h"

#include "platform/WvkTest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// The recorder that Entry writes to, or null when none lives. It is not owned here: the
// constructor sets it and the destructor clears it.
GLRecorder* active = nullptr;
// The table as it stood before the recorder. There is one slot, so a second recorder made while
// the first lives would save the wrappers instead of the real entries.
wvk::GLTable saved;

// The branch is picked at compile time from the argument's type, so the declared GL type decides
// how the text looks: a GLenum 3553 gives "0xDE1", a GLint 3553 gives "3553". Expected strings in
// tests depend on these forms.
template <class T>
std::string Format(T value) {
    char text[64];
    if constexpr (std::is_pointer_v<T>) {
        const auto address = reinterpret_cast<uintptr_t>(value);
        // Real addresses change from run to run, so they become the fixed word "ptr" and texts
        // stay comparable. A buffer offset of 96 reads "96", but offset 0 is a null pointer and
        // reads "null".
        if (value && address < 0x100000) {
            std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(address));
        } else {
            std::snprintf(text, sizeof text, "%s", value ? "ptr" : "null");
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        // Returned whole, so a string is not cut to the 64-byte buffer that the other branches
        // print into.
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Six significant digits at most: 1.0f gives "1" and 0.1f gives "0.1", without the float's
        // rounding tail.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    } else if constexpr (std::is_unsigned_v<T>) {
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    } else {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    }
    return text;
}

// One call being logged. It is made as a temporary with the call's name and finished by With, so
// nothing is recorded until With runs.
struct Entry {
    explicit Entry(const char* callName) : name(callName) {}
    template <class... A>
    void With(A... args) {
        // The extension fakes are not removed by the recorder's destructor, so they can still be
        // called when no recorder lives; they then log nothing.
        if (!active) return;
        std::string text = name + "(";
        // The fold runs left to right, and the flag leaves out the comma before the first
        // argument. With(0, 24) on glLockArraysEXT gives "glLockArraysEXT(0, 24)", and no
        // arguments give empty brackets.
        bool first = true;
        ((text += (first ? "" : ", ") + Format(args), first = false), ...);
        text += ")";
        active->calls.push_back(GLCall{name, text});
    }
    std::string name;
};

// The bytes of the latest stipple mask, 32 x 32 bits. Neither Clear nor a new recorder resets it,
// so it can hold a pattern from an earlier recorder.
std::vector<unsigned char> lastStipple(128, 0);

// Here args is a bracketed list, so it serves as the argument list of both With and the real call.
// Forwarding goes through SystemGL() and not wvk::gl, whose entry is this wrapper and would call
// itself. The call is logged before it runs, and its result is passed back unchanged.
#define RECORD_WRAPPER(result, name, params, args) \
    result APIENTRY Record##name params {          \
        Entry(#name).With args;                    \
        return wvk::SystemGL().name args;          \
    }
WVK_GL_CORE_CALLS(RECORD_WRAPPER)
#undef RECORD_WRAPPER

// ---- Extension entry points: recorded, then Mesa's own when it has one ----
#define EXTENSION_RECORDER(result, name, params, args)                  \
    using Pfn_##name = result(APIENTRY*) params;                         \
    Pfn_##name real_##name = nullptr;                                    \
    result APIENTRY Rec_##name params {                                  \
        Entry(#name).With args;                                          \
        if (real_##name) return real_##name args;                        \
        return result();                                                 \
    }
#define EXTENSION_RECORDERS(X)                                                                                  \
    X(void, glDrawRangeElementsEXT, (GLenum m, GLuint s, GLuint e, GLsizei c, GLenum t, const void* i),          \
      (m, s, e, c, t, i))                                                                                        \
    X(void, glSecondaryColorPointerEXT, (GLint size, GLenum type, GLsizei stride, const void* p),               \
      (size, type, stride, p))                                                                                   \
    X(void, glProgramLocalParameter4fARB, (GLenum t, GLuint n, GLfloat x, GLfloat y, GLfloat z, GLfloat w),      \
      (t, n, x, y, z, w))                                                                                        \
    X(void, glBindProgramARB, (GLenum t, GLuint p), (t, p))                                                      \
    X(void, glBindBufferARB, (GLenum t, GLuint b), (t, b))                                                       \
    X(void, glBufferDataARB, (GLenum t, GLsizeiptrARB n, const void* d, GLenum u), (t, n, d, u))                 \
    X(void, glBufferSubDataARB, (GLenum t, GLintptrARB o, GLsizeiptrARB n, const void* d), (t, o, n, d))         \
    X(void, glLockArraysEXT, (GLint first, GLsizei count), (first, count))                                       \
    X(void, glUnlockArraysEXT, (void), ())                                                                       \
    X(void, glCombinerParameterfvNV, (GLenum p, const GLfloat* v), (p, v))                                       \
    X(void, glActiveTextureARB, (GLenum unit), (unit))                                                           \
    X(void, glMultiTexCoord2fARB, (GLenum unit, GLfloat s, GLfloat t), (unit, s, t))
EXTENSION_RECORDERS(EXTENSION_RECORDER)
#undef EXTENSION_RECORDER

void APIENTRY Rec_glSecondaryColor3ubvEXT(const GLubyte* v);
using Pfn_glSecondaryColor3ubvEXT = void(APIENTRY*)(const GLubyte*);
// Stays null until Chain looks it up; the recorder then only logs.
Pfn_glSecondaryColor3ubvEXT real_glSecondaryColor3ubvEXT = nullptr;
// Written by hand because the macro would log the pointer alone. The bytes 255, 128, 0 read
// "glSecondaryColor3ubvEXT(0xFF, 0x80, 0x0)".
void APIENTRY Rec_glSecondaryColor3ubvEXT(const GLubyte* v) {
    Entry("glSecondaryColor3ubvEXT").With(static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]),
                                         static_cast<unsigned>(v[2]));
    if (real_glSecondaryColor3ubvEXT) real_glSecondaryColor3ubvEXT(v);
}

using Pfn_glGenBuffersARB = void(APIENTRY*)(GLsizei, GLuint*);
Pfn_glGenBuffersARB real_glGenBuffersARB = nullptr;
// The real call goes first, the reverse of the other recorders, because the names exist only after
// it has filled them in. Only the first name is logged, so n must be at least 1 and the array
// readable.
void APIENTRY Rec_glGenBuffersARB(GLsizei n, GLuint* names) {
    if (real_glGenBuffersARB) real_glGenBuffersARB(n, names);
    Entry("glGenBuffersARB").With(n, names[0]);
}

// Mesa has no NV fragment programs: the named parameter is only recorded.
void APIENTRY Rec_glProgramNamedParameter4fNV(GLuint id, GLsizei len, const GLubyte* name, GLfloat x, GLfloat y,
                                              GLfloat z, GLfloat w) {
    // The name comes with a length and need not end in a zero byte, so a string of exactly len
    // characters is built for the log.
    Entry("glProgramNamedParameter4fNV")
        .With(id, std::string(reinterpret_cast<const char*>(name), static_cast<size_t>(len)), x, y, z, w);
}

// Mesa has no register combiners: their set-up is only recorded.
void APIENTRY Rec_glCombinerParameteriNV(GLenum p, GLint v) { Entry("glCombinerParameteriNV").With(p, v); }
void APIENTRY Rec_glCombinerInputNV(GLenum stage, GLenum portion, GLenum variable, GLenum input, GLenum mapping,
                                    GLenum component) {
    Entry("glCombinerInputNV").With(stage, portion, variable, input, mapping, component);
}
void APIENTRY Rec_glCombinerOutputNV(GLenum stage, GLenum portion, GLenum ab, GLenum cd, GLenum sum, GLenum scale,
                                     GLenum bias, GLboolean abDot, GLboolean cdDot, GLboolean mux) {
    Entry("glCombinerOutputNV")
        .With(stage, portion, ab, cd, sum, scale, bias, static_cast<unsigned>(abDot), static_cast<unsigned>(cdDot),
              static_cast<unsigned>(mux));
}
void APIENTRY Rec_glFinalCombinerInputNV(GLenum variable, GLenum input, GLenum mapping, GLenum component) {
    Entry("glFinalCombinerInputNV").With(variable, input, mapping, component);
}

// ---- ATI fragment-shader fakes ----
GLuint nextShader = 1;

// Hands out consecutive names as a real driver would: starting from 1, a range of 3 returns 1 and
// the next call returns 4. The counter moves on even when no recorder is there to log the call.
GLuint APIENTRY FakeGenFragmentShaders(GLuint range) {
    Entry("glGenFragmentShadersATI").With(range);
    GLuint first = nextShader;
    nextShader += range;
    return first;
}
void APIENTRY FakeBindFragmentShader(GLuint id) { Entry("glBindFragmentShaderATI").With(id); }
void APIENTRY FakeDeleteFragmentShader(GLuint id) { Entry("glDeleteFragmentShaderATI").With(id); }
void APIENTRY FakeBeginFragmentShader() { Entry("glBeginFragmentShaderATI").With(); }
void APIENTRY FakeEndFragmentShader() { Entry("glEndFragmentShaderATI").With(); }
void APIENTRY FakePassTexCoord(GLuint dst, GLuint coord, GLenum swizzle) {
    Entry("glPassTexCoordATI").With(dst, coord, swizzle);
}
void APIENTRY FakeSampleMap(GLuint dst, GLuint interp, GLenum swizzle) {
    Entry("glSampleMapATI").With(dst, interp, swizzle);
}
// The one, two and three argument forms log their operands in the order passed, in groups of three
// after the modifier. The colour forms carry a write mask that the alpha forms below lack.
void APIENTRY FakeColorOp1(GLenum op, GLuint dst, GLuint mask, GLuint mod, GLuint a1, GLuint r1, GLuint m1) {
    Entry("glColorFragmentOp1ATI").With(op, dst, mask, mod, a1, r1, m1);
}
void APIENTRY FakeColorOp2(GLenum op, GLuint dst, GLuint mask, GLuint mod, GLuint a1, GLuint r1, GLuint m1,
                           GLuint a2, GLuint r2, GLuint m2) {
    Entry("glColorFragmentOp2ATI").With(op, dst, mask, mod, a1, r1, m1, a2, r2, m2);
}
void APIENTRY FakeColorOp3(GLenum op, GLuint dst, GLuint mask, GLuint mod, GLuint a1, GLuint r1, GLuint m1,
                           GLuint a2, GLuint r2, GLuint m2, GLuint a3, GLuint r3, GLuint m3) {
    Entry("glColorFragmentOp3ATI").With(op, dst, mask, mod, a1, r1, m1, a2, r2, m2, a3, r3, m3);
}
void APIENTRY FakeAlphaOp1(GLenum op, GLuint dst, GLuint mod, GLuint a1, GLuint r1, GLuint m1) {
    Entry("glAlphaFragmentOp1ATI").With(op, dst, mod, a1, r1, m1);
}
void APIENTRY FakeAlphaOp2(GLenum op, GLuint dst, GLuint mod, GLuint a1, GLuint r1, GLuint m1, GLuint a2, GLuint r2,
                           GLuint m2) {
    Entry("glAlphaFragmentOp2ATI").With(op, dst, mod, a1, r1, m1, a2, r2, m2);
}
void APIENTRY FakeAlphaOp3(GLenum op, GLuint dst, GLuint mod, GLuint a1, GLuint r1, GLuint m1, GLuint a2, GLuint r2,
                           GLuint m2, GLuint a3, GLuint r3, GLuint m3) {
    Entry("glAlphaFragmentOp3ATI").With(op, dst, mod, a1, r1, m1, a2, r2, m2, a3, r3, m3);
}
// Logs the four floats behind the pointer, since the address would tell a test nothing; value must
// point to at least four.
void APIENTRY FakeSetConstant(GLuint dst, const GLfloat* value) {
    Entry("glSetFragmentShaderConstantATI").With(dst, value[0], value[1], value[2], value[3]);
}

// Installs a fake with nothing behind it. The cast drops the signature, so the compiler cannot
// check that the fake matches the entry point; the two must be kept alike by hand.
template <class F>
void SetProc(const char* name, F fake) {
    WvkTest_SetProc(name, reinterpret_cast<wvk::AnyProc>(fake));
}

}  // namespace

// The real address has to be fetched before the override goes in, or the lookup would return the
// fake and the recorder would call itself. The same holds for a second install while the first
// override is still in force. As wglGetProcAddress needs a current context, one must exist by now.
template <class F>
void Chain(const char* name, F* real, F fake) {
    *real = reinterpret_cast<F>(wglGetProcAddress(name));
    WvkTest_SetProc(name, reinterpret_cast<wvk::AnyProc>(fake));
}

// Keeps a copy of the mask, as the caller's memory may change later, then lets the generated
// wrapper log and forward the call. It reads 128 bytes, so mask must be a real address.
void APIENTRY RecordStipple(const GLubyte* mask) {
    std::memcpy(lastStipple.data(), mask, 128);
    RecordPolygonStipple(mask);
}

// Colours and points by value.
void APIENTRY RecordColourBytes(const GLubyte* rgba) {
    Entry("Color4ubv").With(static_cast<unsigned>(rgba[0]), static_cast<unsigned>(rgba[1]),
                            static_cast<unsigned>(rgba[2]), static_cast<unsigned>(rgba[3]));
    wvk::SystemGL().Color4ubv(rgba);
}
void APIENTRY RecordPointFloats(const GLfloat* xyz) {
    Entry("Vertex3fv").With(xyz[0], xyz[1], xyz[2]);
    wvk::SystemGL().Vertex3fv(xyz);
}

GLRecorder::GLRecorder() {
    // Saved before any entry is replaced, since the destructor puts back exactly this copy.
    saved = wvk::gl;
    active = this;
#define INSTALL(result, name, params, args) wvk::gl.name = &Record##name;
    WVK_GL_CORE_CALLS(INSTALL)
#undef INSTALL
    wvk::gl.PolygonStipple = &RecordStipple;
    // These by-value versions must follow the general install above, which would otherwise
    // overwrite them with wrappers that log only a pointer.
    wvk::gl.Color4ubv = &RecordColourBytes;
    wvk::gl.Vertex3fv = &RecordPointFloats;
}

// Restores the whole table, so any other change made to wvk::gl during the recorder's life is
// undone as well.
GLRecorder::~GLRecorder() {
    wvk::gl = saved;
    active = nullptr;
}

std::vector<std::string> GLRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const GLCall& call : calls) texts.push_back(call.text);
    return texts;
}

std::vector<std::string> GLRecorder::Named(const std::string& name) const {
    std::vector<std::string> texts;
    for (const GLCall& call : calls) {
        if (call.name == name) texts.push_back(call.text);
    }
    return texts;
}

// Compares the whole text, arguments included, so a test must spell them as Format does:
// "Enable(0xDE1)", not "Enable(3553)".
int GLRecorder::Count(const std::string& text) const {
    int n = 0;
    for (const GLCall& call : calls) n += call.text == text ? 1 : 0;
    return n;
}

void GLRecorder::InstallAtiFakes() {
    // Restarted so that the shader names a test expects do not depend on tests run before it.
    nextShader = 1;
    SetProc("glGenFragmentShadersATI", &FakeGenFragmentShaders);
    SetProc("glBindFragmentShaderATI", &FakeBindFragmentShader);
    SetProc("glDeleteFragmentShaderATI", &FakeDeleteFragmentShader);
    SetProc("glBeginFragmentShaderATI", &FakeBeginFragmentShader);
    SetProc("glEndFragmentShaderATI", &FakeEndFragmentShader);
    SetProc("glPassTexCoordATI", &FakePassTexCoord);
    SetProc("glSampleMapATI", &FakeSampleMap);
    SetProc("glColorFragmentOp1ATI", &FakeColorOp1);
    SetProc("glColorFragmentOp2ATI", &FakeColorOp2);
    SetProc("glColorFragmentOp3ATI", &FakeColorOp3);
    SetProc("glAlphaFragmentOp1ATI", &FakeAlphaOp1);
    SetProc("glAlphaFragmentOp2ATI", &FakeAlphaOp2);
    SetProc("glAlphaFragmentOp3ATI", &FakeAlphaOp3);
    SetProc("glSetFragmentShaderConstantATI", &FakeSetConstant);
}

void GLRecorder::InstallExtensionRecorders() {
#define CHAIN(result, name, params, args) Chain(#name, &real_##name, &Rec_##name);
    // The same list that defined the recorders installs them, so an entry added there needs no
    // line here. The two hand-written ones are chained separately.
    EXTENSION_RECORDERS(CHAIN)
#undef CHAIN
    Chain("glSecondaryColor3ubvEXT", &real_glSecondaryColor3ubvEXT, &Rec_glSecondaryColor3ubvEXT);
    Chain("glGenBuffersARB", &real_glGenBuffersARB, &Rec_glGenBuffersARB);
    // No real function is looked up for these, so they go in through SetProc and calls end in the
    // log.
    SetProc("glProgramNamedParameter4fNV", &Rec_glProgramNamedParameter4fNV);
    SetProc("glCombinerParameteriNV", &Rec_glCombinerParameteriNV);
    SetProc("glCombinerInputNV", &Rec_glCombinerInputNV);
    SetProc("glCombinerOutputNV", &Rec_glCombinerOutputNV);
    SetProc("glFinalCombinerInputNV", &Rec_glFinalCombinerInputNV);
}

std::vector<unsigned char> GLRecorder::LastStipple() { return lastStipple; }
