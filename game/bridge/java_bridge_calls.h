#pragma once
// Calls of static Java methods by name: the method name first, then the JNI class path, then the
// values to pass. One overload per JNI signature (shown beside it). Texts are UTF-8 (nullptr is "");
// `long` goes out as a 64-bit Java long. A method that cannot be found, or that throws, is skipped
// and the result is the neutral value: false, 0, 0.0f. Main thread (any thread the VM knows works).

class JavaBridgeCalls {
  public:
    static void jniCommonVoidCall(const char* method, const char* classPath);  // "()V"
    static void jniCommonVoidCall(const char* method, const char* classPath,
                                  const char* text);  // "(Ljava/lang/String;)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  bool flag);  // "(Ljava/lang/String;Z)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  long value);  // "(Ljava/lang/String;J)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  int value);  // "(Ljava/lang/String;I)V"
    static void jniCommonVoidCall(
        const char* method, const char* classPath, const char* first, const char* second,
        const char* third);  // "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* first,
                                  const char* second,
                                  long value);  // "(Ljava/lang/String;Ljava/lang/String;J)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, unsigned int value);  // "(I)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, float value);         // "(F)V"

    static int jniCommonIntCall(const char* method, const char* classPath);  // "()I"
    static int jniCommonIntCall(const char* method, const char* classPath,
                                const char* text);  // "(Ljava/lang/String;)I"
    static int jniCommonIntCall(const char* method, const char* classPath, const char* text,
                                bool flag);  // "(Ljava/lang/String;Z)I"

    static bool jniCommonBoolCall(const char* method, const char* classPath);                      // "()Z"
    static bool jniCommonBoolCall(const char* method, const char* classPath, unsigned int value);  // "(I)Z"

    static float jniCommonFloatCall(const char* method, const char* classPath);  // "()F"
};
