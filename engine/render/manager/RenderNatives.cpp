// Natives of the host class com/qorvex/ux7/engine/Render: the host's
// immediate draws (sprites, triangle lists, lines, tiles), the material and
// matrix they use, the point transforms of the camera, the shadow volumes and
// the frame flush. The point transforms and the sprite pushes leave CurEnv as
// the last native set it; the triangle lists store it only once their vertex
// count is known to fit.
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/TruncToInt.h"
#include "foundation/math/TransformPoints.h"
#include "render/camera/Camera.h"
#include "render/camera/HostPoints.h"
#include "render/camera/WorldModeGuard.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <cstring>

namespace {

// The inverse view of Render.transform3fInv, stored by a call with n <= 0.
Matrix4f inverseView = [] {
    // Identity from load on, so inverse transforms made before any inverse is stored leave the
    // points where they are.
    Matrix4f m;
    m.SetIdentity();
    return m;
}();

// The host array of vertexArraysTransformAndLock, pinned until unlocked (a
// global reference, since the native that locked it has returned).
struct LockedArray {
    jfloatArray array = nullptr;
    // The pointer the Java runtime handed out, either the array itself or a copy of it. GL reads
    // from it while the array is locked, and it must be given back with the same array.
    jfloat* elements = nullptr;
    jint count = 0;
} locked;

// Undoes the lock in reverse: GL lets go of the vertices first, then the Java memory is released,
// and last the global reference that the release still needed. With nothing locked it does
// nothing, so it may be called at any time.
void Unlock(JNIEnv* env) {
    if (!locked.array) return;
    if ((RenderFlags & kRfVertexArrayExt) && GLProcs.glUnlockArraysEXT) GLProcs.glUnlockArraysEXT();
    gl.DisableClientState(GL_VERTEX_ARRAY);
    // JNI_ABORT skips the copy back. If the runtime gave out a copy, the host's array keeps its
    // original points; if it pinned the array itself, the transformed points are already in it.
    env->ReleaseFloatArrayElements(locked.array, locked.elements, JNI_ABORT);
    env->DeleteGlobalRef(locked.array);
    // Back to the empty record, so a second unlock returns at the first test.
    locked = LockedArray();
}

// Callers test the result for null and return before they change the current object.
TMaterial* MaterialOf(jint handle) { return HandleOrComplain<TMaterial>(handle, "TMaterial"); }

const char kTriangleListInWorldMode[] = "Don't use 'jRender_drawTriangleList()' when WorldCoordinatesMode is On!";

// An angle that is not a finite number has no int, a place none that can be
// ranked among the frame's sorted records (and a size none that decides how
// its batch is drawn): no sprite is pushed.
void PushSprite(float x, float y, float z, float size, uint32_t colour, float angle, NonFiniteWarning& warning) {
    if (!warning.AllFinite(x, y, z, size, angle)) return;
    // The manager's record takes the doubled size, so a size of 3 is passed as 6.
    const float record[4] = {x, y, z, size * 2.0f};
    RenderManager.PushSprite(record, colour, TruncToIntClamped(angle));
}

// The faces of a host list into the engine's unsigned triples; false (with
// the host exception) for an index outside the vertices.
bool CheckFaces(const jint* faces, jint faceCount, jint vertexCount, const char* what) {
    for (jint i = 0; i < 3 * faceCount; ++i) {
        // The negative test matters because the indices are later read as unsigned, where -1 would
        // become 4294967295. With 4 vertices only 0 to 3 pass, and the first bad index ends the
        // check.
        if (faces[i] < 0 || faces[i] >= vertexCount) {
            ThrowJavaRuntimeException("%s: face index %d outside 0..%d", what, static_cast<int>(faces[i]),
                                      static_cast<int>(vertexCount - 1));
            return false;
        }
    }
    return true;
}

// The common part of both triangle-list natives: the scratch is filled.
void DrawScratchList(JNIEnv* env, jint vertexCount, jintArray faceArray, jint faceCount, uint32_t hint,
                     const char* what) {
    // An empty list returns before the face array is looked at.
    if (faceCount < 1) return;
    // The 64-bit factor keeps the needed length from wrapping: 800000000 faces need 2400000000
    // entries, more than a 32-bit int holds.
    if (!CheckHostArray(env, faceArray, 3LL * faceCount, what)) return;
    // Released without copying back, since the host expects no change to its faces. It stays held
    // until the draw below has returned.
    HostArray<jintArray> faces(env, faceArray, JNI_ABORT);
    if (!faces.data() || !CheckFaces(faces.data(), faceCount, vertexCount, what)) return;
    // A scoped object, so it covers the matrix choice and the draw and ends with this function.
    WorldModeGuard world(kTriangleListInWorldMode);
    // DrawMode is what the last drawBegin call or tile left. The matrix has to be set before
    // TriangleList, which applies it to the scratch vertices.
    SetDrawMatrixByMode(DrawMode);
    RenderManager.TriangleList(DrawScratch, vertexCount, reinterpret_cast<uint32_t*>(faces.data()), faceCount,
                               static_cast<int>(hint), 0);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_transformVirt3f(JNIEnv* env, jclass, jfloatArray points,
                                                                        jint n) {
    NativeCallKeepEnv("Render_transformVirt3f",
                      [&] { TransformHostPoints(env, points, n, Camera.virtView, "Render.transformVirt3f"); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_transform3f(JNIEnv* env, jclass, jfloatArray points,
                                                                    jint n) {
    NativeCallKeepEnv("Render_transform3f",
                      [&] { TransformHostPoints(env, points, n, Camera.worldView, "Render.transform3f"); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_transform3fInv(JNIEnv* env, jclass, jfloatArray points,
                                                                       jint n) {
    NativeCallKeepEnv("Render_transform3fInv", [&] {
        // A call with n <= 0 ignores the points and stores the inverse of the present world view.
        // Later calls use that stored matrix, so the host has to store it again after the camera
        // moves.
        if (n <= 0) {
            Camera.worldView.InvertTo(inverseView);
            return;
        }
        TransformHostPoints(env, points, n, inverseView, "Render.transform3fInv");
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_vertexArraysTransformAndLock(JNIEnv* env, jclass,
                                                                                     jfloatArray points, jint n) {
    NativeCall(env, "Render_vertexArraysTransformAndLock", [&] {
        // At most one array is held at a time. The old one is released even when the new arguments
        // are then refused, so a failed call leaves nothing locked.
        Unlock(env);
        if (n < 1 || !CheckHostArray(env, points, 3LL * n, "Render.vertexArraysTransformAndLock")) return;
        jfloat* elements = env->GetFloatArrayElements(points, nullptr);
        // The runtime returns null when it cannot provide the elements; the record is still empty
        // then, and a later unlock has nothing to do.
        if (!elements) return;
        locked.array = static_cast<jfloatArray>(env->NewGlobalRef(points));
        locked.elements = elements;
        locked.count = n;
        // Transforms in place with a stride of 12 bytes, three floats a point. It must precede the
        // lock below, because a driver may process locked vertices once and not see later changes.
        TransformPointsStrided(Camera.worldView, elements, 3 * sizeof(jfloat), n);
        gl.EnableClientState(GL_VERTEX_ARRAY);
        // GL keeps this pointer and reads through it at draw time, so the elements must stay held
        // until Unlock.
        gl.VertexPointer(3, GL_FLOAT, 0, elements);
        // Both the flag and the entry point are tested, here and in Unlock: the flag can be off
        // while the driver has the function.
        if ((RenderFlags & kRfVertexArrayExt) && GLProcs.glLockArraysEXT) GLProcs.glLockArraysEXT(0, n);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_vertexArraysUnLock(JNIEnv* env, jclass) {
    NativeCall(env, "Render_vertexArraysUnLock", [&] { Unlock(env); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Render_DrawSetMaterial(JNIEnv* env, jclass, jint handle,
                                                                            jfloat x, jfloat y, jfloat z,
                                                                            jfloat radius) {
    return NativeCall(env, "Render_DrawSetMaterial", jboolean(JNI_FALSE), [&]() -> jboolean {
        TMaterial* m = MaterialOf(handle);
        // A bad handle returns before any state is touched, so the earlier material stays current.
        // The refusals by fog or by visible layers below do clear it.
        if (!m) return JNI_FALSE;
        TRenderManager& rm = RenderManager;
        const Vec3f at{x, y, z};
        // The fog test runs only while the host has fog enabled. A hidden object loses its
        // material, which makes the following draws skip, but drawPos and the other values keep
        // those of the previous object.
        if (rm.fogEnabled && !RenderLand.visibleThroughFog(at, radius)) {
            rm.material = nullptr;
            return JNI_FALSE;
        }
        rm.drawPos = at;
        rm.drawRadius = radius;
        rm.drawDistance = FastSqrt(at.DistanceSq(Camera.positionF));
        rm.clipNeeded = 0;
        // Cleared before the layer test, so a material with no visible layer at this distance is
        // not left current.
        rm.material = nullptr;
        if (m->VisibleLayers(rm.drawDistance, radius, false) == 0) return JNI_FALSE;
        rm.material = m;
        return JNI_TRUE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Render_DrawSetMaterial0(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "Render_DrawSetMaterial0", jboolean(JNI_FALSE), [&]() -> jboolean {
        TMaterial* m = MaterialOf(handle);
        if (!m) return JNI_FALSE;
        TRenderManager& rm = RenderManager;
        rm.drawPos = Vec3f{0.0f, 0.0f, 0.0f};
        // With no place given, the object counts as a huge sphere right at the camera: distance 0
        // and radius 1e8. The layer choice then does not depend on distance, and no fog test is
        // made.
        rm.drawRadius = 1e8f;
        rm.drawDistance = 0.0f;
        rm.clipNeeded = 0;
        rm.material = nullptr;
        if (m->VisibleLayers(0.0f, 1e8f, false) == 0) return JNI_FALSE;
        rm.material = m;
        return JNI_TRUE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_enableFog(JNIEnv* env, jclass, jboolean on) {
    // Stores the setting that DrawSetMaterial reads; GL's own fog switch is not touched here.
    NativeCall(env, "Render_enableFog", [&] { RenderManager.fogEnabled = on ? 1 : 0; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_prepareStates(JNIEnv* env, jclass) {
    NativeCall(env, "Render_prepareStates", [] { RenderManager.ResetDynamicFlags(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_clearStates(JNIEnv* env, jclass) {
    NativeCall(env, "Render_clearStates", [] {
        // The reset has to come first because it turns the depth test on; called after the lines
        // below, it would undo one of them.
        RenderManager.ResetDynamicFlags();
        gl.Disable(GL_ALPHA_TEST);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawBeginSprites(JNIEnv* env, jclass, jint mode) {
    NativeCall(env, "Render_drawBeginSprites", [&] {
        // DrawKind tells drawEnd what to finish: 1 sprites, 2 lines, 3 triangle lists. For sprites
        // the matrix is set here, once for the batch, since the pushes do not set it.
        DrawKind = 1;
        DrawMode = mode;
        SetDrawMatrixByMode(mode);
        RenderManager.SpritesBegin(4, 0);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawBeginTriangleLists(JNIEnv* env, jclass, jint mode) {
    NativeCall(env, "Render_drawBeginTriangleLists", [&] {
        // No matrix is set here; each triangle list sets its own from DrawMode just before it
        // draws.
        DrawKind = 3;
        DrawMode = mode;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawBeginLines(JNIEnv* env, jclass, jint mode) {
    NativeCall(env, "Render_drawBeginLines", [&] {
        DrawKind = 2;
        DrawMode = mode;
        gl.LineWidth(LineWidth);
        if (LineSmooth) {
            gl.Enable(GL_LINE_SMOOTH);
        } else {
            gl.Disable(GL_LINE_SMOOTH);
        }
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawEnd(JNIEnv* env, jclass) {
    NativeCall(env, "Render_drawEnd", [] {
        // Triangle lists (kind 3) are drawn by their own calls and need no closing step, so
        // neither branch handles them.
        if (DrawKind == 1) {
            RenderManager.SpritesEnd();
        } else if (DrawKind == 2) {
            // Each drawLines call sets its own width and smoothing, so the end of a line batch
            // puts the shared settings back.
            gl.LineWidth(LineWidth);
            if (LineSmooth) {
                gl.Enable(GL_LINE_SMOOTH);
            } else {
                gl.Disable(GL_LINE_SMOOTH);
            }
        }
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawPushSprite__FFFFIF(JNIEnv*, jclass, jfloat x, jfloat y,
                                                                                jfloat z, jfloat size, jint colour,
                                                                                jfloat angle) {
    NativeCallKeepEnv("Render_drawPushSprite", [&] {
        // Static, so this overload keeps one warning object across all its calls instead of
        // starting afresh with each sprite.
        static NonFiniteWarning warning("Render.drawPushSprite(FFFFIF)");
        PushSprite(x, y, z, size, static_cast<uint32_t>(colour), angle, warning);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawPushSprite__FFFFIFF(JNIEnv*, jclass, jfloat x, jfloat y,
                                                                                 jfloat z, jfloat size, jint colour,
                                                                                 jfloat alpha, jfloat angle) {
    NativeCallKeepEnv("Render_drawPushSprite", [&] {
        // The separate alpha replaces the colour's top byte: colour 0x80112233 with an alpha byte
        // of 0xFF becomes 0xFF112233.
        const uint32_t c = (static_cast<uint32_t>(colour) & 0xFFFFFFu) | uint32_t{ColorToByte(alpha)} << 24;
        static NonFiniteWarning warning("Render.drawPushSprite(FFFFIFF)");
        PushSprite(x, y, z, size, c, angle, warning);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawPushSprite__FFFFFFFFF(JNIEnv*, jclass, jfloat x,
                                                                                   jfloat y, jfloat z, jfloat size,
                                                                                   jfloat r, jfloat g, jfloat b,
                                                                                   jfloat a, jfloat angle) {
    NativeCallKeepEnv("Render_drawPushSprite", [&] {
        // Red goes into the lowest byte and alpha into the highest: bytes 0x11, 0x22, 0x33 and
        // 0x44 for r, g, b and a give 0x44332211.
        const uint32_t c = uint32_t{ColorToByte(r)} | uint32_t{ColorToByte(g)} << 8 | uint32_t{ColorToByte(b)} << 16 |
                           uint32_t{ColorToByte(a)} << 24;
        static NonFiniteWarning warning("Render.drawPushSprite(FFFFFFFFF)");
        PushSprite(x, y, z, size, c, angle, warning);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawTriangleList___3F_3II_3II(
    JNIEnv* env, jclass, jfloatArray vertices, jintArray colours, jint vertexCount, jintArray faces, jint faceCount) {
    // A list larger than the scratch buffer is dropped whole, with no exception to the host.
    if (vertexCount > kDrawScratchVertices) return;
    NativeCall(env, "Render_drawTriangleList", [&] {
        const char* what = "Render.drawTriangleList";
        if (vertexCount < 1) return;
        // A vertex takes five floats (x, y, z, u, v) and two ints (colour, secondary colour), so
        // 100 vertices need 500 floats and 200 ints.
        if (!CheckHostArray(env, vertices, 5LL * vertexCount, what) ||
            !CheckHostArray(env, colours, 2LL * vertexCount, what)) {
            return;
        }
        uint32_t hint = 0;
        {
            HostArray<jfloatArray> v(env, vertices, JNI_ABORT);
            HostArray<jintArray> c(env, colours, JNI_ABORT);
            if (!v.data() || !c.data()) return;
            for (jint i = 0; i < vertexCount; ++i) {
                const jfloat* p = v.data() + 5 * i;
                const auto colour = static_cast<uint32_t>(c[2 * i]);
                const auto secondary = static_cast<uint32_t>(c[2 * i + 1]);
                DrawScratch[i] = TRenderTriangleVertex{p[0], p[1], p[2], 1.0f, colour, secondary, p[3], p[4]};
                // Gathers the bits of all the secondary colours, so one vertex that has such a
                // colour is enough to make the hint non-zero.
                hint |= secondary;
            }
        }  // both arrays released before the draw
        // The mask drops the top byte and the lowest bit of each channel, so a nearly black
        // secondary colour counts as none: 0x010101 gives 0, while 0x020000 stays.
        DrawScratchList(env, vertexCount, faces, faceCount, hint & 0xFEFEFEu, what);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawTriangleList___3FIII_3II(
    JNIEnv* env, jclass, jfloatArray vertices, jint vertexCount, jint colour, jint secondary, jintArray faces,
    jint faceCount) {
    if (vertexCount > kDrawScratchVertices) return;
    NativeCall(env, "Render_drawTriangleList", [&] {
        const char* what = "Render.drawTriangleList";
        if (vertexCount < 1) return;
        if (!CheckHostArray(env, vertices, 5LL * vertexCount, what)) return;
        {
            HostArray<jfloatArray> v(env, vertices, JNI_ABORT);
            if (!v.data()) return;
            for (jint i = 0; i < vertexCount; ++i) {
                const jfloat* p = v.data() + 5 * i;
                // One colour pair serves the whole list, so the hint below needs no gathering over
                // the vertices.
                DrawScratch[i] = TRenderTriangleVertex{p[0], p[1], p[2], 1.0f, static_cast<uint32_t>(colour),
                                                       static_cast<uint32_t>(secondary), p[3], p[4]};
            }
        }
        DrawScratchList(env, vertexCount, faces, faceCount, static_cast<uint32_t>(secondary) & 0xFEFEFEu, what);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_drawLines(JNIEnv* env, jclass, jfloatArray points, jint n,
                                                                  jfloat width, jint colour, jint layerFlags,
                                                                  jint lineFlags) {
    NativeCall(env, "Render_drawLines", [&] {
        // A line needs two points, and the scratch buffer sets the upper limit; outside that range
        // nothing is drawn and no GL state changes.
        if (n < 2 || n > kDrawScratchVertices) return;
        if (!CheckHostArray(env, points, 3LL * n, "Render.drawLines")) return;
        WorldModeGuard world(kTriangleListInWorldMode);
        {
            HostArray<jfloatArray> p(env, points, JNI_ABORT);
            if (!p.data()) return;
            for (jint i = 0; i < n; ++i) {
                const Vec3f point{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
                Vec3f out = point;
                // Mode 0 goes through the world view and mode 1 through the virtual one; in any
                // other mode the points are used as they come.
                if (DrawMode == 0) Camera.worldView.TransformPoint(point, out);
                if (DrawMode == 1) Camera.virtView.TransformPoint(point, out);
                // Only the position is written. The other fields keep whatever an earlier list
                // left, which does no harm because the loop below sends positions alone.
                DrawScratch[i].x = out.x;
                DrawScratch[i].y = out.y;
                DrawScratch[i].z = out.z;
            }
        }
        gl.LineWidth(width);
        if (lineFlags & 1) {
            gl.Enable(GL_LINE_SMOOTH);
        } else {
            gl.Disable(GL_LINE_SMOOTH);
        }
        // Bit 2 wins over bit 4, so flags of 6 give a strip. Four points make two separate
        // segments with neither bit, three as a strip and four as a loop.
        const GLenum primitive = (lineFlags & 2) ? GL_LINE_STRIP : ((lineFlags & 4) ? GL_LINE_LOOP : GL_LINES);
        // Goes through the manager so that AppliedTexFlags keeps matching GL; setting the state
        // directly would mislead the next triangle list.
        RenderManager.SetTexFlags(static_cast<uint32_t>(layerFlags));
        const uint32_t c = static_cast<uint32_t>(colour);
        // GL reads the four bytes in memory order as red, green, blue and alpha, so on a
        // little-endian machine red is the lowest byte of the int.
        gl.Color4ubv(reinterpret_cast<const GLubyte*>(&c));
        gl.Begin(primitive);
        for (jint i = 0; i < n; ++i) gl.Vertex3f(DrawScratch[i].x, DrawScratch[i].y, DrawScratch[i].z);
        gl.End();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_DrawTile(JNIEnv* env, jclass, jfloat x, jfloat y, jfloat w,
                                                                 jfloat h, jfloat z, jint handle, jint colour,
                                                                 jfloat uBase, jfloat vBase, jfloat uSpan,
                                                                 jfloat vSpan) {
    NativeCall(env, "Render_DrawTile", [&] {
        TMaterial* m = MaterialOf(handle);
        if (!m) return;
        TRenderManager& rm = RenderManager;
        rm.drawPos = Vec3f{0.0f, 0.0f, 0.0f};
        rm.drawRadius = 1e8f;
        rm.drawDistance = 0.0f;
        rm.clipNeeded = 0;
        // The result needs no test: a material with no visible layer leaves none current, and the
        // list below is then skipped.
        rm.SetMaterial(m);
        // Direct3D 8 puts pixel centres on whole coordinates where OpenGL puts them on halves, so
        // the tile moves by half a pixel: x = 10 becomes 9.5.
        if (RenderFlags & kRfDirectX8) {
            x -= 0.5f;
            y -= 0.5f;
        }
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                // i picks the row and j the column, so the corners are stored as (x, y), (x + w,
                // y), (x, y + h), (x + w, y + h). TileFaces indexes them in this order, so the two
                // must change together.
                DrawScratch[2 * i + j] = TRenderTriangleVertex{x + j * w,  y + i * h, z, 1.0f, static_cast<uint32_t>(colour), 0,
                                                               uBase + j * uSpan, vBase + i * vSpan};
            }
        }
        WorldModeGuard world("Don't use 'jRender_DtawTile()' when WorldCoordinatesMode is On!");
        // With x = 10 and w = 64 the tile spans 10 to 74 exactly as given: class 1 means no matrix
        // is applied. DrawMode still holds -1 after the call, and a drawBegin call sets it again.
        DrawMode = -1;
        rm.drawMatrixClass = 1;
        rm.TriangleList(DrawScratch, 4, TileFaces, 2, 0, 0);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_shadows(JNIEnv* env, jclass) {
    NativeCall(env, "Render_shadows", [] { RenderManager.RenderShadows(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Render_flush(JNIEnv* env, jclass) {
    // The flush's return value is not passed on, so the host cannot tell from this call whether
    // anything was drawn.
    NativeCall(env, "Render_flush", [] { RenderManager.RenderFlush(); });
}

}  // extern "C"
