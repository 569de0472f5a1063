/*
 * Pairs each C++ parameter list with its JNI signature and hands both to callStatic, which does
 * the lookup, conversion, call and cleanup. The signature text and the argument types must agree,
 * and the compiler cannot check it: JavaArgs fills the jvalue member chosen by the C++ type, while
 * the VM reads the one named by the signature. The overloads take the method name first but
 * callStatic takes the class path first; both are plain strings, so a swap would compile and then
 * fail at lookup.
 */
#include "bridge/java_bridge_calls.h"

#include <string>

#include "bridge/java_args.h"

using bridge::callStatic;

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath) {
    callStatic<void>(classPath, method, "()V");
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* text) {
    callStatic<void>(classPath, method, "(Ljava/lang/String;)V", text);
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                        bool flag) {
    callStatic<void>(classPath, method, "(Ljava/lang/String;Z)V", text, flag);
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                        long value) {
    callStatic<void>(classPath, method, "(Ljava/lang/String;J)V", text, value);
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                        int value) {
    callStatic<void>(classPath, method, "(Ljava/lang/String;I)V", text, value);
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* first,
                                        const char* second, const char* third) {
    callStatic<void>(classPath, method, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", first,
                     second, third);
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* first,
                                        const char* second, long value) {
    callStatic<void>(classPath, method, "(Ljava/lang/String;Ljava/lang/String;J)V", first, second, value);
}

// Java's int is signed, so 4294967295 arrives as -1. A plain int argument does not compile here,
// being ambiguous between this overload and the float one: pass 5u or 5.0f, not 5.
void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, unsigned int value) {
    callStatic<void>(classPath, method, "(I)V", value);
}

void JavaBridgeCalls::jniCommonVoidCall(const char* method, const char* classPath, float value) {
    callStatic<void>(classPath, method, "(F)V", value);
}

int JavaBridgeCalls::jniCommonIntCall(const char* method, const char* classPath) {
    // A result of 0 can be Java's own answer or the mark of a failed call; the caller cannot tell
    // which.
    return callStatic<int>(classPath, method, "()I");
}

int JavaBridgeCalls::jniCommonIntCall(const char* method, const char* classPath, const char* text) {
    return callStatic<int>(classPath, method, "(Ljava/lang/String;)I", text);
}

int JavaBridgeCalls::jniCommonIntCall(const char* method, const char* classPath, const char* text,
                                      bool flag) {
    return callStatic<int>(classPath, method, "(Ljava/lang/String;Z)I", text, flag);
}

bool JavaBridgeCalls::jniCommonBoolCall(const char* method, const char* classPath) {
    return callStatic<bool>(classPath, method, "()Z");
}

bool JavaBridgeCalls::jniCommonBoolCall(const char* method, const char* classPath, unsigned int value) {
    return callStatic<bool>(classPath, method, "(I)Z", value);
}

float JavaBridgeCalls::jniCommonFloatCall(const char* method, const char* classPath) {
    return callStatic<float>(classPath, method, "()F");
}
