package com.qorvex.ux7.engine;

/**
 * A placed static mesh, as the host binds its natives: loaded from a description or copied from a chunk of a
 * hierarchical mesh (both bind the new engine object to this peer); every other native takes the mesh's handle.
 */
public class Mesh {
    public int handle;

    public Mesh() {
    }

    public Mesh(int handle) {
        this.handle = handle;
    }

    public native int Load(String name);

    public native int CreateMeshFromHiermeshChunk(int hierMesh);

    public static native boolean IsAllowsSimpleRendering(int handle);

    public static native String GetFileName(int handle);

    public static native void SetFastShadowVisibility(int handle, int mode);

    public static native void RenderShadowVolumeHQ(int handle);

    public static native void SetPosXYZATK(int handle, double x, double y, double z, float azimuth, float tangage,
            float kren);

    public static native void GetBoundBox(int handle, float[] box);

    public static native int FindCollisionPart(int handle, String name);

    public static native int GetCollisionPartBoundBox(int handle, String name, float[] box);

    public static native int DetectCollision(int handle, double[] placement, int other, double[] otherPlacement);

    public static native int DetectCollisionWithAABox(int handle, double[] placement, double[] point, float half,
            float lower, float upper);

    public static native int DetectCollisionSphere(int handle, double[] placement, double[] centre, float radius);

    public static native float DetectCollisionLine(int handle, double[] placement, double[] start, double[] end);

    public static native int DetectCollisionLineMulti(int handle, double[] placement, double[] start, double[] end);

    public static native float DetectCollisionQuad(int handle, double[] placement, double[] quad);

    public static native int DetectCollisionQuadMultiM(int handle, double[] placement, double[] quad);

    public static native int DetectCollisionPoint(int handle, double[] placement, double[] point);

    public static native float DetectCollisionPlane(int handle, double[] placement, double[] plane);

    public static native void SetScale(int handle, float scale);

    public static native void SetScaleXYZ(int handle, float x, float y, float z);

    public static native float Scale(int handle);

    public static native void ScaleXYZ(int handle, float[] scale);

    public static native float VisibilityR(int handle);

    public static native float CollisionR(int handle);

    public static native float GetUniformMaxDist(int handle);

    public static native int Frames(int handle);

    public static native void SetFrame(int handle, int frame);

    public static native void SetFrame(int handle, int frame0, int frame1, float blend);

    public static native void SetFrameFromRange(int handle, int from, int to, float t);

    public static native int Hooks(int handle);

    public static native int HookFind(int handle, String name);

    public static native String HookName(int handle, int index);

    public static native void HookMatrix(int handle, int index, double[] matrix);

    public static native int HookFaceFind(int handle, double[] matrix, double[] result);

    public static native void HookFaceMatrix(int handle, int code, int unused, double[] matrix);

    public static native int ApplyDecal(int handle, int decal, float size, float angle, int flags, double[] matrix,
            float[] direction);

    public static native int Materials(int handle);

    public static native int MaterialFind(int handle, String name, int first, int last);

    public static native Object Material(int handle, int index);

    public static native void MaterialReplace(int handle, int index, int material);

    public static native void MaterialReplace(int handle, int index, String name);

    public static native void MaterialReplace(int handle, String name, int material);

    public static native void MaterialReplace(int handle, String meshMaterial, String material);

    public static native boolean IsSimilar(int a, int b);

    public static native void renderMeshes();

    public static native int addDecalMaterial(String basePath, String name);

    public static native float HeightMapMeshGetHeight(int handle, double x, double y);

    public static native boolean HeightMapMeshGetNormal(int handle, double x, double y, float[] normal);

    public static native boolean HeightMapMeshGetPlane(int handle, double x, double y, double[] plane);

    public static native float HeightMapMeshGetRayHit(int handle, double[] segment);

    public static native String collisionChunk(int slot);

    public static native String collisionNameMulti(int hit, boolean second);

    public static native float collisionDistMulti(int hit);

    public static native int collisionTypeMulti(int hit);

    public static native void collisionNormalMulti(int hit, double[] normal);

    public static native int PreRender(int handle);

    public static native int PreRenderXYZ(int handle, double x, double y, double z);

    public static native void Render(int handle);

    public static native int RenderShadowProjective(int handle);

    public static native void RenderShadowVolume(int handle);
}
