// Test controls of the Linux wvk (OSMesa) stand-in.
//
// A test plays the host: it creates the host's context and makes it current
// before the natives run. It can also make the GL look like another card:
// forced extension and renderer strings and forced limits answer the engine's
// queries (through wvk::gl) instead of Mesa's, and forced entry points
// answer wglGetProcAddress, so that every capability branch runs here.
#pragma once

#include "platform/Wvk.h"

#ifdef __cplusplus
extern "C" {
#endif

// Creates the host's window (an RGBA colour buffer of width x height with a
// 24-bit depth and an 8-bit stencil buffer) and its context (OSMesa, the
// compatibility profile), and makes them current (wglGetCurrentDC and
// wglGetCurrentContext answer them); the previous ones are destroyed. 1 on
// success.
int WvkTest_CreateContext(int width, int height);
// Destroys the context; no context is current afterwards.
void WvkTest_DestroyContext(void);
// The OSMesa contexts made (a rendering context's first wglMakeCurrent) and
// not yet destroyed (wglDeleteContext), in every thread.
int WvkTest_MesaContexts(void);
// Gives the host's window a colour buffer of width x height (cleared to 0)
// and makes the window and its context current again; the context keeps its
// objects. 1 on success; 0 without a context or for an empty size.
int WvkTest_ResizeWindow(int width, int height);
// The colour buffer of the context: width x height RGBA pixels, bottom row
// first; null without a context.
const unsigned char* WvkTest_ColorBuffer(void);

// glGetString(GL_EXTENSIONS) and glGetString(GL_RENDERER) answers; null
// returns to Mesa's string.
void WvkTest_ForceExtensions(const char* text);
void WvkTest_ForceRenderer(const char* text);
// A forced answer of glGetIntegerv / glGetFloatv for one parameter.
void WvkTest_ForceInteger(GLenum pname, GLint value);
void WvkTest_ForceFloat(GLenum pname, GLfloat value);
// The string of wglGetExtensionsStringARB (by default
// "WGL_ARB_extensions_string" and the pbuffer, make_current_read,
// render_texture and pixel_format extensions).
void WvkTest_ForceWglExtensions(const char* text);
// wglGetProcAddress(name) answers proc (null: the name is not found).
void WvkTest_SetProc(const char* name, wvk::AnyProc proc);
// The next n calls of wglMakeCurrent (and wglMakeContextCurrentARB) fail,
// leaving the current pair.
void WvkTest_FailMakeCurrent(int n);
// Every forced value and entry point is dropped.
void WvkTest_ResetForced(void);

#ifdef __cplusplus
}
#endif
