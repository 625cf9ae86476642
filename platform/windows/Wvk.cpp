// The Windows wvk: the system's opengl32 and WGL.
#include "platform/Wvk.h"

namespace {

wvk::GLTable MakeSystemTable() {
    wvk::GLTable table;
#define WVK_GL_FILL(result, name, params, args) table.name = &::gl##name;
    WVK_GL_CORE_CALLS(WVK_GL_FILL)
#undef WVK_GL_FILL
    return table;
}

}  // namespace

namespace wvk {

GLTable gl = MakeSystemTable();

const GLTable& SystemGL() {
    static const GLTable table = MakeSystemTable();
    return table;
}

}  // namespace wvk
