/*
 * Resolves host classes and methods by name and keeps the results for the whole process, so
 * repeated calls in the tests skip the lookup. The constructor loads the library before any native
 * is called.
 */
#include "support/JniSoundHost.h"

#include "support/LibraryUnderTest.h"

#include "JvmHost.h"

#include <map>
#include <utility>

namespace soundtest {

SoundHost::SoundHost() {
    testhost::LoadLibrary(libraryUnderTest().file);
    env_ = testhost::Env();
}

jclass SoundHost::klass(const char* name) {
    static std::map<std::string, jclass> classes;
    auto found = classes.find(name);
    if (found != classes.end()) return found->second;
    jclass local = testhost::Class((std::string("com/qorvex/sound/") + name).c_str());
    // A local reference can't be kept in a static map; the global one stays valid for later calls.
    jclass global = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);
    classes[name] = global;
    return global;
}

jmethodID SoundHost::id(const char* cls, const char* method, const char* signature) {
    static std::map<std::string, jmethodID> ids;
    const std::string key = std::string(cls) + "." + method + signature;
    auto found = ids.find(key);
    if (found != ids.end()) return found->second;
    jmethodID m = env_->GetStaticMethodID(klass(cls), method, signature);
    // A failed lookup leaves an exception pending, which would disturb the next JNI call. The null
    // is remembered too.
    if (!m) env_->ExceptionClear();
    ids[key] = m;
    return m;
}

std::string SoundHost::take(jstring text, bool& isNull) {
    isNull = text == nullptr;
    if (!text) return std::string();
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::string result = chars ? chars : "";
    if (chars) env_->ReleaseStringUTFChars(text, chars);
    // The caller's reference is used up here.
    env_->DeleteLocalRef(text);
    return result;
}

}  // namespace soundtest
