// Every GL entry point the engine calls through, interposed: the entries of
// the core table wvk::gl and the bound extension entry points of GLProcs.
//
// Hook<Id, Fn>::Install(slot, name) is called once for each entry point, Fn
// being the slot's function pointer type and Id a number of its own; it may
// replace the slot with a function of the same type. Save both tables
// (SavedGL) to put them back.
#pragma once

#include "render/gl/GLExtensions.h"

#include "platform/Wvk.h"

template <template <int, class> class Hook>
void InterposeGL() {
#define UX7_INTERPOSE_CORE(result, name, params, args) Hook<__COUNTER__, result(APIENTRY*) params>::Install(wvk::gl.name, #name);
    WVK_GL_CORE_CALLS(UX7_INTERPOSE_CORE)
#undef UX7_INTERPOSE_CORE
#define UX7_INTERPOSE_EXTENSION(name, type) Hook<__COUNTER__, type>::Install(GLProcs.name, #name);
    UX7_GL_PROCS_ALL(UX7_INTERPOSE_EXTENSION)
#undef UX7_INTERPOSE_EXTENSION
}

// Both tables as they were when made; put back when it goes.
class SavedGL {
public:
    SavedGL() : core(wvk::gl), extensions(GLProcs) {}
    ~SavedGL() {
        wvk::gl = core;
        GLProcs = extensions;
    }
    SavedGL(const SavedGL&) = delete;
    SavedGL& operator=(const SavedGL&) = delete;

private:
    wvk::GLTable core;
    TGLEntryPoints extensions;
};
