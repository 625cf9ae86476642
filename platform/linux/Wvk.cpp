// The Linux wvk: Mesa's off-screen GL with our WGL stand-ins and the test
// controls of WvkTest.h.
#include "common/WvkTable.h"
#include "platform/WvkTest.h"

#include <GL/osmesa.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Forced {
    bool hasExtensions = false;
    std::string extensions;
    bool hasRenderer = false;
    std::string renderer;
    std::map<GLenum, GLint> integers;
    std::map<GLenum, GLfloat> floats;
    std::string wglExtensions = "WGL_ARB_extensions_string";
    std::map<std::string, wvk::AnyProc> procs;
};

std::mutex forcedLock;

Forced& Settings() {
    static Forced forced;
    return forced;
}

struct HostContext {
    OSMesaContext context = nullptr;
    std::vector<unsigned char> colour;
    int width = 0;
    int height = 0;
};

HostContext& Host() {
    static HostContext host;
    return host;
}

const GLubyte* APIENTRY ForcedGetString(GLenum name) {
    {
        std::lock_guard<std::mutex> guard(forcedLock);
        const Forced& f = Settings();
        if (name == GL_EXTENSIONS && f.hasExtensions) return reinterpret_cast<const GLubyte*>(f.extensions.c_str());
        if (name == GL_RENDERER && f.hasRenderer) return reinterpret_cast<const GLubyte*>(f.renderer.c_str());
    }
    return glGetString(name);
}

void APIENTRY ForcedGetIntegerv(GLenum pname, GLint* values) {
    {
        std::lock_guard<std::mutex> guard(forcedLock);
        auto found = Settings().integers.find(pname);
        if (found != Settings().integers.end()) {
            values[0] = found->second;
            return;
        }
    }
    glGetIntegerv(pname, values);
}

void APIENTRY ForcedGetFloatv(GLenum pname, GLfloat* values) {
    {
        std::lock_guard<std::mutex> guard(forcedLock);
        auto found = Settings().floats.find(pname);
        if (found != Settings().floats.end()) {
            values[0] = found->second;
            return;
        }
    }
    glGetFloatv(pname, values);
}

const char* WVK_WINAPI StandInWglExtensions(HDC) {
    std::lock_guard<std::mutex> guard(forcedLock);
    return Settings().wglExtensions.c_str();
}

}  // namespace

// Mesa's calls, with the forced answers of the queries in front.
wvk::GLTable wvk::detail::SideTable() {
    GLTable table = LinkedTable();
    table.GetString = &ForcedGetString;
    table.GetIntegerv = &ForcedGetIntegerv;
    table.GetFloatv = &ForcedGetFloatv;
    return table;
}

extern "C" {

PROC wglGetProcAddress(const char* name) {
    if (!name) return nullptr;
    {
        std::lock_guard<std::mutex> guard(forcedLock);
        auto found = Settings().procs.find(name);
        if (found != Settings().procs.end()) return found->second;
    }
    const std::string text = name;
    if (text == "wglGetExtensionsStringARB") return reinterpret_cast<PROC>(&StandInWglExtensions);
    // The stand-in offers no other WGL extension (no pbuffers).
    if (text.compare(0, 3, "wgl") == 0) return nullptr;
    if (!OSMesaGetCurrentContext()) return nullptr;
    return reinterpret_cast<PROC>(OSMesaGetProcAddress(name));
}

HDC wglGetCurrentDC(void) {
    // Any non-null value stands for the window's device context.
    return OSMesaGetCurrentContext() ? reinterpret_cast<HDC>(&Host()) : nullptr;
}

HGLRC wglGetCurrentContext(void) { return reinterpret_cast<HGLRC>(OSMesaGetCurrentContext()); }

int WvkTest_CreateContext(int width, int height) {
    WvkTest_DestroyContext();
    if (width <= 0 || height <= 0) return 0;
    const int attributes[] = {OSMESA_FORMAT,       OSMESA_RGBA, OSMESA_DEPTH_BITS, 24,
                              OSMESA_STENCIL_BITS, 8,           OSMESA_PROFILE,    OSMESA_COMPAT_PROFILE,
                              0};
    HostContext& host = Host();
    host.context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (!host.context) return 0;
    host.colour.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    host.width = width;
    host.height = height;
    if (!OSMesaMakeCurrent(host.context, host.colour.data(), GL_UNSIGNED_BYTE, width, height)) {
        WvkTest_DestroyContext();
        return 0;
    }
    return 1;
}

void WvkTest_DestroyContext(void) {
    HostContext& host = Host();
    if (!host.context) return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(host.context);
    host.context = nullptr;
    host.colour.clear();
    host.width = host.height = 0;
}

const unsigned char* WvkTest_ColorBuffer(void) {
    HostContext& host = Host();
    return host.context ? host.colour.data() : nullptr;
}

void WvkTest_ForceExtensions(const char* text) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().hasExtensions = text != nullptr;
    Settings().extensions = text ? text : "";
}

void WvkTest_ForceRenderer(const char* text) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().hasRenderer = text != nullptr;
    Settings().renderer = text ? text : "";
}

void WvkTest_ForceInteger(GLenum pname, GLint value) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().integers[pname] = value;
}

void WvkTest_ForceFloat(GLenum pname, GLfloat value) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().floats[pname] = value;
}

void WvkTest_ForceWglExtensions(const char* text) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().wglExtensions = text ? text : "";
}

void WvkTest_SetProc(const char* name, wvk::AnyProc proc) {
    if (!name) return;
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().procs[name] = proc;
}

void WvkTest_ResetForced(void) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings() = Forced();
}

}  // extern "C"
