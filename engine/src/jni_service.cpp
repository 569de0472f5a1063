/*
 * Connects native code to the Java VM: it keeps the VM pointer, gives each thread its JNIEnv,
 * looks up static methods and converts strings. The VM must be set first, which JNI_OnLoad does;
 * without it getEnv returns null and lookups fail. Threads attached here are detached when they
 * end. Strings cross as UTF-16, with bad sequences replaced by U+FFFD rather than refused.
 */
#include "engine/jni_service.h"

#include <atomic>
#include <string>

#include "engine/log.h"

namespace engine {
namespace {

std::atomic<JavaVM*> gJavaVM{nullptr};
std::atomic<bool> gNoVmLogged{false};

// Detaches a thread that getEnv() attached, when that thread ends.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        // vm is set just for threads that getEnv attached, so threads Java already knew are left
        // alone. The comparison skips the detach once the stored VM has been cleared or replaced.
        if (vm != nullptr && vm == gJavaVM.load()) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread tAttached;

// Decodes one UTF-8 sequence at text[i]; malformed, overlong or surrogate sequences give U+FFFD and
// consume one byte, so no input can make the decoder read past the end.
char32_t decodeUtf8(const unsigned char* text, size_t length, size_t& i) {
    const unsigned char lead = text[i];
    size_t extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte or an invalid lead; stepping one byte lets decoding resume at
        // the next.
        ++i;
        return 0xFFFD;
    }
    // i + extra is the last index needed. With length 3, a three-byte lead at index 1 would need
    // index 3, so it is cut off.
    if (i + extra >= length) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (text[i + k] & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return code;
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// Callers must pass a valid code point, as nothing is checked here.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

// Frees the local class reference taken by the lookup. Nulling it makes a second call harmless.
// Local references belong to one thread, so call this on the thread that did the lookup.
void JniMethodInfo::release() {
    if (env != nullptr && classID != nullptr) {
        env->DeleteLocalRef(classID);
    }
    classID = nullptr;
}

void JniService::setJavaVM(JavaVM* vm) {
    gJavaVM.store(vm);
    gNoVmLogged.store(false);  // a later loss of the VM is worth its own line
}

JavaVM* JniService::getJavaVM() {
    return gJavaVM.load();
}

JNIEnv* JniService::getEnv() {
    JavaVM* vm = gJavaVM.load();
    if (vm == nullptr) {
        // exchange lets exactly one thread see false, so the line appears once even if several
        // threads ask together.
        if (!gNoVmLogged.exchange(true)) {
            log("jni", "no Java VM: every Java call takes its neutral result");
        }
        return nullptr;
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Just a detached thread can be helped by attaching; any other status is a real failure.
    if (status != JNI_EDETACHED) {
        log("jni", "GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("native"), nullptr};
    // A daemon attachment does not make the VM wait for this thread when it shuts down.
    if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK) {
        log("jni", "cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Arms the thread-exit detach. Later calls on this thread get JNI_OK from GetEnv and do not
    // come here again.
    tAttached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

bool JniService::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                     const char* signature) {
    // Reset first, so a failed lookup never leaves the caller with an older class or method.
    info = JniMethodInfo{};
    if (classPath == nullptr || methodName == nullptr || signature == nullptr) {
        log("jni", "lookup without a class, method or signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    // A pending exception from elsewhere would make every JNI call below undefined.
    clearException(env, "before a lookup");
    jclass classID = env->FindClass(classPath);
    if (classID == nullptr) {
        // A failed FindClass leaves an exception pending, which must go before further JNI calls.
        clearException(env, classPath);
        log("jni", "class %s not found", classPath);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (methodID == nullptr) {
        // Clear the pending exception and give back the class reference, since the caller gets
        // nothing to release on failure.
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        log("jni", "static method %s.%s%s not found", classPath, methodName, signature);
        return false;
    }
    // On success the class reference passes to the caller, who frees it with release(). env is
    // valid just on this thread.
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

// Returns true if an exception was pending. It is then cleared and logged with its Java text, the
// context saying where it surfaced.
bool JniService::clearException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) {
        return false;
    }
    jthrowable thrown = env->ExceptionOccurred();
    // Clear before asking for the text, because the lookups and the call below must not run with
    // an exception pending.
    env->ExceptionClear();
    std::string what = "(unknown)";
    if (thrown != nullptr) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toStringID =
            throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;") : nullptr;
        if (toStringID != nullptr) {
            jstring text = static_cast<jstring>(env->CallObjectMethod(thrown, toStringID));
            // toString() is Java code and may throw itself; the text then stays "(unknown)".
            if (!env->ExceptionCheck()) {
                what = toString(env, text);
            }
            if (text != nullptr) {
                env->DeleteLocalRef(text);
            }
        }
        // Drops whatever the lookup or toString() raised, so the caller gets a clean env.
        env->ExceptionClear();
        if (throwableClass != nullptr) {
            env->DeleteLocalRef(throwableClass);
        }
        env->DeleteLocalRef(thrown);
    }
    log("jni", "Java exception cleared (%s): %s", context ? context : "", what.c_str());
    return true;
}

// Builds UTF-16 itself because NewStringUTF expects modified UTF-8, which encodes characters above
// U+FFFF differently. Null text becomes an empty string. The result is a local reference, or null
// on failure.
jstring JniService::newString(JNIEnv* env, const char* text) {
    if (env == nullptr) {
        return nullptr;
    }
    std::u16string units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    const size_t length = std::char_traits<char>::length(text ? text : "");
    for (size_t i = 0; i < length;) {
        const char32_t code = decodeUtf8(bytes, length, i);
        if (code >= 0x10000) {
            // Splits a code above U+FFFF into a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // giving D83D and DE00.
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
    }
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (result == nullptr) {
        clearException(env, "new string");
    }
    return result;
}

std::string JniService::toString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (units == nullptr) {
        clearException(env, "string chars");
        return {};
    }
    std::string out;
    // A first guess that fits ASCII text; other characters take more bytes and the string grows.
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair, the reverse of newString: D83D DE00 gives U+1F600. The extra
            // step of i skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, code);
    }
    // Pairs with GetStringChars; without it the characters could stay pinned or copied in the VM.
    env->ReleaseStringChars(text, units);
    return out;
}

}  // namespace engine

// The start hook: the Java side's System.loadLibrary runs this before anything else of the library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniService::setJavaVM(vm);
    engine::logInfo("jni", "JNI_OnLoad: native library loaded by the Java VM, VM kept");
    // Tells the VM which JNI version the library needs, the same one getEnv asks for.
    return JNI_VERSION_1_6;
}
