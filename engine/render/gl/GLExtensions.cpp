/*
 * Asks the current GL context what it supports and records the answer in GLExtensions, with the
 * matching function pointers in GLProcs. Load does the work: it looks names up in the GL and WGL
 * extension strings, binds lists of entry points and reads limits, so a context must be current.
 * Its steps are ordered, since some flags build on earlier ones and the WGL lookups need a
 * function bound midway. The small helpers at the end draw or set colours through the bound
 * pointers.
 */
#include "render/gl/GLExtensions.h"

#include "foundation/host/ErrorReport.h"

#include <cstring>

// Both start zeroed, so before the first Load every flag reads as absent and every entry point is
// null.
TGLExtensions GLExtensions{};
TGLEntryPoints GLProcs{};

namespace {

// Binds one entry point; true when it was found.
template <class T>
bool Bind(T& slot, const char* name) {
    // The slot is written even when the lookup fails, so a miss leaves null rather than a pointer
    // from an earlier context.
    slot = reinterpret_cast<T>(wvk::GetProc(name));
    return slot != nullptr;
}

// Binds every entry point of a list; true when all were found.
#define UX7_BIND_ONE(name, type) found = Bind(GLProcs.name, #name) && found;
// Bind stands left of && so that it runs for each entry even after a miss; the other way round,
// the first miss would leave the rest of the list untouched. The result may be ignored where only
// the pointers matter.
#define UX7_BIND(list)          \
    [] {                        \
        bool found = true;      \
        list(UX7_BIND_ONE)      \
        return found;           \
    }()
#define UX7_CLEAR_ONE(name, type) GLProcs.name = nullptr;

// True when 'word' (length n) occurs in 'text' as a whole blank-separated word.
bool HasWord(const char* text, const char* word, size_t n) {
    // Needs a word that is not empty, or the search would not advance, and that holds no blank.
    // Stepping over a rejected hit then loses nothing, as a whole word cannot start inside it.
    // "WGL_ARB_pixel_format" (20 characters) is rejected within "WGL_ARB_pixel_format_float"
    // because at[20] is '_'.
    for (const char* at = text; (at = std::strstr(at, word)) != nullptr; at += n) {
        const bool startsWord = at == text || at[-1] == ' ';
        const bool endsWord = at[n] == ' ' || at[n] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

bool HasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    // glGetString returns null when no context is current; that counts as not supported.
    if (!all || !name) return false;
    const size_t n = std::strlen(name);
    // Words compared by exact length and characters.
    const char* word = all;
    while (*word) {
        while (*word == ' ') ++word;
        const char* end = word;
        while (*end && *end != ' ') ++end;
        // Comparing lengths keeps a name from matching a longer one: "GL_NV_vertex_program" has 20
        // characters, "GL_NV_vertex_program1_1" has 23. A trailing blank in the list yields an
        // empty last word, which n > 0 stops an empty name from matching.
        if (static_cast<size_t>(end - word) == n && n > 0 && std::memcmp(word, name, n) == 0) return true;
        word = end;
    }
    return false;
}

bool HasWglExtension(const char* name) {
    // These refusals secure what HasWord relies on: a word with at least one character and no
    // blank.
    if (!name || !*name || std::strchr(name, ' ')) return false;
    if (!GLProcs.wglGetExtensionsStringARB) return false;
    const char* all = GLProcs.wglGetExtensionsStringARB(wglGetCurrentDC());
    return all && HasWord(all, name, std::strlen(name));
}

void CheckGLError(const char* label) {
    // glGetError returns one recorded error and clears it. The error may come from any GL call
    // since the last check, so the label shows where it was noticed, not where it arose.
    const GLenum error = gl.GetError();
    if (error != GL_NO_ERROR) ErrWarning("***( GL error: 0x%04x (%s)", static_cast<unsigned>(error), label);
}

void TGLExtensions::Init() {
    initialised = 1;
    Load();
}

// Assigns every field except 'initialised' afresh, so no flag survives from a former context.
void TGLExtensions::Load() {
    GLint value = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    // 'value' is set to 0 before each query because a failed glGetIntegerv leaves it alone. A
    // failure thus reads as 0 and is raised to 256 here, while 2048 stays 2048.
    maxTextureSize = value < 256 ? 256 : value;
    value = 0;
    gl.GetIntegerv(GL_STENCIL_BITS, &value);
    // Stencil is reported as missing when textures go no further than 256: 8 stencil bits count as
    // 0 with a limit of 256, but as 8 with 2048.
    stencilBits = maxTextureSize <= 256 ? 0 : value;

    palettedTexture = HasExtension("GL_EXT_paletted_texture") && UX7_BIND(UX7_GL_PROCS_PALETTED);

    // Cleared up front because they are set only inside the multitexture branch.
    texEnvCombine = texEnvCombine4NV = texEnvDot3 = 0;
    textureUnits = 0;
    multitexture = 0;
    if (HasExtension("GL_ARB_multitexture")) {
        UX7_BIND(UX7_GL_PROCS_MULTITEXTURE);
        value = 0;
        gl.GetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &value);
        textureUnits = value;
        // With a single unit textureUnits is 1 but multitexture stays 0; the combine flags are
        // still filled in.
        multitexture = textureUnits >= 2;
        texEnvCombine = HasExtension("GL_EXT_texture_env_combine");
        texEnvCombine4NV = HasExtension("GL_NV_texture_env_combine4");
        texEnvDot3 = HasExtension("GL_EXT_texture_env_dot3");
    }

    textureRectangleNV = HasExtension("GL_NV_texture_rectangle");
    // Looked up, never used for drawing; the host's locked arrays call the
    // lock entry points only under VertexArrayExt, which this flag keeps off.
    if (HasExtension("GL_EXT_compiled_vertex_array")) UX7_BIND(UX7_GL_PROCS_COMPILED_VERTEX_ARRAY);
    compiledVertexArray = 0;
    clipVolumeHint = HasExtension("GL_EXT_clip_volume_hint");

    secondaryColor = HasExtension("GL_EXT_secondary_color");
    if (secondaryColor) UX7_BIND(UX7_GL_PROCS_SECONDARY_COLOR);

    maxAnisotropy = 1.0f;
    separateSpecular = HasExtension("GL_EXT_separate_specular_color");
    anisotropic = HasExtension("GL_EXT_texture_filter_anisotropic");
    if (anisotropic) {
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        // A limit of 1 means no anisotropic filtering at all. A failed query ends here too, since
        // maxAnisotropy was preset to 1.
        if (maxAnisotropy <= 1.0f) anisotropic = 0;
    }

    textureCompression = HasExtension("GL_ARB_texture_compression");
    blendColor = HasExtension("GL_EXT_blend_color");
    if (blendColor) UX7_BIND(UX7_GL_PROCS_BLEND_COLOR);

    vertexArrayRange = HasExtension("GL_NV_vertex_array_range") && HasExtension("GL_NV_vertex_array_range2") &&
                       UX7_BIND(UX7_GL_PROCS_VERTEX_ARRAY_RANGE) && UX7_BIND(UX7_WGL_PROCS_VERTEX_ARRAY_RANGE);
    // The GL list may have been bound before the WGL list failed. Clearing both avoids a
    // half-filled set.
    if (!vertexArrayRange) {
        UX7_GL_PROCS_VERTEX_ARRAY_RANGE(UX7_CLEAR_ONE)
        UX7_WGL_PROCS_VERTEX_ARRAY_RANGE(UX7_CLEAR_ONE)
    }

    // Must precede the HasWglExtension calls, which all return false while this pointer is null.
    Bind(GLProcs.wglGetExtensionsStringARB, "wglGetExtensionsStringARB");
    pbuffer = HasWglExtension("WGL_ARB_pbuffer") && HasWglExtension("WGL_ARB_make_current_read") &&
              HasWglExtension("WGL_ARB_render_texture");
    pixelFormatWGL = HasWglExtension("WGL_ARB_pixel_format");
    // A pbuffer also needs a pixel format chosen through WGL, so the flag drops before its entry
    // points would be bound.
    if (!pixelFormatWGL) pbuffer = 0;
    if (pbuffer) UX7_BIND(UX7_WGL_PROCS_PBUFFER);
    if (pixelFormatWGL) UX7_BIND(UX7_WGL_PROCS_PIXEL_FORMAT);
    pixelFormatFloatATI = HasWglExtension("WGL_ATI_pixel_format_float");

    drawRangeElements = HasExtension("GL_EXT_draw_range_elements") && UX7_BIND(UX7_GL_PROCS_DRAW_RANGE_ELEMENTS);
    if (!drawRangeElements) GLProcs.glDrawRangeElementsEXT = nullptr;

    occlusionQueryNV = HasExtension("GL_NV_occlusion_query");
    if (occlusionQueryNV) UX7_BIND(UX7_GL_PROCS_OCCLUSION_QUERY);

    depthClampNV = HasExtension("GL_NV_depth_clamp");
    textureShaderNV = HasExtension("GL_NV_texture_shader");

    vertexProgramNV = HasExtension("GL_NV_vertex_program") && HasExtension("GL_NV_vertex_program1_1");
    if (vertexProgramNV) UX7_BIND(UX7_GL_PROCS_NV_VERTEX_PROGRAM);

    vertexProgramARB = HasExtension("GL_ARB_vertex_program");
    if (vertexProgramARB) UX7_BIND(UX7_GL_PROCS_ARB_VERTEX_PROGRAM);

    // The order of these flags counts: the NV flag requires the ARB fragment flag, which requires
    // the ARB vertex flag set above. No separate list is bound for ARB fragment programs, as the
    // standard gives them the same program calls as vertex programs.
    fragmentProgramARB = HasExtension("GL_ARB_fragment_program") && vertexProgramARB;
    fragmentProgramNV = HasExtension("GL_NV_fragment_program") && fragmentProgramARB;
    if (fragmentProgramNV) UX7_BIND(UX7_GL_PROCS_NV_FRAGMENT_PROGRAM);
    textureImageUnits = 0;
    if (fragmentProgramARB) {
        value = 0;
        gl.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS_ARB, &value);
        textureImageUnits = value;
    }

    vertexBufferObject = HasExtension("GL_ARB_vertex_buffer_object");
    if (vertexBufferObject) UX7_BIND(UX7_GL_PROCS_VERTEX_BUFFER_OBJECT);

    vertexArrayObjectATI = HasExtension("GL_ATI_vertex_array_object") && HasExtension("GL_ATI_element_array") &&
                           HasExtension("GL_ATI_map_object_buffer");
    if (vertexArrayObjectATI) UX7_BIND(UX7_GL_PROCS_ATI_VERTEX_ARRAY_OBJECT);

    registerCombinersNV = HasExtension("GL_NV_register_combiners") && HasExtension("GL_NV_register_combiners2");
    if (registerCombinersNV) UX7_BIND(UX7_GL_PROCS_REGISTER_COMBINERS);

    envmapBumpmapATI = HasExtension("GL_ATI_envmap_bumpmap");
    if (envmapBumpmapATI) UX7_BIND(UX7_GL_PROCS_ENVMAP_BUMPMAP);
    vertexShaderEXT = HasExtension("GL_EXT_vertex_shader");
    if (vertexShaderEXT) UX7_BIND(UX7_GL_PROCS_EXT_VERTEX_SHADER);

    fragmentShaderATI = HasExtension("GL_ATI_fragment_shader");
    if (fragmentShaderATI) UX7_BIND(UX7_GL_PROCS_ATI_FRAGMENT_SHADER);

    textureCubeMap = HasExtension("GL_ARB_texture_cube_map");
    generateMipmap = HasExtension("GL_SGIS_generate_mipmap");
    textureLodBias = HasExtension("GL_EXT_texture_lod_bias");
    textureEdgeClamp = HasExtension("GL_EXT_texture_edge_clamp");
    // Ready to pass as a texture wrap mode. GL_CLAMP can blend the border colour into edge texels
    // under linear filtering; GL_CLAMP_TO_EDGE does not.
    clampMode = textureEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    textureFloatATI = HasExtension("GL_ATI_texture_float");
    floatBufferNV = HasExtension("GL_NV_float_buffer");
    fragmentProgram2NV = HasExtension("GL_NV_fragment_program2");
    vertexProgram3NV = HasExtension("GL_NV_vertex_program3");
}

void TGLExtensions::DrawElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                 const void* indices) const {
    // start and end promise that every index lies between them, such as 0 and 3 for a quad drawn
    // with 6 indices. The plain call has no use for them and draws the same elements.
    if (drawRangeElements && GLProcs.glDrawRangeElementsEXT) {
        GLProcs.glDrawRangeElementsEXT(mode, start, end, count, type, indices);
    } else {
        gl.DrawElements(mode, count, type, indices);
    }
}

void SecondaryColour(const uint8_t* rgb) {
    if (GLProcs.glSecondaryColor3ubvEXT) GLProcs.glSecondaryColor3ubvEXT(rgb);
}

void SecondaryColour(uint32_t packed) {
    // Red sits in the lowest byte: 0x00112233 gives red 0x33, green 0x22 and blue 0x11. The top
    // byte is dropped.
    const uint8_t rgb[3] = {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
                            static_cast<uint8_t>(packed >> 16)};
    SecondaryColour(rgb);
}
