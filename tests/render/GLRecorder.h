// A recorder of the engine's GL calls, for decisions that read-back pixels
// cannot show (state caching, extension paths Mesa lacks).
//
// While a recorder lives, every entry of wvk::gl records its call and then
// runs the real one; InstallAtiFakes makes wglGetProcAddress answer the ATI
// fragment-shader entry points with fakes that only record.
#pragma once

#include <string>
#include <vector>

struct GLCall {
    std::string name;   // "Enable", "glSampleMapATI"
    std::string text;   // "Enable(0xDE1)": unsigned as hex, signed as decimal, floats as %g;
                        // Color4ubv and Vertex3fv with their values
};

class GLRecorder {
public:
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    void Clear() { calls.clear(); }
    std::vector<std::string> Texts() const;
    // The texts of the calls of that name, in order.
    std::vector<std::string> Named(const std::string& name) const;
    // How many calls have exactly this text.
    int Count(const std::string& text) const;

    // The ATI fragment-shader entry points as recording fakes (names from 1
    // again at every install).
    static void InstallAtiFakes();
    // Extension entry points of the drawing paths recorded in front of
    // Mesa's (draw range elements, secondary colour, ARB programs, buffer
    // objects, compiled arrays, texture units and their coordinates), and
    // the NV ones Mesa lacks as recording fakes (named program parameters,
    // register-combiner parameters and set-up). Install
    // before GLExtensions binds them (RenderContext.Begin). Pointers below
    // 0x100000 are written as numbers (buffer-object offsets).
    static void InstallExtensionRecorders();
    // The last glPolygonStipple pattern (128 bytes).
    static std::vector<unsigned char> LastStipple();

    std::vector<GLCall> calls;
};
