// The GL work of one cache draw: the run's vertex program and its
// parameters, the arrays, and the instances in batches of the replication.
#include "foundation/host/ErrorReport.h"
#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "landrender/CombinerColour.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"

#include <cstddef>
#include <cstdint>

namespace {

// Does no GL work when the arrays wanted are already set. The mark is the cache's address for
// buffer objects and the vertex pointer for client memory, so going from cached vertices to
// scratch ones, or back, sets everything again. VAMeshes_End leaves bound at -1, which matches
// neither mode, so the first draw of a run gets past this test.
void BindArrays(ObjectVACache& cache) {
    const int want = VADraw.bufferObjects ? 1 : 0;
    // Buffer objects draw from offset 0 of the cache's own buffers.
    const void* mark = want ? static_cast<const void*>(&cache) : static_cast<const void*>(VADraw.vertexPointer);
    if (VARun.bound == want && VARun.lastVertexPointer == mark) return;
    // With buffer objects GL takes each field's byte offset in the buffer in
    // the pointer's place, made from the integer: no offset on a null pointer.
    const auto* base = want ? nullptr : reinterpret_cast<const uint8_t*>(VADraw.vertexPointer);
    const auto field = [base](std::size_t offset) {
        return base ? static_cast<const void*>(base + offset)
                    : reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    };
    // The buffers are bound before the pointer calls because GL ties each array to the buffer
    // bound when its pointer is set. Binding 0 in the client case makes GL read the same arguments
    // as memory addresses.
    if (GLExtensions.vertexBufferObject && GLProcs.glBindBufferARB) {
        GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, want ? cache.vertexBuffer : 0);
        GLProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, want ? cache.indexBuffer : 0);
    }
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.VertexPointer(3, GL_FLOAT, sizeof(CacheVertex), field(0));
    gl.TexCoordPointer(2, GL_FLOAT, sizeof(CacheVertex), field(offsetof(CacheVertex, u)));
    // The packed normal travels as the vertex colour: four unsigned bytes that GL scales to 0..1.
    // Its fourth byte tells the copies of a replicated mesh apart.
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CacheVertex), field(offsetof(CacheVertex, packed)));
    VARun.bound = want;
    VARun.lastVertexPointer = mark;
}

// Parameters base + 3k .. + 2: rows 0 to 2 of the instance matrix (the rows
// of its transposed storage).
void InstanceRows(const GpuProgramDesc* program, int base, int k, const Matrix4f& m) {
    // Row r gathers every fourth float, so the translation in m[12..14] ends up in the fourth
    // components. With base 18 and k = 2 the rows go to parameters 24, 25 and 26.
    for (int r = 0; r < 3; ++r) program->SetParam4f(base + 3 * k + r, m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]);
}

void LoadModelView(const Matrix4f& m) { gl.LoadMatrixf(m.m); }

}  // namespace

// Draws what VADraw and the cache's current counts and material describe, so ObjectVACache::Draw
// fills those first. The first draw of a run sets up the program, the pushed matrix and the shadow
// state in VARun; later draws reuse them until VAMeshes_End. Returns 0 when it leaves before
// drawing.
int DrawVAMeshVP(ObjectVACache& cache) {
    TRenderManager& rm = RenderManager;
    const int run = VARun.mode;
    const bool shadow = (run & kVARunShadow) != 0;
    const bool instanced = (run & kVARunInstanced) != 0;
    if (cache.currentIndexCount < 1) return 0;
    const int shadows = SliderState(rm.sliderShadows, 1);
    // Shadows need their slider above 0, and instanced ones also need land shading of at least 3.
    // Leaving here comes before any GL state of the run is made.
    if (shadow && (shadows == 0 || (instanced && SliderState(rm.sliderLandShading) < 3))) return 0;
    rm.glState.EnableFog(0);
    TMaterial* m = cache.currentMaterial;
    if (!shadow && !m) {
        ErrWarning("Nul Mat!");
        return 0;
    }
    const MaterialLayer* layers[TMaterial::kLayers];
    int layerCount = 0;
    // A shadow is a single pass with layer 0, and it may have no material at all. The null entry
    // still counts as a layer, so the loop below runs once; that is why later uses of a layer test
    // it for null.
    if (shadow) {
        layers[layerCount++] = m ? m->layers[0] : nullptr;
    } else {
        for (int i = 0; i < TMaterial::kLayers; ++i) {
            // Visible layers are packed to the front in order: a mask of 5 gives layers 0 and 2 as
            // passes 0 and 1.
            if ((m->visibleLayers & (1u << i)) && m->layers[i]) layers[layerCount++] = m->layers[i];
        }
    }
    if (layerCount == 0) return 0;

    // The first layer's state.
    if (shadow) {
        if (instanced && layers[0]) rm.ApplyLayer(layers[0]);  // the texture stays for the alpha test
        // The word starts from the flags now applied, which for an instanced shadow are those
        // ApplyLayer has just set, so this must follow that call. Blending and the old tests are
        // cleared, then depth testing without depth writes is put in. Only instanced shadows keep
        // a texture, for their alpha test.
        uint32_t word = (static_cast<uint32_t>(AppliedTexFlags) &
                         ~(kTfAlphaTestLevelMask | tfBlend | tfBlendAdd | tfTestA | tfTestZEqual)) |
                        tfTestZ | tfNoWriteZ;
        if (shadows == 2) word |= tfBlend;
        word |= instanced ? tfTestA : tfNoTexture;
        rm.SetTexFlags(word);
        // Done once a run: the colour and the stipple or stencil state hold for all its shadow
        // draws, and VAMeshes_End clears the mark.
        if (!VARun.shadowPrepared) {
            // As the projective shadows: the stencil mode turns stipple off.
            const bool stencil = shadows == 2;
            const bool stipple = (RenderFlags & kRfPolygonStipple) != 0 && !stencil;
            VARun.shadowColour = ShadowColourFor(stipple || stencil);
            if (stipple) {
                VARun.stippled = EnableStippleFor(&VARun.shadowColour) ? 1 : 0;
            } else if (stencil) {
                // Only pixels whose stencil is 0 pass, and passing inverts the value. A second
                // shadow triangle over the same pixel then fails, so overlapping parts darken it
                // once and not twice.
                gl.StencilFunc(GL_EQUAL, 0, 0xFFFFFFFFu);
                gl.StencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
                gl.Enable(GL_STENCIL_TEST);
            }
            VARun.shadowPrepared = 1;
        }
        rm.glState.EnableOffset(1);
    } else {
        rm.glState.EnableOffset((m->flags & tfDepthOffset) ? 1 : 0);
    }
    if ((rm.frameCounter & 255) == 0) VARun.drawsThisRun = 0;

    if (!VARun.program) {
        // If the setup fails, VARun.program stays null and the next draw tries again. Nothing has
        // been pushed by then, so the matrix stack stays balanced.
        GpuProgramDesc* program = SetupVAObjectsProgram(1, run);
        if (!program) {
            ErrWarning("Can not set vpVAProgram!!!");
            return 0;
        }
        VARun.program = program;
        gl.MatrixMode(GL_MODELVIEW);
        gl.PushMatrix();
        // Placements are relative to the camera's virtual origin, so the
        // relative view takes them (the world view would put every mesh off
        // by the origin, out of sight far from the world's origin).
        LoadModelView(rm.viewAlt);
        VARun.matrixPushed = 1;
    }
    const GpuProgramDesc* program = VARun.program;
    const bool landPass = LandRenderPass() != 0;
    // Instance rows start at parameter 18 in an instanced run, past the lighting in 9 to 11. With
    // 24 copies the last row is 18 + 3 * 23 + 2 = 89. A plain run has one copy, whose rows take 0
    // to 2.
    const int base = instanced ? 18 : 0;
    const int copies = VADraw.replication > 0 ? VADraw.replication : 1;
    const int count = VADraw.instanceCount;
    // The instances that fill whole batches: 50 instances at 24 copies give 48, drawn in two
    // calls, and the 2 left over take a shorter third call.
    const int full = (count / copies) * copies;

    for (int li = 0; li < layerCount; ++li) {
        const MaterialLayer* layer = layers[li];
        if (!shadow) rm.ApplyLayer(layer);
        // Without instancing the first matrix goes into the model view itself. A shadow puts
        // rm.objectMatrix between the view and the placement.
        if (!instanced && VADraw.instances && count > 0) {
            Matrix4f modelView;
            if (shadow) {
                Matrix4f placed;
                placed.Mul(rm.objectMatrix, VADraw.instances[0]);
                modelView.Mul(rm.viewAlt, placed);
            } else {
                modelView.Mul(rm.viewAlt, VADraw.instances[0]);
            }
            LoadModelView(modelView);
        }
        // The lighting belongs to the material and not to a layer, so it is loaded with the first
        // pass and holds for the others.
        if (li == 0) {
            if (shadow) {
                const uint32_t c = VARun.shadowColour;
                const float k = 1.0f / 255.0f;
                program->SetParam4f(9, 0.0f, 0.0f, 0.0f, 0.0f);
                // Red is the lowest byte and alpha the highest. The colour bytes are halved as
                // integers while alpha is kept whole: 255 becomes 127 / 255, about 0.498, but an
                // alpha of 255 stays 1.0. The zeros in 9 and 11 leave no sun or specular term.
                program->SetParam4f(10, static_cast<float>((c & 0xFFu) / 2) * k,
                                    static_cast<float>(((c >> 8) & 0xFFu) / 2) * k,
                                    static_cast<float>(((c >> 16) & 0xFFu) / 2) * k, static_cast<float>(c >> 24) * k);
                program->SetParam4f(11, 0.0f, 0.0f, 0.0f, 0.0f);
            } else {
                MaterialLightParams L;
                m->GetLightParams(&L);
                const SunStateRec& sun = SunState;
                float s = sun.sunDiffuse * L.diffuse;
                // The vector in parameter 9 carries the sun's direction and, as its length, the
                // diffuse strength. The floor keeps a dark sun or a material without diffuse from
                // shrinking it to zero and losing the direction.
                if (s < 0.005f) s = 0.005f;
                program->SetParam4f(9, sun.toSun.x * s, sun.toSun.y * s, sun.toSun.z * s,
                                    sun.sunAmbient * L.ambient + L.shine);
                program->SetParam4f(10, 0.0f, 0.0f, 0.0f, 1.0f);
                const float specular = sun.sunSpecular * L.specular;
                program->SetParam4f(11, sun.sunColour[0] * specular, sun.sunColour[1] * specular,
                                    sun.sunColour[2] * specular, static_cast<float>(L.specularPow));
            }
        }
        if (!instanced && !shadow && layer) {
            program->SetParam4fv(12, layer->texCoordScale);
            program->SetParamColor(13, layer->colorScale);
        }
        if (landPass) {
            const uint32_t blend = layer ? layer->texFlags & (tfBlend | tfBlendAdd | tfTestA) : 0u;
            SetConstantColor0(blend ? 0 : 1);
        }
        BindArrays(cache);
        // Indices are absolute within the vertex array, so the range given to GL runs from 0 to
        // the last vertex of the whole array, not just this mesh.
        const GLuint last = static_cast<GLuint>(cache.currentVertexCount - 1);
        for (int start = 0; start < full; start += copies) {
            if (li == 0 && VADraw.instances) {
                for (int k = 0; k < copies; ++k) InstanceRows(program, base, k, VADraw.instances[start + k]);
            }
            GLExtensions.DrawElements(GL_TRIANGLES, 0, last, cache.currentIndexCount, GL_UNSIGNED_INT,
                                      VADraw.indexPointer);
            ++VARun.drawsThisRun;
        }
        const int rest = count - full;
        if (rest > 0) {
            if (li == 0 && VADraw.instances) {
                for (int k = 0; k < rest; ++k) InstanceRows(program, base, k, VADraw.instances[full + k]);
            }
            // The copies' indices lie one after another, so a shorter count draws just the first
            // copies. For 24 copies of 12 triangles the full count is 864; with 2 left over it is
            // 864 / 24 * 2 = 72.
            GLExtensions.DrawElements(GL_TRIANGLES, 0, last, cache.currentIndexCount / copies * rest,
                                      GL_UNSIGNED_INT, VADraw.indexPointer);
            ++VARun.drawsThisRun;
        }
    }
    if (landPass) SetConstantColor0(0);
    return 1;
}

// Ends a run and puts back the GL state its draws changed. Each step looks at what VARun says was
// set up, so calling it with no run open only resets the fields.
void VAMeshes_End() {
    if (VARun.program) {
        SetupVAObjectsProgram(0, kVARunNone);
        if (VARun.matrixPushed) {
            gl.MatrixMode(GL_MODELVIEW);
            gl.PopMatrix();
        }
    }
    // Both are turned off whichever the run used, since disabling a state that is already off
    // changes nothing in GL.
    if (VARun.mode != kVARunNone && (VARun.mode & kVARunShadow)) {
        gl.Disable(GL_POLYGON_STIPPLE);
        gl.Disable(GL_STENCIL_TEST);
    }
    VARun.mode = kVARunNone;
    VARun.program = nullptr;
    VARun.matrixPushed = 0;
    VARun.shadowPrepared = 0;
    VARun.stippled = 0;
    // bound is -1 for nothing set, 0 for client memory and 1 for buffer objects. Buffers left
    // bound would make later draws from client memory have their pointers read as offsets.
    if (VARun.bound >= 0) {
        gl.DisableClientState(GL_VERTEX_ARRAY);
        gl.DisableClientState(GL_COLOR_ARRAY);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (VARun.bound > 0 && GLProcs.glBindBufferARB) {
            GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
            GLProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        }
    }
    VARun.bound = -1;
    VARun.lastVertexPointer = nullptr;
}
