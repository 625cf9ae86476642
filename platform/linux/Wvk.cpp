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

}  // namespace

// A device context of the stand-in: the host's window (no pbuffer) or a
// pbuffer's.
struct WvkDeviceContext {
    wvk::PbufferTag* pbuffer = nullptr;
};

// A pbuffer: an RGBA colour buffer that a context draws into.
struct wvk::PbufferTag {
    int width = 0;
    int height = 0;
    int textureFormat = WGL_NO_TEXTURE_ARB;
    std::vector<unsigned char> colour;
    WvkDeviceContext dc;
};

namespace {

struct HostContext {
    OSMesaContext context = nullptr;
    std::vector<unsigned char> colour;
    int width = 0;
    int height = 0;
    WvkDeviceContext dc;
};

HostContext& Host() {
    static HostContext host;
    return host;
}

// The device context drawn into by the current context.
WvkDeviceContext* currentDC = nullptr;
// The context each context made by wglCreateContext shares its lists with.
std::map<OSMesaContext, OSMesaContext> sharedFrom;

const int kContextAttributes[] = {OSMESA_FORMAT,       OSMESA_RGBA, OSMESA_DEPTH_BITS, 24,
                                  OSMESA_STENCIL_BITS, 8,           OSMESA_PROFILE,    OSMESA_COMPAT_PROFILE,
                                  0};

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

// ---- Pixel formats and pbuffers ----
// One pixel format: RGBA, 8 bits a channel, 24-bit depth, 8-bit stencil.
int AttributeValue(int attribute) {
    switch (attribute) {
    case WGL_DRAW_TO_PBUFFER_ARB:
    case WGL_SUPPORT_OPENGL_ARB:
    case WGL_BIND_TO_TEXTURE_RGB_ARB:
    case WGL_BIND_TO_TEXTURE_RGBA_ARB: return 1;
    case WGL_ACCELERATION_ARB: return WGL_FULL_ACCELERATION_ARB;
    case WGL_PIXEL_TYPE_ARB: return WGL_TYPE_RGBA_ARB;
    case WGL_COLOR_BITS_ARB: return 24;
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_STENCIL_BITS_ARB: return 8;
    case WGL_DEPTH_BITS_ARB: return 24;
    default: return 0;
    }
}

int WVK_WINAPI StandInChoosePixelFormat(HDC, const int* intAttributes, const float*, unsigned int maxFormats,
                                         int* formats, unsigned int* count) {
    if (!count) return 0;
    *count = 0;
    for (const int* a = intAttributes; a && a[0] != 0; a += 2) {
        const int wanted = a[1];
        switch (a[0]) {
        // Exact answers.
        case WGL_ACCELERATION_ARB:
        case WGL_PIXEL_TYPE_ARB:
            if (AttributeValue(a[0]) != wanted) return 1;
            break;
        // Flags the format has.
        case WGL_DRAW_TO_PBUFFER_ARB:
        case WGL_SUPPORT_OPENGL_ARB:
        case WGL_BIND_TO_TEXTURE_RGB_ARB:
        case WGL_BIND_TO_TEXTURE_RGBA_ARB: break;
        // Minimum sizes.
        default:
            if (wanted > AttributeValue(a[0])) return 1;
        }
    }
    if (maxFormats > 0 && formats) {
        formats[0] = 1;
        *count = 1;
    }
    return 1;
}

int WVK_WINAPI StandInGetPixelFormatAttribiv(HDC, int format, int, unsigned int count, const int* attributes,
                                             int* values) {
    if (format != 1) return 0;
    for (unsigned int i = 0; i < count; ++i) values[i] = AttributeValue(attributes[i]);
    return 1;
}

wvk::HPbuffer WVK_WINAPI StandInCreatePbuffer(HDC, int format, int width, int height, const int* attributes) {
    if (format != 1 || width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    auto* pbuffer = new wvk::PbufferTag;
    pbuffer->width = width;
    pbuffer->height = height;
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        if (a[0] == WGL_TEXTURE_FORMAT_ARB) pbuffer->textureFormat = a[1];
    }
    pbuffer->colour.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    pbuffer->dc.pbuffer = pbuffer;
    return pbuffer;
}

HDC WVK_WINAPI StandInGetPbufferDC(wvk::HPbuffer pbuffer) { return pbuffer ? &pbuffer->dc : nullptr; }

int WVK_WINAPI StandInReleasePbufferDC(wvk::HPbuffer pbuffer, HDC dc) {
    return pbuffer && dc == &pbuffer->dc ? 1 : 0;
}

int WVK_WINAPI StandInDestroyPbuffer(wvk::HPbuffer pbuffer) {
    if (!pbuffer) return 0;
    if (currentDC == &pbuffer->dc) {
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        currentDC = nullptr;
    }
    delete pbuffer;
    return 1;
}

int WVK_WINAPI StandInQueryPbuffer(wvk::HPbuffer pbuffer, int attribute, int* value) {
    if (!pbuffer || !value) return 0;
    switch (attribute) {
    case WGL_PBUFFER_WIDTH_ARB: *value = pbuffer->width; return 1;
    case WGL_PBUFFER_HEIGHT_ARB: *value = pbuffer->height; return 1;
    case WGL_TEXTURE_FORMAT_ARB: *value = pbuffer->textureFormat; return 1;
    default: return 0;
    }
}

// Render to texture by copy: the pbuffer's colour buffer becomes the image of
// the texture bound in the current context.
int WVK_WINAPI StandInBindTexImage(wvk::HPbuffer pbuffer, int buffer) {
    if (!pbuffer || buffer != WGL_FRONT_LEFT_ARB || pbuffer->textureFormat == WGL_NO_TEXTURE_ARB) return 0;
    if (!OSMesaGetCurrentContext()) return 0;
    const GLint internal = pbuffer->textureFormat == WGL_TEXTURE_RGBA_ARB ? GL_RGBA8 : GL_RGB8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, pbuffer->width, pbuffer->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pbuffer->colour.data());
    return 1;
}

int WVK_WINAPI StandInReleaseTexImage(wvk::HPbuffer pbuffer, int buffer) {
    return pbuffer && buffer == WGL_FRONT_LEFT_ARB ? 1 : 0;
}

int WVK_WINAPI StandInMakeContextCurrent(HDC draw, HDC, HGLRC context) { return wglMakeCurrent(draw, context); }

HDC WVK_WINAPI StandInGetCurrentReadDC(void) { return wglGetCurrentDC(); }

// The stand-in's own WGL extension entry points by name.
PROC StandInWglProc(const std::string& name) {
    static const std::map<std::string, PROC> procs = {
        {"wglGetExtensionsStringARB", reinterpret_cast<PROC>(&StandInWglExtensions)},
        {"wglChoosePixelFormatARB", reinterpret_cast<PROC>(&StandInChoosePixelFormat)},
        {"wglGetPixelFormatAttribivARB", reinterpret_cast<PROC>(&StandInGetPixelFormatAttribiv)},
        {"wglCreatePbufferARB", reinterpret_cast<PROC>(&StandInCreatePbuffer)},
        {"wglGetPbufferDCARB", reinterpret_cast<PROC>(&StandInGetPbufferDC)},
        {"wglReleasePbufferDCARB", reinterpret_cast<PROC>(&StandInReleasePbufferDC)},
        {"wglDestroyPbufferARB", reinterpret_cast<PROC>(&StandInDestroyPbuffer)},
        {"wglQueryPbufferARB", reinterpret_cast<PROC>(&StandInQueryPbuffer)},
        {"wglBindTexImageARB", reinterpret_cast<PROC>(&StandInBindTexImage)},
        {"wglReleaseTexImageARB", reinterpret_cast<PROC>(&StandInReleaseTexImage)},
        {"wglMakeContextCurrentARB", reinterpret_cast<PROC>(&StandInMakeContextCurrent)},
        {"wglGetCurrentReadDCARB", reinterpret_cast<PROC>(&StandInGetCurrentReadDC)},
    };
    auto found = procs.find(name);
    return found == procs.end() ? nullptr : found->second;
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
    if (text.compare(0, 3, "wgl") == 0) return StandInWglProc(text);
    if (!OSMesaGetCurrentContext()) return nullptr;
    return reinterpret_cast<PROC>(OSMesaGetProcAddress(name));
}

HDC wglGetCurrentDC(void) { return OSMesaGetCurrentContext() ? currentDC : nullptr; }

HGLRC wglGetCurrentContext(void) { return reinterpret_cast<HGLRC>(OSMesaGetCurrentContext()); }

HGLRC wglCreateContext(HDC dc) {
    if (!dc) return nullptr;
    OSMesaContext share = OSMesaGetCurrentContext();
    OSMesaContext context = OSMesaCreateContextAttribs(kContextAttributes, share);
    if (!context) return nullptr;
    sharedFrom[context] = share;
    return reinterpret_cast<HGLRC>(context);
}

int wglDeleteContext(HGLRC context) {
    auto osmesa = reinterpret_cast<OSMesaContext>(context);
    if (!osmesa || osmesa == Host().context) return 0;
    if (OSMesaGetCurrentContext() == osmesa) {
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        currentDC = nullptr;
    }
    sharedFrom.erase(osmesa);
    OSMesaDestroyContext(osmesa);
    return 1;
}

int wglMakeCurrent(HDC dc, HGLRC context) {
    auto osmesa = reinterpret_cast<OSMesaContext>(context);
    // What the current context drew must be in its buffer before another
    // context reads it.
    if (OSMesaGetCurrentContext()) glFinish();
    if (!osmesa) {
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        currentDC = nullptr;
        return 1;
    }
    if (!dc) return 0;
    unsigned char* colour;
    int width, height;
    if (dc->pbuffer) {
        colour = dc->pbuffer->colour.data();
        width = dc->pbuffer->width;
        height = dc->pbuffer->height;
    } else {
        HostContext& host = Host();
        if (!host.context) return 0;
        colour = host.colour.data();
        width = host.width;
        height = host.height;
    }
    if (!OSMesaMakeCurrent(osmesa, colour, GL_UNSIGNED_BYTE, width, height)) return 0;
    currentDC = dc;
    return 1;
}

int wglShareLists(HGLRC first, HGLRC second) {
    auto found = sharedFrom.find(reinterpret_cast<OSMesaContext>(second));
    return found != sharedFrom.end() && found->second == reinterpret_cast<OSMesaContext>(first) ? 1 : 0;
}

int WvkTest_CreateContext(int width, int height) {
    WvkTest_DestroyContext();
    if (width <= 0 || height <= 0) return 0;
    HostContext& host = Host();
    host.context = OSMesaCreateContextAttribs(kContextAttributes, nullptr);
    if (!host.context) return 0;
    host.colour.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    host.width = width;
    host.height = height;
    if (!OSMesaMakeCurrent(host.context, host.colour.data(), GL_UNSIGNED_BYTE, width, height)) {
        WvkTest_DestroyContext();
        return 0;
    }
    currentDC = &host.dc;
    return 1;
}

void WvkTest_DestroyContext(void) {
    HostContext& host = Host();
    if (!host.context) return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    currentDC = nullptr;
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
