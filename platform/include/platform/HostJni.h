// What both JNI libraries (the engine core and the sound engine) do with
// the host's strings and arrays: fetch them and give them back on every way
// out, and check an array's length before it is touched. Each library wraps
// the refusal in its own host exception (its NativeCall.h).
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdio>

namespace hostjni {

// GetStringUTFChars with its release on every way out. A null string gives a
// null text.
class HostString {
public:
    HostString(JNIEnv* env, jstring text)
        : env_(env), text_(text), chars_(text ? env->GetStringUTFChars(text, nullptr) : nullptr) {}
    ~HostString() {
        if (chars_) env_->ReleaseStringUTFChars(text_, chars_);
    }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    const char* c_str() const { return chars_; }
    explicit operator bool() const { return chars_ != nullptr; }

private:
    JNIEnv* env_;
    jstring text_;
    const char* chars_;
};

// True when 'array' holds at least 'needed' elements; otherwise false with
// the refusal in 'why' ("<what>: array of N elements, M needed", or
// "<what>: null array").
inline bool ArrayHolds(JNIEnv* env, jarray array, jlong needed, const char* what, char* why, size_t size) {
    if (!array) {
        std::snprintf(why, size, "%s: null array", what);
        return false;
    }
    const jsize length = env->GetArrayLength(array);
    if (needed < 0 || length < needed) {
        std::snprintf(why, size, "%s: array of %d elements, %lld needed", what, static_cast<int>(length),
                      static_cast<long long>(needed));
        return false;
    }
    return true;
}

template <class Array>
struct HostArrayTraits;

#define HOSTJNI_ARRAY_TRAITS(ArrayType, ElementType, Name)                                                  \
    template <>                                                                                             \
    struct HostArrayTraits<ArrayType> {                                                                     \
        using Element = ElementType;                                                                        \
        static Element* Get(JNIEnv* env, ArrayType array) { return env->Get##Name##ArrayElements(array, nullptr); } \
        static void Release(JNIEnv* env, ArrayType array, Element* data, jint mode) {                       \
            env->Release##Name##ArrayElements(array, data, mode);                                           \
        }                                                                                                   \
    };
HOSTJNI_ARRAY_TRAITS(jbooleanArray, jboolean, Boolean)
HOSTJNI_ARRAY_TRAITS(jbyteArray, jbyte, Byte)
HOSTJNI_ARRAY_TRAITS(jcharArray, jchar, Char)
HOSTJNI_ARRAY_TRAITS(jshortArray, jshort, Short)
HOSTJNI_ARRAY_TRAITS(jintArray, jint, Int)
HOSTJNI_ARRAY_TRAITS(jlongArray, jlong, Long)
HOSTJNI_ARRAY_TRAITS(jfloatArray, jfloat, Float)
HOSTJNI_ARRAY_TRAITS(jdoubleArray, jdouble, Double)
#undef HOSTJNI_ARRAY_TRAITS

// The elements of a host array, released on every way out: copied back
// (mode 0) unless ReadOnly() or the constructor's mode says JNI_ABORT.
template <class Array>
class HostArray {
public:
    using Element = typename HostArrayTraits<Array>::Element;

    // The length is read before the elements: a failed fetch leaves a host
    // exception pending, after which no other call may be made.
    HostArray(JNIEnv* env, Array array, jint releaseMode = 0)
        : env_(env), array_(array), mode_(releaseMode),
          size_(array ? env->GetArrayLength(array) : 0),
          data_(array ? HostArrayTraits<Array>::Get(env, array) : nullptr) {}
    ~HostArray() {
        if (data_) HostArrayTraits<Array>::Release(env_, array_, data_, mode_);
    }
    HostArray(const HostArray&) = delete;
    HostArray& operator=(const HostArray&) = delete;

    Element* data() const { return data_; }
    Element& operator[](jsize i) const { return data_[i]; }
    jsize size() const { return size_; }
    void ReadOnly() { mode_ = JNI_ABORT; }

private:
    JNIEnv* env_;
    Array array_;
    jint mode_;
    jsize size_;
    Element* data_;
};

}  // namespace hostjni
