// The host's side of the sound natives in the tests: calls of the static
// natives of com.qorvex.sound classes through the JVM, by class, method and
// JNI signature.
#pragma once

#include <jni.h>

#include <string>

namespace soundtest {

class SoundHost {
public:
    // Loads the library under test into the JVM (once).
    SoundHost();

    JNIEnv* env() const { return env_; }

    template <class... A>
    jint callInt(const char* cls, const char* method, const char* signature, A... args) {
        const jint r = env_->CallStaticIntMethod(klass(cls), id(cls, method, signature), args...);
        checked();
        return r;
    }
    template <class... A>
    bool callBool(const char* cls, const char* method, const char* signature, A... args) {
        const jboolean r = env_->CallStaticBooleanMethod(klass(cls), id(cls, method, signature), args...);
        checked();
        return r == JNI_TRUE;
    }
    template <class... A>
    jfloat callFloat(const char* cls, const char* method, const char* signature, A... args) {
        const jfloat r = env_->CallStaticFloatMethod(klass(cls), id(cls, method, signature), args...);
        checked();
        return r;
    }
    template <class... A>
    void callVoid(const char* cls, const char* method, const char* signature, A... args) {
        env_->CallStaticVoidMethod(klass(cls), id(cls, method, signature), args...);
        checked();
    }
    // A String result; 'isNull' tells a null from "".
    template <class... A>
    std::string callString(bool& isNull, const char* cls, const char* method, const char* signature, A... args) {
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(klass(cls), id(cls, method, signature), args...));
        checked();
        return take(text, isNull);
    }

    // A local host string (delete it with release).
    jstring string(const char* text) { return env_->NewStringUTF(text); }
    jbyteArray bytes(jsize n) { return env_->NewByteArray(n); }
    void release(jobject o) { env_->DeleteLocalRef(o); }

    // "com/qorvex/sound/" + name.
    jclass klass(const char* name);
    jmethodID id(const char* cls, const char* method, const char* signature);

private:
    // Looks for a host exception after each call, as the JNI checks want;
    // one that is pending stays for testhost::TakeException.
    void checked() { pendingException_ = env_->ExceptionCheck() == JNI_TRUE; }
    std::string take(jstring text, bool& isNull);
    bool pendingException_ = false;
    JNIEnv* env_;
};

}  // namespace soundtest
