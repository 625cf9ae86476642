// The fixture of the texture JVM suites: the render suites' host context
// and JVM, a data root of its own, the engine started (RenderContext.Begin)
// and the texture module at known values (full 32-bit formats, the best
// texture quality, names deleted when asked).
#pragma once

#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "RenderNatives.h"
#include "TempDir.h"

class TextureNatives : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        QMX_SetDataRoot(dir.Path().c_str());
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        RenderManager.ResetDynamicFlags();
        RenderFlags = 0;
        TexUploadOptions = kUploadFull32Bit;
        TextureDeleteEnabled = 1;
        RenderManager.sliderTexQual->current = 3;
        RenderManager.sliderTexLandQual->current = 3;
        testhost::TakePrintedLines();
    }
    void TearDown() override {
        QMX_SetDataRoot("");
        RenderNatives::TearDown();
    }

    testhost::TempDir dir;
};
