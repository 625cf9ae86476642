/*
 * Keeps the live engine objects in one handle table and turns C++ failures into host exceptions.
 * RaiseCaughtInHost has to be called inside a catch block, because it rethrows the exception in
 * flight to sort it by type.
 */
#include "foundation/host/NativeCall.h"

#include "platform/HandleTable.h"

#include <cstring>
#include <new>

namespace {

// Lives from load to unload; never destroyed, so objects released by static
// destructors at exit (the landscape's materials) still leave it.
platform::HandleTable<JObj>& Handles() {
    // Built on the first call, so an object constructed by another file's static initialiser finds
    // the table ready.
    static auto* table = new platform::HandleTable<JObj>(platform::HandleSpace::kEngineObjects);
    return *table;
}

}  // namespace

jint RegisterHandle(JObj* object) { return Handles().Add(object); }

void UnregisterHandle(jint handle) { Handles().Remove(handle); }

JObj* FindHandle(jint handle) { return Handles().Find(handle); }

void RaiseCaughtInHost(const char* label) noexcept {
    try {
        throw;
    } catch (const EngineError& error) {
        ThrowJavaRuntimeException("%s", error.what());
    } catch (...) {
        ThrowJavaRuntimeException("unknown exception in %s", label);
    }
}

bool CheckHostArray(JNIEnv* env, jarray array, jlong needed, const char* what) {
    CurEnv = env;
    char why[256];
    if (hostjni::ArrayHolds(env, array, needed, what, why, sizeof why)) return true;
    ThrowJavaRuntimeException("%s", why);
    return false;
}

jstring NewStringWidened(JNIEnv* env, const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    jchar* units = new (std::nothrow) jchar[length + 1];
    if (!units) return nullptr;
    // The cast stops a signed char from extending its sign: byte 0xE9 becomes unit 0x00E9, not
    // 0xFFE9.
    for (size_t i = 0; i < length; ++i) units[i] = static_cast<unsigned char>(text[i]);
    jstring result = env->NewString(units, static_cast<jsize>(length));
    delete[] units;
    return result;
}
