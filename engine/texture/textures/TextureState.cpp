/*
 * Holds shared texture state; only DeleteTextureID calls GL here.
 */
#include "texture/textures/TextureState.h"

#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"

int32_t TexUploadOptions = 2;
uint32_t PendingTexFlags = 0;
TPalette* LastColorTable = nullptr;
int32_t TextureDeleteEnabled = 0;
int32_t TextureUploadStamp = 0;

void MarkTexturesForUpload() { ++TextureUploadStamp; }

void DeleteTextureID(uint32_t glName) {
    // Cleared even with deletion off; GL may reissue a deleted name, which a stale cache would
    // take as bound.
    if (RenderManager.glState.boundTexture == glName) RenderManager.glState.boundTexture = 0;
    if (TextureDeleteEnabled) {
        const GLuint name = glName;
        gl.DeleteTextures(1, &name);
    }
}
