// The constant colour 0 of the landscape renderer's active combiner path (NV
// register combiners, else the ATI fragment shader), which the vertex-array
// meshes set while a landscape pass draws them.
#pragma once

// Sets constant colour 0 to the grey level g (each channel and alpha).
void SetConstantColor0(int g);
