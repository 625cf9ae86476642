// The OpenGL capability record: which extensions the host's context has,
// their entry points and a few limits. Reloaded from the current context at
// every RenderContext.Begin; every module asks it (or the render-flag word
// built from it) before it uses an extension.
#pragma once

#include "render/gl/GL.h"
#include "render/gl/GLProcList.h"

#include <cstdint>

struct TGLExtensions {
    int32_t initialised;
    int32_t palettedTexture;      // GL_EXT_paletted_texture
    int32_t multitexture;         // GL_ARB_multitexture (0 below 2 units)
    int32_t textureUnits;
    int32_t drawRangeElements;    // GL_EXT_draw_range_elements
    int32_t compiledVertexArray;  // GL_EXT_compiled_vertex_array (never used: always 0)
    int32_t clipVolumeHint;       // GL_EXT_clip_volume_hint
    int32_t secondaryColor;       // GL_EXT_secondary_color
    int32_t separateSpecular;     // GL_EXT_separate_specular_color
    int32_t anisotropic;          // GL_EXT_texture_filter_anisotropic
    int32_t maxTextureSize;
    int32_t stencilBits;
    int32_t texEnvCombine;        // GL_EXT_texture_env_combine
    int32_t texEnvCombine4NV;     // GL_NV_texture_env_combine4
    int32_t texEnvDot3;           // GL_EXT_texture_env_dot3
    int32_t textureCompression;   // GL_ARB_texture_compression
    int32_t blendColor;           // GL_EXT_blend_color
    int32_t vertexArrayRange;     // GL_NV_vertex_array_range (+ range2)
    int32_t depthClampNV;         // GL_NV_depth_clamp
    int32_t textureShaderNV;      // GL_NV_texture_shader
    int32_t vertexProgramNV;      // GL_NV_vertex_program (+ 1_1)
    int32_t registerCombinersNV;  // GL_NV_register_combiners (+ 2)
    int32_t fragmentProgramNV;    // GL_NV_fragment_program
    int32_t textureRectangleNV;   // GL_NV_texture_rectangle
    int32_t occlusionQueryNV;     // GL_NV_occlusion_query
    int32_t envmapBumpmapATI;     // GL_ATI_envmap_bumpmap
    int32_t vertexShaderEXT;      // GL_EXT_vertex_shader
    int32_t fragmentShaderATI;    // GL_ATI_fragment_shader
    int32_t textureCubeMap;       // GL_ARB_texture_cube_map
    int32_t vertexProgramARB;     // GL_ARB_vertex_program
    int32_t vertexBufferObject;   // GL_ARB_vertex_buffer_object
    int32_t fragmentProgramARB;   // GL_ARB_fragment_program
    int32_t textureImageUnits;    // what fragment programs may read (0 without them)
    int32_t vertexArrayObjectATI; // GL_ATI_vertex_array_object (+ element_array, map_object_buffer)
    int32_t pbuffer;              // WGL_ARB_pbuffer, make_current_read, render_texture, pixel_format
    int32_t pixelFormatWGL;       // WGL_ARB_pixel_format
    int32_t pixelFormatFloatATI;  // WGL_ATI_pixel_format_float
    int32_t generateMipmap;       // GL_SGIS_generate_mipmap
    int32_t textureLodBias;       // GL_EXT_texture_lod_bias
    int32_t textureEdgeClamp;     // GL_EXT_texture_edge_clamp
    uint32_t clampMode;           // GL_CLAMP_TO_EDGE with edge clamp, else GL_CLAMP
    int32_t textureFloatATI;      // GL_ATI_texture_float
    int32_t fragmentProgram2NV;   // GL_NV_fragment_program2
    int32_t vertexProgram3NV;     // GL_NV_vertex_program3
    int32_t floatBufferNV;        // GL_NV_float_buffer
    float maxAnisotropy;

    // Sets initialised, then Load.
    void Init();
    // Fills the record from the current context.
    void Load();
    // glDrawRangeElementsEXT with all six arguments when that extension is
    // present, else glDrawElements.
    void DrawElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices) const;
};

extern TGLExtensions GLExtensions;

// The bound entry points (null when not bound). Those of an extension that
// a later Load finds absent keep their values; users test the flag first.
struct TGLEntryPoints {
#define UX7_GL_PROC_MEMBER(name, type) type name;
    UX7_GL_PROCS_ALL(UX7_GL_PROC_MEMBER)
#undef UX7_GL_PROC_MEMBER
    wvk::PfnGetExtensionsStringARB wglGetExtensionsStringARB;
};

extern TGLEntryPoints GLProcs;

// True when the name is one of the words of glGetString(GL_EXTENSIONS).
bool HasExtension(const char* name);
// True when the name is a whole word of wglGetExtensionsStringARB's string
// for the current device context; false without that function, for an empty
// name or one with a blank.
bool HasWglExtension(const char* name);
// glSecondaryColor3ubvEXT of three bytes, or of a packed colour's RGB (0 for
// black); nothing while the entry point is not bound.
void SecondaryColour(const uint8_t* rgb);
void SecondaryColour(uint32_t packed);
// Warns "***( GL error: 0x%04x (%s)" when glGetError reports one.
void CheckGLError(const char* label);
