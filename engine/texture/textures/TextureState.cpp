#include "texture/textures/TextureState.h"

int32_t TexUploadOptions = 2;
TVirtualTexture2D* CurrentTexture = nullptr;
int32_t TextureUploadStamp = 0;

void MarkTexturesForUpload() { ++TextureUploadStamp; }
