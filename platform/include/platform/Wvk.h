// wvk: the OpenGL library the engine draws through, with the WGL calls it
// makes.
//
// On Windows this is the system's opengl32 and WGL. On Linux it is Mesa's
// off-screen renderer (OSMesa, llvmpipe) with our own WGL stand-ins: the
// host's context is an OSMesa context, wglGetProcAddress finds Mesa's entry
// points and wglGetExtensionsStringARB answers for the stand-in. Its
// pbuffers (WGL_ARB_pbuffer, make_current_read, render_texture and
// pixel_format, offered unless a test says otherwise) are further OSMesa
// contexts over colour buffers of their own, sharing lists with the context
// they are told to share with; binding a pbuffer as a texture copies its
// colour image into the bound texture.
//
// The engine reaches the OpenGL 1.1 calls only through the table wvk::gl, so
// that a test can put a recorder in front of any of them; extension entry
// points come from wglGetProcAddress as on Windows.
#pragma once

#ifdef _WIN32
#include "platform/Win32.h"
#include <GL/gl.h>
#include <GL/glext.h>
#define WVK_WINAPI WINAPI
#else
#ifndef GL_GLEXT_LEGACY
#include <GL/gl.h>
#endif
#include <GL/glext.h>
#define WVK_WINAPI
#endif

#include <stdint.h>

#ifndef APIENTRY
#define APIENTRY GLAPIENTRY
#endif

#ifndef _WIN32
// ---- WGL on Linux ----
typedef struct WvkDeviceContext* HDC;
typedef struct WvkRenderContext* HGLRC;
typedef void (*PROC)(void);

#ifdef __cplusplus
extern "C" {
#endif
// An entry point of the current context's GL (or of the stand-in's WGL
// extensions), or null.
PROC wglGetProcAddress(const char* name);
// Stand-ins for the device and rendering contexts of the current thread:
// non-null exactly while an OSMesa context is current.
HDC wglGetCurrentDC(void);
HGLRC wglGetCurrentContext(void);
// A rendering context for a device context; its lists are its own until
// wglShareLists, which must come before it is first made current.
HGLRC wglCreateContext(HDC dc);
int wglDeleteContext(HGLRC context);
// Makes the pair current (null context: none current); 0 on failure, when the
// current pair stays.
int wglMakeCurrent(HDC dc, HGLRC context);
// 'second' shares the textures and lists of 'first'; 0 once 'second' has
// been current.
int wglShareLists(HGLRC first, HGLRC second);
#ifdef __cplusplus
}
#endif
#endif

// ---- WGL constants of the pixel-format, pbuffer and render-texture
// extensions (not in every system header) ----
#ifndef WGL_DRAW_TO_PBUFFER_ARB
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#define WGL_ACCELERATION_ARB 0x2003
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_PIXEL_TYPE_ARB 0x2013
#define WGL_COLOR_BITS_ARB 0x2014
#define WGL_RED_BITS_ARB 0x2015
#define WGL_GREEN_BITS_ARB 0x2017
#define WGL_BLUE_BITS_ARB 0x2019
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_DEPTH_BITS_ARB 0x2022
#define WGL_STENCIL_BITS_ARB 0x2023
#define WGL_FULL_ACCELERATION_ARB 0x2027
#define WGL_TYPE_RGBA_ARB 0x202B
#define WGL_DRAW_TO_PBUFFER_ARB 0x202D
#define WGL_PBUFFER_WIDTH_ARB 0x2034
#define WGL_PBUFFER_HEIGHT_ARB 0x2035
#define WGL_PBUFFER_LOST_ARB 0x2036
#define WGL_BIND_TO_TEXTURE_RGB_ARB 0x2070
#define WGL_BIND_TO_TEXTURE_RGBA_ARB 0x2071
#define WGL_TEXTURE_FORMAT_ARB 0x2072
#define WGL_TEXTURE_TARGET_ARB 0x2073
#define WGL_MIPMAP_TEXTURE_ARB 0x2074
#define WGL_TEXTURE_RGB_ARB 0x2075
#define WGL_TEXTURE_RGBA_ARB 0x2076
#define WGL_NO_TEXTURE_ARB 0x2077
#define WGL_TEXTURE_2D_ARB 0x207A
#define WGL_FRONT_LEFT_ARB 0x2083
#define WGL_BACK_LEFT_ARB 0x2085
#endif
#ifndef WGL_BIND_TO_TEXTURE_DEPTH_NV
#define WGL_BIND_TO_TEXTURE_DEPTH_NV 0x20A3
#define WGL_DEPTH_TEXTURE_FORMAT_NV 0x20A5
#define WGL_TEXTURE_DEPTH_COMPONENT_NV 0x20A6
#define WGL_DEPTH_COMPONENT_NV 0x20A7
#endif
#ifndef WGL_TYPE_RGBA_FLOAT_ATI
#define WGL_TYPE_RGBA_FLOAT_ATI 0x21A0
#endif

// ---- The OpenGL 1.1 calls of the engine ----
// X(result, name, (parameters), (arguments)); the table's member is the name
// without its "gl" prefix.
#define WVK_GL_CORE_CALLS(X)                                                                         \
    X(void, Enable, (GLenum cap), (cap))                                                            \
    X(void, Disable, (GLenum cap), (cap))                                                           \
    X(GLboolean, IsEnabled, (GLenum cap), (cap))                                                    \
    X(const GLubyte*, GetString, (GLenum name), (name))                                             \
    X(void, GetIntegerv, (GLenum pname, GLint* values), (pname, values))                            \
    X(void, GetFloatv, (GLenum pname, GLfloat* values), (pname, values))                            \
    X(GLenum, GetError, (void), ())                                                                 \
    X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                     \
    X(void, DepthFunc, (GLenum func), (func))                                                       \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                        \
    X(void, PolygonMode, (GLenum face, GLenum mode), (face, mode))                                  \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                        \
    X(void, ClipPlane, (GLenum plane, const GLdouble* equation), (plane, equation))                 \
    X(void, EnableClientState, (GLenum array), (array))                                             \
    X(void, DisableClientState, (GLenum array), (array))                                            \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                               \
    X(void, ShadeModel, (GLenum mode), (mode))                                                      \
    X(void, MatrixMode, (GLenum mode), (mode))                                                      \
    X(void, LoadIdentity, (void), ())                                                               \
    X(void, LoadMatrixf, (const GLfloat* m), (m))                                                   \
    X(void, MultMatrixf, (const GLfloat* m), (m))                                                   \
    X(void, Translatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                \
    X(void, PushMatrix, (void), ())                                                                 \
    X(void, PopMatrix, (void), ())                                                                  \
    X(void, Frustum, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),      \
      (l, r, b, t, n, f))                                                                           \
    X(void, Ortho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),        \
      (l, r, b, t, n, f))                                                                           \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                       \
    X(void, ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))             \
    X(void, Clear, (GLbitfield mask), (mask))                                                       \
    X(void, Begin, (GLenum mode), (mode))                                                           \
    X(void, End, (void), ())                                                                        \
    X(void, Vertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                 \
    X(void, Color4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))                   \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, GLvoid* pixels), \
      (x, y, w, h, format, type, pixels))                                                           \
    X(void, Finish, (void), ())                                                                     \
    X(void, Flush, (void), ())                                                                      \
    X(void, GenTextures, (GLsizei n, GLuint* names), (n, names))                                    \
    X(void, DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                           \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,     \
                         GLint border, GLenum format, GLenum type, const GLvoid* pixels),           \
      (target, level, internalFormat, w, h, border, format, type, pixels))                          \
    X(void, CopyTexSubImage2D, (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,   \
                                GLint y, GLsizei w, GLsizei h),                                     \
      (target, level, xOffset, yOffset, x, y, w, h))                                                \
    X(void, GetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels),  \
      (target, level, format, type, pixels))                                                        \
    X(void, GetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint* values),      \
      (target, level, pname, values))                                                               \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))       \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))     \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))           \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params)) \
    X(void, PixelMapuiv, (GLenum map, GLsizei n, const GLuint* values), (map, n, values))           \
    X(void, BlendFunc, (GLenum source, GLenum destination), (source, destination))                  \
    X(void, AlphaFunc, (GLenum func, GLclampf reference), (func, reference))                        \
    X(void, DepthMask, (GLboolean flag), (flag))                                                    \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                   \
    X(void, Color3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))                                  \
    X(void, Color4ubv, (const GLubyte* rgba), (rgba))                                               \
    X(void, Vertex3fv, (const GLfloat* xyz), (xyz))                                                 \
    X(void, TexCoord2f, (GLfloat s, GLfloat t), (s, t))                                             \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),        \
      (size, type, stride, pointer))                                                                \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),         \
      (size, type, stride, pointer))                                                                \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),      \
      (size, type, stride, pointer))                                                                \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),         \
      (mode, count, type, indices))                                                                 \
    X(void, ArrayElement, (GLint index), (index))                                                   \
    X(void, StencilFunc, (GLenum func, GLint reference, GLuint mask), (func, reference, mask))      \
    X(void, StencilOp, (GLenum fail, GLenum depthFail, GLenum pass), (fail, depthFail, pass))       \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))          \
    X(void, PolygonStipple, (const GLubyte* mask), (mask))                                          \
    X(void, TexGeni, (GLenum coord, GLenum pname, GLint param), (coord, pname, param))              \
    X(void, TexGenfv, (GLenum coord, GLenum pname, const GLfloat* params), (coord, pname, params))  \
    X(void, LineWidth, (GLfloat width), (width))                                                    \
    X(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                    \
    X(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                          \
    X(void, Fogi, (GLenum pname, GLint param), (pname, param))                                      \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))            \
    X(void, CullFace, (GLenum mode), (mode))                                                        \
    X(void, PushAttrib, (GLbitfield mask), (mask))                                                  \
    X(void, PopAttrib, (void), ())

namespace wvk {

struct GLTable {
#define WVK_GL_MEMBER(result, name, params, args) result(APIENTRY* name) params;
    WVK_GL_CORE_CALLS(WVK_GL_MEMBER)
#undef WVK_GL_MEMBER
};

// The calls of the context that is current.
extern GLTable gl;
// The table as the library fills it (what a recorder forwards to).
const GLTable& SystemGL();

// A function pointer of any type, for conversion to the entry point's own
// type (void (*)(void) converts without a warning).
typedef void (*AnyProc)(void);

// wglGetProcAddress as an AnyProc.
inline AnyProc GetProc(const char* name) { return reinterpret_cast<AnyProc>(wglGetProcAddress(name)); }

// ---- WGL extension entry points ----
struct PbufferTag;
typedef PbufferTag* HPbuffer;
typedef const char*(WVK_WINAPI* PfnGetExtensionsStringARB)(HDC dc);
typedef HPbuffer(WVK_WINAPI* PfnCreatePbufferARB)(HDC dc, int format, int width, int height, const int* attributes);
typedef HDC(WVK_WINAPI* PfnGetPbufferDCARB)(HPbuffer pbuffer);
typedef int(WVK_WINAPI* PfnReleasePbufferDCARB)(HPbuffer pbuffer, HDC dc);
typedef int(WVK_WINAPI* PfnDestroyPbufferARB)(HPbuffer pbuffer);
typedef int(WVK_WINAPI* PfnQueryPbufferARB)(HPbuffer pbuffer, int attribute, int* value);
typedef int(WVK_WINAPI* PfnBindTexImageARB)(HPbuffer pbuffer, int buffer);
typedef int(WVK_WINAPI* PfnReleaseTexImageARB)(HPbuffer pbuffer, int buffer);
typedef int(WVK_WINAPI* PfnMakeContextCurrentARB)(HDC draw, HDC read, HGLRC context);
typedef HDC(WVK_WINAPI* PfnGetCurrentReadDCARB)(void);
typedef int(WVK_WINAPI* PfnChoosePixelFormatARB)(HDC dc, const int* intAttributes, const float* floatAttributes,
                                                  unsigned int maxFormats, int* formats, unsigned int* count);
typedef int(WVK_WINAPI* PfnGetPixelFormatAttribivARB)(HDC dc, int format, int layer, unsigned int count,
                                                       const int* attributes, int* values);
typedef int(WVK_WINAPI* PfnGetPixelFormatAttribfvARB)(HDC dc, int format, int layer, unsigned int count,
                                                       const int* attributes, float* values);
typedef void*(WVK_WINAPI* PfnAllocateMemoryNV)(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency,
                                               GLfloat priority);
typedef void(WVK_WINAPI* PfnFreeMemoryNV)(void* pointer);

}  // namespace wvk
