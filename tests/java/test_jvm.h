#pragma once
// The test process's one Java VM, started on first use with the recording doubles of NativeUtils and
// UtilActivity (tests/java) on its class path, -Xcheck:jni on, the NativeUtils callbacks registered and
// the VM handed to the engine's JNI service. Tests read what the doubles saw and set their results.
// Use: add cricket_test_jvm to the program's libraries in tests/CMakeLists.txt, call TestJvm::start()
// in SetUp and TestJvm::reset() before each case. It shows no JNI types, so any test can include it.

#include <string>
#include <vector>

// One call that reached a double: the Java method really entered and its arguments as text
// (numbers in decimal, booleans "true"/"false", byte arrays "bytes:" and hex, null "<null>").
struct RecordedJavaCall {
    std::string classPath;  // "com/zelvorant/utils/NativeUtils"
    std::string method;
    std::string signature;  // JNI descriptor, "(Ljava/lang/String;J)V"
    std::vector<std::string> args;
};

class TestJvm {
  public:
    // Starts the VM if needed; false (with the reason on stderr) when it cannot start.
    static bool start();
    // Every call recorded since the last reset(), in order.
    static std::vector<RecordedJavaCall> calls();
    // Forgets calls, results and exceptions set on the doubles.
    static void reset();
    // The value the double `method` returns from now on ("true", "42", "2.5", any text).
    static void setResult(const char* method, const char* value);
    // The double `method` records its call and then throws.
    static void throwFrom(const char* method);
    // Calls the native callback `name` from Java code: on the test's thread, or on a new Java thread
    // that has ended when this returns. False when the name is unknown or Java failed.
    static bool fireCallback(const char* name, bool flag, bool onNewThread);
    // The entries "classPath|method|descriptor|kind" (kind "static" or "native") that the jar at
    // `jarPath` lacks, read in a class loader of its own; one entry "<harness failure>" on a fault.
    static std::vector<std::string> missingInJar(const char* jarPath,
                                                 const std::vector<std::string>& entries);
    // Live Java threads called `name` (from any thread; attaches it if needed).
    static int javaThreadsNamed(const char* name);
    // True when a Java exception is pending on the calling thread.
    static bool exceptionPending();
};
