// Natives of the host class CodePage. A page crosses as its handle or as its
// peer; a handle that is no CodePage gives the neutral value silently.
#include "foundation/host/NativeCall.h"
#include "texture/fonts/CodePage.h"

#include <jni.h>

namespace {

// One link more on the page, then its peer.
jobject PeerOfGlobal(CodePage* page) {
    if (!page) return nullptr;
    // This link is apart from the one the global holds, so handing out a peer doesn't use up the
    // global's own.
    page->AddRef();
    return page->PeerWithLink();
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_CodePage_getApp(JNIEnv* env, jclass) {
    // Gives the page last set through SetAppCodePage, at first the system ANSI page.
    return NativeCall(env, "CodePage.getApp", jobject(nullptr), [] { return PeerOfGlobal(AppCodePage()); });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_CodePage_getSystemAnsi(JNIEnv* env, jclass) {
    // Stays on the system page when setApp changes the application's, because the two are separate
    // pointers.
    return NativeCall(env, "CodePage.getSystemAnsi", jobject(nullptr),
                      [] { return PeerOfGlobal(SystemAnsiCodePage()); });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_CodePage_getSystemOem(JNIEnv* env, jclass) {
    return NativeCall(env, "CodePage.getSystemOem", jobject(nullptr),
                      [] { return PeerOfGlobal(SystemOemCodePage()); });
}

JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_CodePage_get(JNIEnv* env, jclass, jstring name) {
    return NativeCall(env, "CodePage.get", jobject(nullptr), [env, name]() -> jobject {
        HostString text(env, name);
        // GetByName already gives the caller a link, so none is added here as PeerOfGlobal does;
        // PeerReleasingLink deals with it.
        CodePage* page = CodePage::GetByName(text.c_str());
        // A page whose peer lived already is left as it was.
        return page ? page->PeerReleasingLink() : nullptr;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_CodePage_setApp(JNIEnv* env, jclass, jstring name) {
    NativeCall(env, "CodePage.setApp", [env, name] {
        HostString text(env, name);
        CodePage* page = CodePage::GetByName(text.c_str());
        // An unknown name leaves the application's page unchanged.
        if (!page) return;
        SetAppCodePage(page);
        // SetAppCodePage took a link of its own, so the one from GetByName is dropped here. If the
        // page was already the application's, no link was added and this only undoes the lookup.
        page->Release();
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CodePage_Translate(JNIEnv* env, jclass, jint handle, jint code) {
    return NativeCall(env, "CodePage.Translate", jint(0), [handle, code]() -> jint {
        const CodePage* page = HandleAs<CodePage>(handle);
        // A bad handle gives 0, which is also the translation of code 0; a code the page lacks
        // gives -1.
        return page ? page->Translate(code) : 0;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_CodePage_Size(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "CodePage.Size", jint(0), [handle]() -> jint {
        const CodePage* page = HandleAs<CodePage>(handle);
        // A page counts at least 128, so 0 is never the size of a real one.
        return page ? page->Size() : 0;
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_ux7_engine_CodePage_NameCP(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, "CodePage.NameCP", jstring(nullptr), [env, handle]() -> jstring {
        const CodePage* page = HandleAs<CodePage>(handle);
        // The name is null until a load has completed, or when FromSystem found no memory for it.
        if (!page || !page->PageName()) return nullptr;
        return env->NewStringUTF(page->PageName());
    });
}

}  // extern "C"
