// The Linux wvk: Mesa's off-screen GL with our WGL stand-ins and the test
// controls of WvkTest.h.
//
// A device context is a buffer in memory that OSMesa draws into (the host's
// window, or a pbuffer); a rendering context is an OSMesa context, created
// when it is first made current so that wglShareLists can still choose what
// it shares. Every switch of the current pair first finishes the drawing of
// the context it leaves, so a pbuffer's buffer holds its image once it is
// left (which is what binding it as a texture copies).
#include "common/WvkTable.h"
#include "platform/WvkTest.h"

#include <GL/osmesa.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The pixels are borrowed, four bytes each in RGBA order. They belong to HostWindow::colour or
// PbufferTag::pixels, so this pointer must be set again whenever the owning vector is reallocated.
// wglMakeCurrent refuses a device context whose pixels are null.
struct WvkDeviceContext {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The context stays null until CreateMesaContext fills it in, and wglShareLists can set shareWith
// only while it is null.
struct WvkRenderContext {
    OSMesaContext context = nullptr;
    WvkRenderContext* shareWith = nullptr;
};

namespace wvk {
// What a pbuffer handle points to. dc.pixels points into the pixels vector beside it, so the
// vector must keep its size and the object must not be copied once StandInCreatePbuffer has set it
// up.
struct PbufferTag {
    WvkDeviceContext dc;
    std::vector<unsigned char> pixels;
    int textureFormat = WGL_NO_TEXTURE_ARB;  // or WGL_TEXTURE_RGB_ARB, WGL_TEXTURE_RGBA_ARB
    int dcHandedOut = 0;
};
}  // namespace wvk

namespace {

// The test's overrides, as one value. The two has flags tell a forced empty string from no forcing
// at all. A default-built Forced means nothing is forced, which WvkTest_ResetForced relies on.
struct Forced {
    bool hasExtensions = false;
    std::string extensions;
    bool hasRenderer = false;
    std::string renderer;
    std::map<GLenum, GLint> integers;
    std::map<GLenum, GLfloat> floats;
    std::string wglExtensions =
        "WGL_ARB_extensions_string WGL_ARB_pbuffer WGL_ARB_make_current_read WGL_ARB_render_texture "
        "WGL_ARB_pixel_format";
    std::map<std::string, wvk::AnyProc> procs;
    // How many of the coming wglMakeCurrent calls are to fail. Calls that only release the current
    // pair count too.
    int failMakeCurrent = 0;
};

// Guards what Settings() returns. It is not recursive, so the functions below hold it in short
// scopes and let it go before they call on into GL.
std::mutex forcedLock;

Forced& Settings() {
    static Forced forced;
    return forced;
}

// The host's window: its buffer, device context and rendering context.
struct HostWindow {
    std::vector<unsigned char> colour;
    WvkDeviceContext dc;
    WvkRenderContext* rc = nullptr;
};

HostWindow& Host() {
    static HostWindow host;
    return host;
}

// The pair current on this thread (OSMesa's current context is per thread).
thread_local WvkDeviceContext* currentDC = nullptr;
thread_local WvkRenderContext* currentRC = nullptr;

// OSMesa contexts made and not yet destroyed (WvkTest_MesaContexts): Mesa's
// own allocations are left out of the leak reports, so a context never
// destroyed shows only here.
std::atomic<int> liveMesaContexts{0};

// Needs a context that exists: the count drops by one on each call, so a null one would put it out
// of step with CreateMesaContext.
void DestroyMesaContext(WvkRenderContext* rc) {
    OSMesaDestroyContext(rc->context);
    rc->context = nullptr;
    --liveMesaContexts;
}

// The one pixel format of the stand-in: RGBA 8 bits a channel, 24-bit depth,
// 8-bit stencil, drawable to a window or a pbuffer, bindable as an RGB or
// RGBA texture.
constexpr int kPixelFormat = 1;

// Makes the chain of shared contexts from its far end: if C shares with B and B with A, making C
// current for the first time creates A, then B, then C. If one fails, those before it stay made
// and a later call tries again from there.
bool CreateMesaContext(WvkRenderContext* rc) {
    if (rc->context) return true;
    OSMesaContext share = nullptr;
    if (rc->shareWith) {
        if (!CreateMesaContext(rc->shareWith)) return false;
        share = rc->shareWith->context;
    }
    // Name and value pairs ended by a 0. The depth and stencil sizes must agree with what
    // FormatAttribute reports.
    const int attributes[] = {OSMESA_FORMAT,       OSMESA_RGBA, OSMESA_DEPTH_BITS, 24,
                              OSMESA_STENCIL_BITS, 8,           OSMESA_PROFILE,    OSMESA_COMPAT_PROFILE,
                              0};
    rc->context = OSMesaCreateContextAttribs(attributes, share);
    if (!rc->context) return false;
    ++liveMesaContexts;
    return true;
}

// A forced answer points into the stored string, so it holds only until the test forces that
// string again or resets. The inner block drops the lock before Mesa is asked.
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
            // Only the first element is written, so a forced query with several values leaves the
            // rest of the caller's array as it was.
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

// ---- WGL_ARB_pixel_format ----

// The value of one attribute in the stand-in's format, or -1 for an
// attribute it does not know.
int FormatAttribute(int attribute) {
    // Every value given here is zero or more, which leaves -1 free to mean unknown. Callers test
    // for a negative value, so a 0, as for depth textures, still counts as a known answer.
    switch (attribute) {
    case WGL_DRAW_TO_WINDOW_ARB:
    case WGL_DRAW_TO_PBUFFER_ARB:
    case WGL_SUPPORT_OPENGL_ARB:
    case WGL_BIND_TO_TEXTURE_RGB_ARB:
    case WGL_BIND_TO_TEXTURE_RGBA_ARB: return 1;
    case WGL_BIND_TO_TEXTURE_DEPTH_NV: return 0;
    case WGL_ACCELERATION_ARB: return WGL_FULL_ACCELERATION_ARB;
    case WGL_PIXEL_TYPE_ARB: return WGL_TYPE_RGBA_ARB;
    // Colour bits leave out alpha: 8 + 8 + 8 = 24. A request for at least 32 colour bits therefore
    // finds no match.
    case WGL_COLOR_BITS_ARB: return 24;
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_STENCIL_BITS_ARB: return 8;
    case WGL_DEPTH_BITS_ARB: return 24;
    default: return -1;
    }
}

// The result tells whether the call was valid, and the count tells whether the format matched: a
// request that cannot be met returns 1 with a count of 0, while a null device context or count
// returns 0.
int WVK_WINAPI StandInChoosePixelFormat(HDC dc, const int* intAttributes, const float*, unsigned int maxFormats,
                                        int* formats, unsigned int* count) {
    if (!dc || !count) return 0;
    *count = 0;
    for (const int* a = intAttributes; a && a[0] != 0; a += 2) {
        const int have = FormatAttribute(a[0]);
        if (have < 0) return 1;  // asks for something the format cannot say: no match
        switch (a[0]) {
        case WGL_COLOR_BITS_ARB:
        case WGL_RED_BITS_ARB:
        case WGL_GREEN_BITS_ARB:
        case WGL_BLUE_BITS_ARB:
        case WGL_ALPHA_BITS_ARB:
        case WGL_DEPTH_BITS_ARB:
        case WGL_STENCIL_BITS_ARB:
            // Asking for 16 depth bits passes, since 16 is not above 24; asking for 32 ends the
            // search with no match.
            if (a[1] > have) return 1;  // a minimum
            break;
        default:
            if (a[1] != have) return 1;  // an exact value
            break;
        }
    }
    // The count is set to 1 even if there is no room for the format number, so a caller can pass a
    // maximum of 0 just to learn whether there is a match.
    if (maxFormats > 0 && formats) formats[0] = kPixelFormat;
    *count = 1;
    return 1;
}

// One unknown attribute fails the whole call, though the values before it have already been
// written. A count of 0 succeeds without either array.
int WVK_WINAPI StandInGetPixelFormatAttribiv(HDC dc, int format, int, unsigned int count, const int* attributes,
                                             int* values) {
    if (!dc || format != kPixelFormat || (count > 0 && (!attributes || !values))) return 0;
    for (unsigned int i = 0; i < count; ++i) {
        const int value = FormatAttribute(attributes[i]);
        if (value < 0) return 0;
        values[i] = value;
    }
    return 1;
}

// Lets the integer version do the checking and converts only after it has succeeded, so a failed
// call leaves the caller's floats untouched.
int WVK_WINAPI StandInGetPixelFormatAttribfv(HDC dc, int format, int layer, unsigned int count,
                                             const int* attributes, float* values) {
    std::vector<int> ints(count);
    if (!StandInGetPixelFormatAttribiv(dc, format, layer, count, attributes, ints.data())) return 0;
    for (unsigned int i = 0; i < count; ++i) values[i] = static_cast<float>(ints[i]);
    return 1;
}

// ---- WGL_ARB_pbuffer ----

// OSMesa's own limit of a drawing buffer.
constexpr int kMaxPbufferSide = 4096;

wvk::HPbuffer WVK_WINAPI StandInCreatePbuffer(HDC dc, int format, int width, int height, const int* attributes) {
    if (!dc || format != kPixelFormat || width <= 0 || height <= 0 || width > kMaxPbufferSide ||
        height > kMaxPbufferSide) {
        return nullptr;
    }
    int textureFormat = WGL_NO_TEXTURE_ARB;
    // The attributes are pairs ended by a 0, and a null list means a pbuffer that cannot be bound
    // as a texture. All checks come before the allocation, so a refusal has nothing to free.
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        switch (a[0]) {
        case WGL_TEXTURE_FORMAT_ARB:
            if (a[1] != WGL_TEXTURE_RGB_ARB && a[1] != WGL_TEXTURE_RGBA_ARB && a[1] != WGL_NO_TEXTURE_ARB) {
                return nullptr;
            }
            textureFormat = a[1];
            break;
        case WGL_TEXTURE_TARGET_ARB:
            if (a[1] != WGL_TEXTURE_2D_ARB && a[1] != WGL_NO_TEXTURE_ARB) return nullptr;
            break;
        case WGL_MIPMAP_TEXTURE_ARB: break;  // the copy fills level 0; GL makes the rest when asked to
        default: return nullptr;              // depth textures and the rest: not offered
        }
    }
    auto* pbuffer = new wvk::PbufferTag;
    // Zero-filled, four bytes a pixel. At the largest size that is 4096 * 4096 * 4 = 67,108,864
    // bytes. The vector must be filled before its address is taken for the device context.
    pbuffer->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    pbuffer->dc.pixels = pbuffer->pixels.data();
    pbuffer->dc.width = width;
    pbuffer->dc.height = height;
    pbuffer->textureFormat = textureFormat;
    return pbuffer;
}

// The device context is a member of the pbuffer, not a separate object, so it is valid just as
// long as the pbuffer and each call returns the same address.
HDC WVK_WINAPI StandInGetPbufferDC(wvk::HPbuffer pbuffer) {
    if (!pbuffer) return nullptr;
    pbuffer->dcHandedOut = 1;
    return &pbuffer->dc;
}

int WVK_WINAPI StandInReleasePbufferDC(wvk::HPbuffer pbuffer, HDC dc) {
    if (!pbuffer || dc != &pbuffer->dc) return 0;
    pbuffer->dcHandedOut = 0;
    return 1;
}

int WVK_WINAPI StandInDestroyPbuffer(wvk::HPbuffer pbuffer) {
    if (!pbuffer) return 0;
    // OSMesa draws straight into the pbuffer's memory, so the pbuffer is released from this thread
    // before that memory is freed. A pbuffer current on another thread is not noticed here,
    // because currentDC is per thread.
    if (currentDC == &pbuffer->dc) wglMakeCurrent(nullptr, nullptr);
    delete pbuffer;
    return 1;
}

int WVK_WINAPI StandInQueryPbuffer(wvk::HPbuffer pbuffer, int attribute, int* value) {
    if (!pbuffer || !value) return 0;
    switch (attribute) {
    case WGL_PBUFFER_WIDTH_ARB: *value = pbuffer->dc.width; return 1;
    case WGL_PBUFFER_HEIGHT_ARB: *value = pbuffer->dc.height; return 1;
    case WGL_PBUFFER_LOST_ARB: *value = 0; return 1;
    case WGL_TEXTURE_FORMAT_ARB: *value = pbuffer->textureFormat; return 1;
    // The target is not stored but follows from the format: a pbuffer with a texture format is a
    // 2D texture, one without has no target.
    case WGL_TEXTURE_TARGET_ARB:
        *value = pbuffer->textureFormat == WGL_NO_TEXTURE_ARB ? WGL_NO_TEXTURE_ARB : WGL_TEXTURE_2D_ARB;
        return 1;
    default: return 0;
    }
}

// ---- WGL_ARB_render_texture: the colour image copied into the texture bound
// in the current context ----

int WVK_WINAPI StandInBindTexImage(wvk::HPbuffer pbuffer, int buffer) {
    if (!pbuffer || !currentRC || pbuffer->textureFormat == WGL_NO_TEXTURE_ARB) return 0;
    if (buffer != WGL_FRONT_LEFT_ARB && buffer != WGL_BACK_LEFT_ARB) return 0;  // depth images: not offered
    // A pbuffer that was left has been finished by wglMakeCurrent already. One that is still
    // current may have drawing under way, which must reach its memory before the copy.
    if (currentDC == &pbuffer->dc) glFinish();
    // The copy reads tightly packed rows from the first pixel on. A row length or skip set by the
    // caller would shear or shift the image, so these settings are saved, set to plain values and
    // restored afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // The memory holds RGBA in both cases. An RGB pbuffer gets a texture without alpha, so GL
    // drops the fourth byte and samples alpha as 1.
    const GLint internal = pbuffer->textureFormat == WGL_TEXTURE_RGBA_ARB ? GL_RGBA8 : GL_RGB8;
    // This is a snapshot: later drawing in the pbuffer shows only after another bind. OSMesa by
    // default stores the bottom row first, as glTexImage2D expects, so no flip is needed.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, pbuffer->dc.width, pbuffer->dc.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pbuffer->pixels.data());
    glPopClientAttrib();
    return 1;
}

// Binding made a copy, so there is nothing to give back. The call only checks its arguments, and
// the texture keeps its image.
int WVK_WINAPI StandInReleaseTexImage(wvk::HPbuffer pbuffer, int buffer) {
    if (!pbuffer || pbuffer->textureFormat == WGL_NO_TEXTURE_ARB) return 0;
    return buffer == WGL_FRONT_LEFT_ARB || buffer == WGL_BACK_LEFT_ARB ? 1 : 0;
}

// ---- WGL_ARB_make_current_read ----

int WVK_WINAPI StandInMakeContextCurrent(HDC draw, HDC read, HGLRC context) {
    // The stand-in reads from where it draws.
    if (read != draw) return 0;
    // Going through wglMakeCurrent keeps the finishing of the old context, the late creation and
    // the forced failures the same for both calls.
    return wglMakeCurrent(draw, context);
}

HDC WVK_WINAPI StandInGetCurrentReadDC(void) { return currentDC; }

struct NamedProc {
    const char* name;
    PROC proc;
};

// Erases the signature so that unlike functions fit one table. A caller must cast the pointer back
// to its exact type before calling it.
template <class F>
PROC AsProc(F function) {
    return reinterpret_cast<PROC>(function);
}

const NamedProc kStandInProcs[] = {
    {"wglGetExtensionsStringARB", AsProc(&StandInWglExtensions)},
    {"wglChoosePixelFormatARB", AsProc(&StandInChoosePixelFormat)},
    {"wglGetPixelFormatAttribivARB", AsProc(&StandInGetPixelFormatAttribiv)},
    {"wglGetPixelFormatAttribfvARB", AsProc(&StandInGetPixelFormatAttribfv)},
    {"wglCreatePbufferARB", AsProc(&StandInCreatePbuffer)},
    {"wglGetPbufferDCARB", AsProc(&StandInGetPbufferDC)},
    {"wglReleasePbufferDCARB", AsProc(&StandInReleasePbufferDC)},
    {"wglDestroyPbufferARB", AsProc(&StandInDestroyPbuffer)},
    {"wglQueryPbufferARB", AsProc(&StandInQueryPbuffer)},
    {"wglBindTexImageARB", AsProc(&StandInBindTexImage)},
    {"wglReleaseTexImageARB", AsProc(&StandInReleaseTexImage)},
    {"wglMakeContextCurrentARB", AsProc(&StandInMakeContextCurrent)},
    {"wglGetCurrentReadDCARB", AsProc(&StandInGetCurrentReadDC)},
};

}  // namespace

// Mesa's calls, with the forced answers of the queries in front.
wvk::GLTable wvk::detail::SideTable() {
    // The three replacements call the linked GL functions directly and not through this table, so
    // they cannot end up calling themselves.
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
    for (const NamedProc& entry : kStandInProcs) {
        if (text == entry.name) return entry.proc;
    }
    // The stand-in offers no other WGL extension.
    if (text.compare(0, 3, "wgl") == 0) return nullptr;
    // As with WGL on Windows, GL functions can be looked up only while a context is current.
    if (!OSMesaGetCurrentContext()) return nullptr;
    return reinterpret_cast<PROC>(OSMesaGetProcAddress(name));
}

HDC wglGetCurrentDC(void) { return currentDC; }

HGLRC wglGetCurrentContext(void) { return currentRC; }

// The device context is only checked for null and not kept. The OSMesa context follows in the
// first wglMakeCurrent.
HGLRC wglCreateContext(HDC dc) {
    if (!dc) return nullptr;
    return new WvkRenderContext;
}

int wglShareLists(HGLRC first, HGLRC second) {
    // OSMesa takes the context to share with only at creation, so the second context must never
    // have been current. The first may or may not exist yet, as CreateMesaContext makes it when
    // needed.
    if (!first || !second || first == second || second->context) return 0;
    second->shareWith = first;
    return 1;
}

// A failed call leaves the old pair current, both in OSMesa and in currentDC and currentRC. Those
// two change only after OSMesa has agreed, so they keep describing what it really draws into.
int wglMakeCurrent(HDC dc, HGLRC context) {
    {
        std::lock_guard<std::mutex> guard(forcedLock);
        if (Settings().failMakeCurrent > 0) {
            --Settings().failMakeCurrent;
            return 0;
        }
    }
    if (!context) {
        if (currentRC) glFinish();
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        currentDC = nullptr;
        currentRC = nullptr;
        return 1;
    }
    // The new context is created before the old one is touched, so a failure here costs the old
    // one nothing.
    if (!dc || !dc->pixels || !CreateMesaContext(context)) return 0;
    if (currentRC) glFinish();
    if (!OSMesaMakeCurrent(context->context, dc->pixels, GL_UNSIGNED_BYTE, dc->width, dc->height)) {
        // OSMesa keeps what was current.
        return 0;
    }
    currentDC = dc;
    currentRC = context;
    return 1;
}

int wglDeleteContext(HGLRC context) {
    if (!context) return 0;
    if (currentRC == context) wglMakeCurrent(nullptr, nullptr);
    if (context->context) DestroyMesaContext(context);
    delete context;
    return 1;
}

int WvkTest_CreateContext(int width, int height) {
    // Starting from an empty host lets the test call this again and again without leaking the last
    // window's context.
    WvkTest_DestroyContext();
    if (width <= 0 || height <= 0) return 0;
    HostWindow& host = Host();
    host.colour.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    host.dc.pixels = host.colour.data();
    host.dc.width = width;
    host.dc.height = height;
    host.rc = wglCreateContext(&host.dc);
    if (!host.rc || !wglMakeCurrent(&host.dc, host.rc)) {
        WvkTest_DestroyContext();
        return 0;
    }
    return 1;
}

int WvkTest_ResizeWindow(int width, int height) {
    HostWindow& host = Host();
    if (!host.rc || width <= 0 || height <= 0) return 0;
    // The old buffer lives on until OSMesa has let it go.
    std::vector<unsigned char> old;
    // Swapping moves ownership but not the bytes, so the address OSMesa still holds stays valid
    // while wglMakeCurrent finishes the old drawing into it.
    old.swap(host.colour);
    const int oldWidth = host.dc.width, oldHeight = host.dc.height;
    // The new buffer starts as zeros and the old picture is not carried over. A 640 by 480 window
    // takes 640 * 480 * 4 = 1,228,800 bytes.
    host.colour.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    host.dc.pixels = host.colour.data();
    host.dc.width = width;
    host.dc.height = height;
    if (wglMakeCurrent(&host.dc, host.rc)) return 1;
    // Swapping back restores the very storage that OSMesa still draws into, so the old window goes
    // on at its old size.
    host.colour.swap(old);
    host.dc.pixels = host.colour.data();
    host.dc.width = oldWidth;
    host.dc.height = oldHeight;
    return 0;
}

// Can be called with no window, and WvkTest_CreateContext does so first. The window is released
// even when the current context is not the host's own, since its buffer is about to go.
void WvkTest_DestroyContext(void) {
    HostWindow& host = Host();
    if (currentDC == &host.dc) wglMakeCurrent(nullptr, nullptr);
    if (host.rc) wglDeleteContext(host.rc);
    host.rc = nullptr;
    host.colour.clear();
    host.dc = WvkDeviceContext();
}

int WvkTest_MesaContexts(void) { return liveMesaContexts; }

// The pointer goes stale with the next resize or destroy, so fetch it again after either.
const unsigned char* WvkTest_ColorBuffer(void) {
    HostWindow& host = Host();
    return host.rc ? host.colour.data() : nullptr;
}

void WvkTest_ForceExtensions(const char* text) {
    std::lock_guard<std::mutex> guard(forcedLock);
    // Null lifts the forcing and lets Mesa answer again, while an empty string forces an empty
    // list.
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
    // Null here gives an empty list and not the default one, which comes back only with
    // WvkTest_ResetForced.
    Settings().wglExtensions = text ? text : "";
}

void WvkTest_SetProc(const char* name, wvk::AnyProc proc) {
    if (!name) return;
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().procs[name] = proc;
}

void WvkTest_FailMakeCurrent(int n) {
    std::lock_guard<std::mutex> guard(forcedLock);
    Settings().failMakeCurrent = n;
}

void WvkTest_ResetForced(void) {
    std::lock_guard<std::mutex> guard(forcedLock);
    // Assigning a fresh value brings back the default WGL list and drops forced numbers, procs and
    // pending failures together. Strings handed out by the forced queries must not be used after
    // this.
    Settings() = Forced();
}

}  // extern "C"
