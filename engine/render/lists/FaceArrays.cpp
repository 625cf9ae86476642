// The primitive submission of every textured drawing path (DrawFaceArrays),
// the layer word cache (SetTexFlags), the additive specular pass and the GL
// fog of the current object.
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"

#include <algorithm>
#include <cstddef>

namespace {

// Where the GL fog parameters were computed last.
Vec3f lastFogPosition{0.0f, 0.0f, 0.0f};

void DrawIndexedTriangles(int vertexCount, int indexCount, GLenum type, const void* indices) {
    // The range 0 to vertexCount - 1 goes along with the call, so each index in the list must be
    // below vertexCount.
    GLExtensions.DrawElements(GL_TRIANGLES, 0, static_cast<GLuint>(vertexCount - 1), indexCount, type, indices);
}

uint32_t IndexAt(const void* faces, int i, bool shortIndices) {
    return shortIndices ? static_cast<const uint16_t*>(faces)[i] : static_cast<const uint32_t*>(faces)[i];
}

}  // namespace

// ---- Layer state ----

uint32_t TRenderManager::SetTexFlags(uint32_t word) {
    if (RenderFlags & kRfDisableTextures) word |= tfNoTexture;
    return ApplyTexFlagState(word, GL_ZERO);
}

void TRenderManager::ApplyLayer(const MaterialLayer* layer) {
    if (!layer) return;
    if (layer->texture) {
        layer->texture->Apply(layer);
    } else {
        // A layer without a texture still sets its state; tfNoTexture keeps the texture of an
        // earlier layer from showing on it.
        SetTexFlags(layer->texFlags | tfNoTexture);
    }
}

void TRenderManager::SetObjectFog(int on, uint32_t p, const Vec3f& at) {
    glState.EnableFog(on ? 1 : 0);
    if (!on) return;
    // 1225 is 35 squared: objects within 35 units of the last computed place share its fog. p is
    // not compared, so a new colour or amount nearby takes effect only once fogDirty is set.
    if (!glState.fogDirty && at.DistanceSq(lastFogPosition) < 1225.0f) return;
    glState.fogDirty = 0;
    lastFogPosition = at;
    glState.fogColour = p;
    float colour[4];
    UnpackColor4f(p, colour);
    gl.Fogfv(GL_FOG_COLOR, colour);
    // Linear fog that reaches the fog amount t at the object's depth.
    const float t = std::min(static_cast<float>(p >> 24) / 255.0f, 0.99f);
    const float d = Camera.ViewDepth(at);
    const float e = Camera.farDistance;
    gl.Fogf(GL_FOG_END, e);
    // Solves (d - start) / (e - start) = t for start. With e = 1000, d = 400 and t = 0.25 it gives
    // 200, and (400 - 200) / (1000 - 200) is 0.25 again. The 0.99 cap on t keeps the divisor from
    // being 0. A near object in dense fog gets a negative start.
    gl.Fogf(GL_FOG_START, (e * t - d) / (t - 1.0f));
}

// ---- DrawFaceArrays ----
//
// mode: 1 colour, 2 lighting (the lighting mode applies), 4 texture
// coordinates, 8 positions, 0x100 16-bit indices (else 32-bit), 0x200 or 0x400
// compact vertices (TRenderTriangleVertex_V: position, then the colour).
// arrays: which client-array pointers are set (1 colour, 4 texture
// coordinates, 8 positions). Lighting 16 adds the secondary colours through
// the colour sum; lighting 2 is followed by the additive specular pass.
void DrawFaceArrays(const void* vertices, int vertexCount, const void* faces, int faceCount, int arrays, int mode,
                    int lighting, uint32_t flags) {
    const bool compact = (mode & 0x600) != 0;
    const bool shortIndices = (mode & 0x100) != 0;
    const GLsizei stride = compact ? sizeof(TRenderTriangleVertex_V) : sizeof(TRenderTriangleVertex);
    const size_t colourAt = compact ? offsetof(TRenderTriangleVertex_V, w) : offsetof(TRenderTriangleVertex, colour);
    const auto* base = static_cast<const uint8_t*>(vertices);
    // Without mode bit 2 the lighting argument is ignored, which rules out both the colour sum and
    // the specular pass.
    const int light = (mode & 2) ? lighting : 0;
    const bool colourSum = light == 16;
    if (colourSum) gl.Enable(GL_COLOR_SUM_EXT);

    if (flags & kRfUseVertexArrays) {
        if (mode & 8) {
            gl.EnableClientState(GL_VERTEX_ARRAY);
            gl.VertexPointer(3, GL_FLOAT, stride, base);
            if (mode & 1) {
                gl.EnableClientState(GL_COLOR_ARRAY);
                gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, base + colourAt);
            }
            if ((mode & 4) && !compact) {
                gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
                gl.TexCoordPointer(2, GL_FLOAT, stride, base + offsetof(TRenderTriangleVertex, u));
            }
            if (colourSum && GLProcs.glSecondaryColorPointerEXT) {
                gl.EnableClientState(GL_SECONDARY_COLOR_ARRAY_EXT);
                GLProcs.glSecondaryColorPointerEXT(3, GL_UNSIGNED_BYTE, stride,
                                                   base + offsetof(TRenderTriangleVertex, secondary));
            }
            DrawIndexedTriangles(vertexCount, 3 * faceCount, shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, faces);
            // Client arrays are global GL state: one left on would make a later draw read through
            // these pointers, whose memory may be gone by then.
            gl.DisableClientState(GL_VERTEX_ARRAY);
            gl.DisableClientState(GL_COLOR_ARRAY);
            gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
            if (colourSum) gl.DisableClientState(GL_SECONDARY_COLOR_ARRAY_EXT);
        }
    } else {
        gl.Begin(GL_TRIANGLES);
        for (int i = 0; i < 3 * faceCount; ++i) {
            const uint8_t* p = base + static_cast<size_t>(IndexAt(faces, i, shortIndices)) * stride;
            const auto* position = reinterpret_cast<const GLfloat*>(p);
            const auto* colour = p + colourAt;
            const auto* uv = reinterpret_cast<const GLfloat*>(p + offsetof(TRenderTriangleVertex, u));
            // 8, 9 and 13 are shortcuts for plain combinations. They lack bit 2, so colourSum is
            // false there and only the default branch has to send a secondary colour.
            switch (mode & 15) {
            case 8: break;
            case 9: gl.Color4ubv(colour); break;
            case 13:
                gl.Color4ubv(colour);
                gl.TexCoord2f(uv[0], uv[1]);
                break;
            default:
                if (mode & 1) gl.Color4ubv(colour);
                if (colourSum) SecondaryColour(p + offsetof(TRenderTriangleVertex, secondary));
                if ((mode & 4) && !compact) gl.TexCoord2f(uv[0], uv[1]);
                break;
            }
            // Has to come last: the vertex call takes the colours and coordinates current at that
            // moment.
            gl.Vertex3fv(position);
        }
        gl.End();
    }
    if (colourSum) {
        // The secondary colour is GL state that outlives the draw; it goes back to 0 so that a
        // later colour sum does not start with a leftover value.
        SecondaryColour(0u);
        gl.Disable(GL_COLOR_SUM_EXT);
    }
    // Runs after the base draw, because its depth-equal test passes only where the depth buffer
    // already holds the same depth.
    if (light == 2 && !compact) {
        // In an additive pass fog would add its colour a second time. It stays off on return, so
        // the next fogged object has to go through SetObjectFog.
        RenderManager.glState.EnableFog(0);
        const auto* v = static_cast<const TRenderTriangleVertex*>(vertices);
        if (shortIndices) {
            RenderManager.SpecularPass16(v, vertexCount, static_cast<const uint16_t*>(faces), faceCount);
        } else {
            RenderManager.SpecularPass(v, vertexCount, static_cast<const uint32_t*>(faces), faceCount, 0);
        }
    }
}

// ---- The additive specular pass ----

namespace {

template <class Index>
void SpecularFaces(const TRenderTriangleVertex* v, const Index* faces, int faceCount) {
    // Follows the global RenderFlags, not the flags passed to DrawFaceArrays. Even with arrays the
    // vertices are sent one by one through ArrayElement, so that single faces can be skipped.
    const bool arrays = (RenderFlags & kRfUseVertexArrays) != 0;
    if (arrays) {
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.VertexPointer(3, GL_FLOAT, sizeof(TRenderTriangleVertex), &v[0].x);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ColorPointer(3, GL_UNSIGNED_BYTE, sizeof(TRenderTriangleVertex), &v[0].secondary);
    }
    gl.Begin(GL_TRIANGLES);
    for (int f = 0; f < faceCount; ++f) {
        const Index* face = faces + 3 * f;
        // The corners are OR-ed, so a bit set at one of them reaches the test. A face that fails
        // can be left out because black adds nothing in an additive pass.
        if (!IsSignificant(v[face[0]].secondary | v[face[1]].secondary | v[face[2]].secondary)) continue;
        for (int k = 0; k < 3; ++k) {
            const TRenderTriangleVertex& p = v[face[k]];
            if (arrays) {
                gl.ArrayElement(static_cast<GLint>(face[k]));
            } else {
                // Red is in the low byte of secondary. Alpha 255 matches the three-component array
                // above, for which GL fills in 1.
                gl.Color4ub(static_cast<GLubyte>(p.secondary), static_cast<GLubyte>(p.secondary >> 8),
                            static_cast<GLubyte>(p.secondary >> 16), 255);
                gl.Vertex3f(p.x, p.y, p.z);
            }
        }
    }
    gl.End();
    if (arrays) {
        gl.DisableClientState(GL_COLOR_ARRAY);
        gl.DisableClientState(GL_VERTEX_ARRAY);
    }
}

// Additive, depth equal, no depth writes, no texture.
constexpr uint32_t kSpecularAdds = tfNoTexture | tfNoWriteZ | tfTestZEqual | tfTestZ | tfBlend | tfBlendAdd;

}  // namespace

void TRenderManager::SpecularPass(const TRenderTriangleVertex* vertices, int, const uint32_t* faces, int faceCount,
                                  int shortIndices) {
    // Starts from the word applied last, so the other flags of the base draw stay in force, minus
    // the alpha test. The word is not put back afterwards: the next draw has to set its own.
    SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~tfTestA) | kSpecularAdds);
    if (shortIndices) {
        SpecularFaces(vertices, reinterpret_cast<const uint16_t*>(faces), faceCount);
    } else {
        SpecularFaces(vertices, faces, faceCount);
    }
}

void TRenderManager::SpecularPass16(const TRenderTriangleVertex* vertices, int, const uint16_t* faces,
                                    int faceCount) {
    // The same state as in SpecularPass. The two have to stay alike, or the highlights would
    // depend on the index width.
    SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~tfTestA) | kSpecularAdds);
    SpecularFaces(vertices, faces, faceCount);
}
