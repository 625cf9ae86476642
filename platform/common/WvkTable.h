// The call table of wvk: the OpenGL 1.1 calls of the library each side links,
// and the side's own calls put in front of some of them.
#pragma once

#include "platform/Wvk.h"

namespace wvk {
namespace detail {

// Every entry from the linked OpenGL library.
inline GLTable LinkedTable() {
    GLTable table;
#define WVK_GL_FILL(result, name, params, args) table.name = &::gl##name;
    WVK_GL_CORE_CALLS(WVK_GL_FILL)
#undef WVK_GL_FILL
    return table;
}

// The side's table (linux/Wvk.cpp, windows/Wvk.cpp).
GLTable SideTable();

}  // namespace detail
}  // namespace wvk
