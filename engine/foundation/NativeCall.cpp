/*
 * Maps host handles to native objects through one table and checks host array lengths, raising a
 * Java exception when they fall short.
 */
#include "foundation/NativeCall.h"

#include "platform/HandleTable.h"

namespace {

// Built on the first call, so a handle can be registered even while other files' statics are still
// being initialised.
platform::HandleTable<JObj>& Handles() {
    static platform::HandleTable<JObj> table;
    return table;
}

}  // namespace

jint RegisterHandle(JObj* object) { return Handles().Add(object); }

void UnregisterHandle(jint handle) { Handles().Remove(handle); }

JObj* FindHandle(jint handle) { return Handles().Find(handle); }

bool CheckHostArray(JNIEnv* env, jarray array, jlong needed, const char* what) {
    // ThrowJavaRuntimeException works through CurEnv and returns without raising anything when
    // that is null.
    CurEnv = env;
    if (!array) {
        ThrowJavaRuntimeException("%s: null array", what);
        return false;
    }
    jsize length = env->GetArrayLength(array);
    if (needed < 0 || length < needed) {
        ThrowJavaRuntimeException("%s: array of %d elements, %lld needed", what, static_cast<int>(length),
                                  static_cast<long long>(needed));
        return false;
    }
    return true;
}
