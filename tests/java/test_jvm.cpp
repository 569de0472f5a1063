/*
 * Turns each request of a test into a JNI call on Java helper classes, inside one VM that the
 * whole test process shares. Nearly every public method first goes through start(), which runs
 * startOnce() a single time and remembers the outcome, then takes the calling thread's JNIEnv from
 * env(). Requests to the recorder share callRecorder(), while recorded calls come back as text
 * lines that split() cuts into fields. Java exceptions are printed and turned into a plain result,
 * so they don't stay pending for the next JNI call.
 */
#include "test_jvm.h"

#include <jni.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "bridge/native_callbacks.h"
#include "engine/jni_service.h"

namespace {

constexpr const char* RECORDER = "com/zelvorant/utils/Recorder";
// Stands between the fields of each line that the recorder's calls() returns; split() cuts there.
constexpr const char* SEPARATOR = "\x1f";

JavaVM* gVm = nullptr;
// Written only inside the call_once in TestJvm::start().
bool gStarted = false;

// A JNIEnv belongs to one thread, so it is asked for on each use and not cached. A thread that the
// VM doesn't know yet, or a VM not created here, is left to the JNI service.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    if (gVm == nullptr || gVm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) {
        return engine::JniService::getEnv();
    }
    return e;
}

// The order matters: create the VM, register the native callbacks, and only then hand the VM to
// the engine's JNI service, which therefore gets it only when both earlier steps worked.
bool startOnce() {
    std::string classPath = std::string("-Djava.class.path=") + CRICKET_TEST_DOUBLES_JAR;
    // The options point into classPath, so that string has to live until JNI_CreateJavaVM returns.
    // -Xrs makes the VM use fewer operating system signals, leaving them to the test process.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    // Has to equal the number of entries in options.
    args.nOptions = 3;
    args.options = options;
    // An option the VM doesn't know makes its creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot create the test Java VM\n");
        gVm = nullptr;
        return false;
    }
    jclass nativeUtils = e->FindClass("com/zelvorant/utils/NativeUtils");
    if (nativeUtils == nullptr || !registerNativeUtilsCallbacks(e, nativeUtils)) {
        e->ExceptionDescribe();
        std::fprintf(stderr, "cannot register the NativeUtils callbacks on the test double\n");
        return false;
    }
    e->DeleteLocalRef(nativeUtils);
    engine::JniService::setJavaVM(gVm);
    return true;
}

// Calls a static method of the recorder; aborts the test program loudly on a harness fault.
jclass recorder(JNIEnv* e) {
    // Gives a new local reference that the caller deletes, or null once the lookup error has been
    // printed.
    jclass c = e->FindClass(RECORDER);
    if (c == nullptr) {
        e->ExceptionDescribe();
    }
    return c;
}

// The null arguments choose the Java method's form: reset passes none and gets ()V, throwFrom
// passes one string, setResult passes two. A value for setResult must not be null, as that would
// look up the one-string form.
void callRecorder(const char* method, const char* first, const char* second) {
    if (!TestJvm::start()) {
        return;
    }
    JNIEnv* e = env();
    jclass c = recorder(e);
    if (c == nullptr) {
        return;
    }
    const bool two = second != nullptr;
    jmethodID m = e->GetStaticMethodID(
        c, method,
        two ? "(Ljava/lang/String;Ljava/lang/String;)V" : (first ? "(Ljava/lang/String;)V" : "()V"));
    jstring a = first ? engine::JniService::newString(e, first) : nullptr;
    jstring b = two ? engine::JniService::newString(e, second) : nullptr;
    if (two) {
        e->CallStaticVoidMethod(c, m, a, b);
    } else if (first) {
        e->CallStaticVoidMethod(c, m, a);
    } else {
        e->CallStaticVoidMethod(c, m);
    }
    // ExceptionDescribe also clears the exception, so the calls after it run with none pending.
    // The caller isn't told of the failure; it shows only on stderr.
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
    }
    if (a) e->DeleteLocalRef(a);
    if (b) e->DeleteLocalRef(b);
    e->DeleteLocalRef(c);
}

// Keeps empty fields, so an empty last argument survives: "a", separator, "b", separator gives
// "a", "b" and "". An empty line gives one empty field.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(SEPARATOR, start);
        parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace

bool TestJvm::start() {
    static std::once_flag once;
    // A failed start is remembered too: later calls return false without trying again.
    std::call_once(once, [] { gStarted = startOnce(); });
    return gStarted;
}

std::vector<RecordedJavaCall> TestJvm::calls() {
    std::vector<RecordedJavaCall> out;
    if (!start()) {
        return out;
    }
    JNIEnv* e = env();
    jclass c = recorder(e);
    jmethodID m = e->GetStaticMethodID(c, "calls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(c, m));
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        array = nullptr;
    }
    const jsize n = array ? e->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto line = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        auto parts = split(engine::JniService::toString(e, line));
        // This native thread doesn't return to Java between calls, which would free local
        // references, so each one is deleted here before they pile up.
        e->DeleteLocalRef(line);
        RecordedJavaCall call;
        call.classPath = parts.size() > 0 ? parts[0] : "";
        call.method = parts.size() > 1 ? parts[1] : "";
        call.signature = parts.size() > 2 ? parts[2] : "";
        // Fields 0 to 2 are class, method and descriptor; the rest are arguments. Five fields give
        // two arguments, three give none.
        if (parts.size() > 3) {
            call.args.assign(parts.begin() + 3, parts.end());
        }
        out.push_back(std::move(call));
    }
    if (array) e->DeleteLocalRef(array);
    e->DeleteLocalRef(c);
    return out;
}

void TestJvm::reset() {
    callRecorder("reset", nullptr, nullptr);
}

void TestJvm::setResult(const char* method, const char* value) {
    callRecorder("setResult", method, value);
}

void TestJvm::throwFrom(const char* method) {
    callRecorder("throwFrom", method, nullptr);
}

bool TestJvm::fireCallback(const char* name, bool flag, bool onNewThread) {
    if (!start()) {
        return false;
    }
    JNIEnv* e = env();
    jclass c = e->FindClass("com/zelvorant/utils/CallbackDriver");
    if (c == nullptr) {
        e->ExceptionDescribe();
        return false;
    }
    jmethodID m = e->GetStaticMethodID(c, onNewThread ? "fireOnNewThread" : "fire", "(Ljava/lang/String;Z)Z");
    jstring n = engine::JniService::newString(e, name);
    // The returned value means nothing if Java threw, so it counts only together with the
    // exception check below.
    const bool ok = e->CallStaticBooleanMethod(c, m, n, flag ? JNI_TRUE : JNI_FALSE) == JNI_TRUE;
    const bool threw = e->ExceptionCheck();
    if (threw) {
        e->ExceptionDescribe();
    }
    e->DeleteLocalRef(n);
    e->DeleteLocalRef(c);
    return ok && !threw;
}

// Doesn't start the VM, and leaves a pending exception in place for the caller.
bool TestJvm::exceptionPending() {
    JNIEnv* e = env();
    return e != nullptr && e->ExceptionCheck();
}

std::vector<std::string> TestJvm::missingInJar(const char* jarPath, const std::vector<std::string>& entries) {
    // An empty list means that nothing is missing, so a fault needs an entry of its own to make a
    // test fail.
    const std::vector<std::string> failure = {"<harness failure>"};
    if (!start()) {
        return failure;
    }
    JNIEnv* e = env();
    jclass c = e->FindClass("com/zelvorant/utils/JarInspector");
    jclass stringClass = e->FindClass("java/lang/String");
    if (c == nullptr || stringClass == nullptr) {
        e->ExceptionDescribe();
        return failure;
    }
    jmethodID m =
        e->GetStaticMethodID(c, "missing", "(Ljava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
    // Starts with null elements; the loop fills in one string per entry, and the array keeps it
    // reachable after its local reference is deleted.
    jobjectArray in = e->NewObjectArray(static_cast<jsize>(entries.size()), stringClass, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        jstring s = engine::JniService::newString(e, entries[i].c_str());
        e->SetObjectArrayElement(in, static_cast<jsize>(i), s);
        e->DeleteLocalRef(s);
    }
    jstring path = engine::JniService::newString(e, jarPath);
    auto result = static_cast<jobjectArray>(e->CallStaticObjectMethod(c, m, path, in));
    std::vector<std::string> out;
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        out = failure;
    } else {
        const jsize n = result ? e->GetArrayLength(result) : 0;
        for (jsize i = 0; i < n; ++i) {
            auto s = static_cast<jstring>(e->GetObjectArrayElement(result, i));
            out.push_back(engine::JniService::toString(e, s));
            e->DeleteLocalRef(s);
        }
    }
    if (result) e->DeleteLocalRef(result);
    e->DeleteLocalRef(path);
    e->DeleteLocalRef(in);
    e->DeleteLocalRef(stringClass);
    e->DeleteLocalRef(c);
    return out;
}

// Returns -1 on a fault, so that it can't be taken for a count of zero threads.
int TestJvm::javaThreadsNamed(const char* name) {
    if (!start()) {
        return -1;
    }
    JNIEnv* e = env();
    jclass c = recorder(e);
    if (c == nullptr) {
        return -1;
    }
    jmethodID m = e->GetStaticMethodID(c, "threadsNamed", "(Ljava/lang/String;)I");
    jstring n = engine::JniService::newString(e, name);
    int count = e->CallStaticIntMethod(c, m, n);
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        count = -1;
    }
    e->DeleteLocalRef(n);
    e->DeleteLocalRef(c);
    return count;
}
