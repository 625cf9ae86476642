/*
 * Spreads one grey level, converted to float, over four components and loads it through the NV
 * entry point if bound, else through the ATI one.
 */
#include "landrender/CombinerColour.h"

#include "render/gl/GLExtensions.h"

void SetConstantColor0(int g) {
    const GLfloat level = static_cast<GLfloat>(g);
    const GLfloat colour[4] = {level, level, level, level};
    if (GLExtensions.registerCombinersNV && GLProcs.glCombinerParameterfvNV) {
        GLProcs.glCombinerParameterfvNV(GL_CONSTANT_COLOR0_NV, colour);
    } else if (GLExtensions.fragmentShaderATI && GLProcs.glSetFragmentShaderConstantATI) {
        GLProcs.glSetFragmentShaderConstantATI(GL_CON_0_ATI, colour);
    }
}
