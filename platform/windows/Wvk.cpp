// The Windows wvk: the system's opengl32 and WGL as they are.
#include "common/WvkTable.h"

wvk::GLTable wvk::detail::SideTable() { return LinkedTable(); }
