/*
 * Creates one JVM for the process on demand and wraps the JNI calls that tests need: loading a
 * library, finding a class, taking a pending exception and fetching printed lines. Each of these
 * gets its JNIEnv from Env(), which attaches the calling thread if necessary, so callers pass none
 * around. A JVM that cannot start, a missing class or a failed load aborts the process through
 * Fail.
 */
#include "JvmHost.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace testhost {
namespace {

JavaVM* vm = nullptr;
std::mutex startLock;

void Fail(const std::string& what) {
    std::fprintf(stderr, "test host: %s\n", what.c_str());
    std::abort();
}

// A null string gives "", which lets callers pass on the result of a Java call that returned null
// or threw.
std::string StringOf(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    const char* utf = env->GetStringUTFChars(text, nullptr);
    std::string result = utf ? utf : "";
    if (utf) env->ReleaseStringUTFChars(text, utf);
    return result;
}

}  // namespace

JNIEnv* Env() {
    {
        // Two threads arriving first must not both create the JVM. Once set, vm is not changed
        // again, so it is read below without the lock. The creating thread is attached by the
        // creation itself and can return its env at once.
        std::lock_guard<std::mutex> guard(startLock);
        if (!vm) {
            std::string classPath = std::string("-Djava.class.path=") + UX7_HOST_CLASSES;
            JavaVMOption options[2];
            options[0].optionString = const_cast<char*>(classPath.c_str());
            options[1].optionString = const_cast<char*>("-Xcheck:jni");
            JavaVMInitArgs args;
            args.version = JNI_VERSION_1_8;
            args.nOptions = 2;
            args.options = options;
            // An option the JVM does not know makes the creation fail instead of being passed
            // over.
            args.ignoreUnrecognized = JNI_FALSE;
            JNIEnv* env = nullptr;
            if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
                Fail("cannot create the JVM");
            }
            return env;
        }
    }
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            Fail("cannot attach a thread");
        }
    }
    return env;
}

void LoadLibrary(const std::string& path) {
    static std::set<std::string> loaded;
    if (loaded.count(path)) return;
    JNIEnv* env = Env();
    // Through a host class: System.load binds the library to its caller's
    // class loader, and the host classes look their natives up there.
    jclass loader = Class("com/qorvex/test/Loader");
    jmethodID load = env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
    jstring name = env->NewStringUTF(path.c_str());
    env->CallStaticVoidMethod(loader, load, name);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        Fail("System.load failed for " + path);
    }
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loader);
    // Entered only after the load succeeded; paths are compared as text, so two spellings of one
    // file count as two.
    loaded.insert(path);
}

jclass Class(const char* name) {
    JNIEnv* env = Env();
    jclass found = env->FindClass(name);
    if (!found) {
        // A failed FindClass leaves a Java exception pending.
        env->ExceptionClear();
        Fail(std::string("host class missing: ") + name);
    }
    return found;
}

std::string TakeException() {
    JNIEnv* env = Env();
    jthrowable pending = env->ExceptionOccurred();
    if (!pending) return std::string();
    // Few JNI calls are allowed while an exception is pending, so it is cleared before the
    // look-ups; the local reference keeps the object reachable.
    env->ExceptionClear();
    jclass throwable = env->GetObjectClass(pending);
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    jmethodID getMessage = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
    // The throwable's class is itself the object here, hence the method of java.lang.Class. An
    // exception without a message comes out as "java.lang.IllegalStateException: ", with nothing
    // after the colon.
    auto className = static_cast<jstring>(env->CallObjectMethod(throwable, getName));
    if (env->ExceptionCheck()) env->ExceptionClear();
    auto message = static_cast<jstring>(env->CallObjectMethod(pending, getMessage));
    if (env->ExceptionCheck()) env->ExceptionClear();
    std::string text = StringOf(env, className) + ": " + StringOf(env, message);
    env->DeleteLocalRef(className);
    env->DeleteLocalRef(message);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(pending);
    return text;
}

std::vector<std::string> TakePrintedLines() {
    JNIEnv* env = Env();
    jclass qmx = Class("com/qorvex/qmx/QMX");
    jmethodID take = env->GetStaticMethodID(qmx, "takeLines", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(qmx, take));
    if (env->ExceptionCheck()) Fail("QMX.takeLines failed");
    std::vector<std::string> lines;
    jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        lines.push_back(StringOf(env, line));
        // Freed in the loop, so that local references do not pile up with the number of lines.
        env->DeleteLocalRef(line);
    }
    if (array) env->DeleteLocalRef(array);
    env->DeleteLocalRef(qmx);
    return lines;
}

}  // namespace testhost
