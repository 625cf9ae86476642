// The polygon-offset utility of the vertex-buffer renderers, by recorded
// calls.
#include "land/map/TLBuffers.h"

#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "HostContext.h"

#include <string>
#include <vector>

namespace {

class PolygonOffset : public HostContextTest {};

TEST_F(PolygonOffset, OffModesOnAndNegated) {
    GLStateCache& state = RenderManager.glState;
    const float factor = state.offsetFactor, units = state.offsetUnits;
    // The offsets are set in the cache before the calls, since SetPolygonOffsetMode takes its
    // numbers from there. Both are exact in binary and print without rounding.
    state.offsetFactor = -0.5f;
    state.offsetUnits = -2.0f;
    GLRecorder recorder;
    // Mode 0 disables both offset capabilities, 1 enables them with the cached values, and -3
    // enables them with both signs turned.
    SetPolygonOffsetMode(0);
    SetPolygonOffsetMode(1);
    SetPolygonOffsetMode(-3);
    EXPECT_EQ(recorder.Texts(),
              std::vector<std::string>({"PolygonOffset(-0.5, -2)", "Disable(0x8037)", "Disable(0x2A02)",
                                        "PolygonOffset(-0.5, -2)", "Enable(0x8037)", "Enable(0x2A02)",
                                        "PolygonOffset(0.5, 2)", "Enable(0x8037)", "Enable(0x2A02)"}));
    EXPECT_EQ(state.offsetOn, -1) << "the render manager's cache no longer knows";
    // The render manager is global, so the old values go back for later tests.
    state.offsetFactor = factor;
    state.offsetUnits = units;
}

}  // namespace
