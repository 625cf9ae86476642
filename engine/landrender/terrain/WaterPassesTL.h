// The water passes of the vertex-buffer terrain (the land passes' water
// hook): outside the mirrored pass, the water mask of the visible water
// blocks, the reflection image bound, the plain water where the shaded
// surface does not apply, and the close of the stencil. Render thread only.
#pragma once

void RenderWaterPassesTL();
