package com.qorvex.ux7.engine;

/**
 * A hierarchical mesh (a tree of chunks) as the host binds its natives: loaded from a hierarchy file or copied from
 * a subtree of another (both bind the new engine object to this peer); every other native takes the mesh's handle
 * and acts on its current chunk where it names none.
 */
public class HierMesh {
    public int handle;

    public HierMesh() {
    }

    public HierMesh(int handle) {
        this.handle = handle;
    }

    public native int Load(String name);

    public native int LoadSubtree(int source);

    public native int LoadSubtreeLoc(int source, double[] frame);

    public static native int Chunks(int handle);

    public static native int[] GetHierarchy3(int handle);

    public static native int[] GetChunksInSubtrees(int handle, String prefix);

    public static native int[] GetChunksInSubtreesSpec(int handle, String prefix);

    public static native int[] HideChunksInSubtrees(int handle, String prefix);

    public static native void SetCurChunk(int handle, int chunk);

    public static native int SetCurChunkByName(int handle, String name);

    public static native int ChunkFind(int handle, String name);

    public static native int ChunkFindCheck(int handle, String name);

    public static native String ChunkName(int handle);

    public static native boolean GetChunkVisibility(int handle);

    public static native void SetChunkVisibility(int handle, boolean visible);

    public static native float GetChunkVisibilityR(int handle);

    public static native void SetChunkAngles(int handle, float[] angles);

    public static native void SetChunkLocate(int handle, float[] offset, float[] angles);

    public static native void GetChunkJTM(int handle, double[] matrix);

    public static native void GetChunkLTM(int handle, double[] matrix);

    public static native void GetChunkCurVisBoundBox(int handle, float[] box);

    public static native int Frames(int handle);

    public static native void SetFrame(int handle, int frame);

    public static native void SetFrame(int handle, int frame0, int frame1, float blend);

    public static native void SetFrameFromRange(int handle, int first, int last, float t);

    public static native float PoseCRC(int handle);

    public static native void SetPosXYZATK(int handle, double x, double y, double z, float azimuth, float tangage,
            float kren);

    public static native int PreRender(int handle);

    public static native void Render(int handle);

    public static native void RenderChunkMirror(int handle, double[] view, double[] object, double[] projection);

    public static native void RenderShadowProjective(int handle);

    public static native void RenderShadowVolume(int handle);

    public static native void RenderShadowVolumeHQ(int handle);

    public static native int GetIdxOfCurrentMiplevelOfChunk(int handle, double x, double y, double z);

    public static native float GetUniformMaxDist(int handle);

    public static native float VisibilityR(int handle);

    public static native float CollisionR(int handle);

    public static native int FindCollisionPart(int handle, String name);

    public static native int GetCollisionPartBoundBox(int handle, String name, float[] box);

    public static native int DetectCollision(int handle, double[] location, int other, double[] otherLocation);

    public static native int DetectCollisionMesh(int handle, double[] location, int mesh, double[] meshLocation);

    public static native int DetectCollisionWithAABox(int handle, double[] location, double[] point, float half,
            float lower, float upper);

    public static native int DetectCollisionSphere(int handle, double[] location, double[] centre, float radius);

    public static native int DetectCollisionPoint(int handle, double[] location, double[] point);

    public static native float DetectCollisionLine(int handle, double[] location, double[] start, double[] end);

    public static native int DetectCollisionLineMulti(int handle, double[] location, double[] start, double[] end);

    public static native float DetectCollisionQuad(int handle, double[] location, double[] corners);

    public static native int DetectCollisionQuadMultiH(int handle, double[] location, double[] corners);

    public static native float DetectCollisionPlane(int handle, double[] location, double[] plane);

    public static native int Hooks(int handle);

    public static native int HookFind(int handle, String name);

    public static native String HookName(int handle, int id);

    public static native void HookMatrix(int handle, int id, double[] matrix);

    public static native int ChunkByHookNamed(int handle, int id);

    public static native int HookFaceFind(int handle, double[] query, int[] chunk, double[] result);

    public static native int HookChunkFaceFind(int handle, double[] query, double[] result);

    public static native int HookFaceCollisFind(int handle, double[] query, int[] chunk, double[] result);

    public static native void HookFaceMatrix(int handle, int face, int chunk, double[] matrix);

    public static native int Materials(int handle);

    public static native int MaterialFind(int handle, String name, int first, int last);

    public static native int MaterialFindInChunk(int handle, String name, int chunk);

    public static native Object Material(int handle, int id);

    public static native void MaterialReplace(int handle, int id, int material);

    public static native void MaterialReplace(int handle, int id, String name);

    public static native void MaterialReplace(int handle, String meshName, int material);

    public static native void MaterialReplace(int handle, String meshName, String name);

    public static native int ApplyDecal(int handle, int material, float size, float angle, int flags,
            double[] frame, float[] direction, int aimed, int[] chunks, int count);

    public static native int GrabDecalsFromChunk(int handle, int chunk);

    public static native int ApplyGrabbedDecalsToChunk(int handle, int chunk);

    public static native boolean isVisualRayHit(int handle, double[] ray, double t0, double t1, double[] frame);

    public static native void GetRayHitVisualInfo(int handle, float[] info);

    public static native void RenderShadowPairs(int count, int[] pairs);
}
