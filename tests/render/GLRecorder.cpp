#include "GLRecorder.h"

#include "platform/WvkTest.h"

#include <cstdio>
#include <type_traits>

namespace {

GLRecorder* active = nullptr;
wvk::GLTable saved;

template <class T>
std::string Format(T value) {
    char text[64];
    if constexpr (std::is_pointer_v<T>) {
        std::snprintf(text, sizeof text, "%s", value ? "ptr" : "null");
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    } else if constexpr (std::is_unsigned_v<T>) {
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    } else {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    }
    return text;
}

struct Entry {
    explicit Entry(const char* callName) : name(callName) {}
    template <class... A>
    void With(A... args) {
        if (!active) return;
        std::string text = name + "(";
        bool first = true;
        ((text += (first ? "" : ", ") + Format(args), first = false), ...);
        text += ")";
        active->calls.push_back(GLCall{name, text});
    }
    std::string name;
};

#define RECORD_WRAPPER(result, name, params, args) \
    result APIENTRY Record##name params {          \
        Entry(#name).With args;                    \
        return wvk::SystemGL().name args;          \
    }
WVK_GL_CORE_CALLS(RECORD_WRAPPER)
#undef RECORD_WRAPPER

// ---- ATI fragment-shader fakes ----
GLuint nextShader = 1;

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
void APIENTRY FakeSetConstant(GLuint dst, const GLfloat* value) {
    Entry("glSetFragmentShaderConstantATI").With(dst, value[0], value[1], value[2], value[3]);
}

template <class F>
void SetProc(const char* name, F fake) {
    WvkTest_SetProc(name, reinterpret_cast<wvk::AnyProc>(fake));
}

}  // namespace

GLRecorder::GLRecorder() {
    saved = wvk::gl;
    active = this;
#define INSTALL(result, name, params, args) wvk::gl.name = &Record##name;
    WVK_GL_CORE_CALLS(INSTALL)
#undef INSTALL
}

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

int GLRecorder::Count(const std::string& text) const {
    int n = 0;
    for (const GLCall& call : calls) n += call.text == text ? 1 : 0;
    return n;
}

void GLRecorder::InstallAtiFakes() {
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
