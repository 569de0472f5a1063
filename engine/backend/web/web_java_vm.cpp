/*
 * Implements a small set of JNI functions on plain C++ objects and forwards static calls to
 * JavaScript. A lookup asks the page whether the class or method exists and yields an object or a
 * lasting method id. A call then turns its arguments into a JSON array with the help of the
 * method's signature, and turns the JSON answer into a JNI result. Failures are held in one
 * pending exception shared by all the functions, which stays until it is cleared. The function
 * tables must be installed before the environment is used.
 */
#include "web/web_java_vm.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/jni_service.h"
#include "engine/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Everything a jobject of the stand-in points at; a local reference is one heap object.
struct WebObject {
    // Being virtual, it lets deleteLocalRef free any kind of object through the base, and gives
    // the type the run-time information that the casts in as() need.
    virtual ~WebObject() = default;
};
struct WebClass : WebObject {
    std::string path;
};
struct WebString : WebObject {
    // Kept as UTF-16 so that getStringChars can hand out this storage directly.
    std::u16string units;
};
struct WebBytes : WebObject {
    std::vector<jbyte> bytes;
};
struct WebThrowable : WebObject {
    std::string message;
};

// A method id lives as long as the process, as in a real VM.
struct WebMethod {
    // The id carries its class path, which is why the static call functions can ignore their
    // jclass argument.
    std::string classPath;
    std::string name;
    std::string signature;
};

constexpr const char* THROWABLE_CLASS = "java/lang/Throwable";

// There is one slot: a later failure replaces an earlier one that was not cleared.
std::unique_ptr<WebThrowable> gPending;
// The signature is part of the key, so overloads get separate ids. Entries are not removed,
// because callers hold the raw pointers as jmethodID.
std::map<std::tuple<std::string, std::string, std::string>, std::unique_ptr<WebMethod>> gMethods;
WebMethod gThrowableToString{THROWABLE_CLASS, "toString", "()Ljava/lang/String;"};

// Gives null for a null reference or an object of another kind, so callers test the result instead
// of the type. The reference must have come from local() and not have been deleted.
template <typename T>
T* as(jobject object) {
    return dynamic_cast<T*>(reinterpret_cast<WebObject*>(object));
}

// Ownership passes to the holder of the reference, who frees it with deleteLocalRef. The step
// through WebObject* matters, because as() reads the handle back as exactly that type.
template <typename T>
jobject local(std::unique_ptr<T> object) {
    return reinterpret_cast<jobject>(static_cast<WebObject*>(object.release()));
}

void raise(const std::string& message) {
    auto thrown = std::make_unique<WebThrowable>();
    thrown->message = message;
    gPending = std::move(thrown);
}

// clang-format off
EM_JS(int, web_java_has, (const char* classPath, const char* method, const char* signature), {
    const side = Module["javaSide"];
    if (!side) return 0;
    return side.has(UTF8ToString(classPath), method ? UTF8ToString(method) : null,
                    signature ? UTF8ToString(signature) : null) ? 1 : 0;
});

// Calls the JavaScript side; the answer is JSON {"value": v} or {"thrown": "text"}, in memory the
// caller frees.
EM_JS(char*, web_java_call, (const char* classPath, const char* method, const char* signature,
                             const char* args), {
    let answer;
    try {
        const value = Module["javaSide"].call(UTF8ToString(classPath), UTF8ToString(method),
                                              UTF8ToString(signature), JSON.parse(UTF8ToString(args)));
        // A method without a result returns undefined, which JSON would leave out; null keeps the
        // value key in the answer.
        answer = JSON.stringify({value: value === undefined ? null : value});
    } catch (e) {
        // Exceptions are caught here and sent back as text, preferably the stack, so none unwinds
        // through the C++ caller.
        answer = JSON.stringify({thrown: String(e && e.stack ? e.stack : e)});
    }
    const size = lengthBytesUTF8(answer) + 1;
    const out = _malloc(size);
    stringToUTF8(answer, out, size);
    return out;
});
// clang-format on

// The arguments' types of a JNI signature, one letter each ('L' for any object or array).
std::string argumentTypes(const std::string& signature) {
    std::string types;
    // Starts after the opening bracket and stops at the closing one, so the return type is not
    // read. For example, (I[BLjava/lang/String;)V gives ILL.
    for (size_t i = 1; i < signature.size() && signature[i] != ')'; ++i) {
        char c = signature[i];
        if (c == '[') {
            while (i < signature.size() && signature[i] == '[') ++i;
            c = 'L';
            // An array of primitives ends at its element letter, which the loop's own step passes
            // over. An array of objects goes on to the class name skip below and still adds a
            // single L.
            if (signature[i] != 'L') {
                types += c;
                continue;
            }
        }
        if (signature[i] == 'L') {
            while (i < signature.size() && signature[i] != ';') ++i;
            c = 'L';
        }
        types += c;
    }
    return types;
}

// The letter from the signature selects the union member to read, since a jvalue does not record
// its own type.
Json argumentJson(JNIEnv* env, char type, const jvalue& v) {
    switch (type) {
        case 'Z':
            return v.z == JNI_TRUE;
        case 'B':
            return v.b;
        case 'C':
            // A char travels as its number, so 'A' arrives as 65.
            return v.c;
        case 'S':
            return v.s;
        case 'I':
            return v.i;
        case 'J':
            return v.j;
        case 'F':
            return v.f;
        case 'D':
            return v.d;
        default:
            break;
    }
    if (v.l == nullptr) return nullptr;
    if (as<WebString>(v.l) != nullptr) return JniService::toString(env, static_cast<jstring>(v.l));
    if (const WebBytes* bytes = as<WebBytes>(v.l)) {
        Json array = Json::array();
        // Bytes stay signed as in Java: 0xFF arrives as -1.
        for (jbyte b : bytes->bytes) array.push_back(static_cast<int>(b));
        return array;
    }
    // An object that is neither a string nor a byte array is passed as null.
    return nullptr;
}

// The JavaScript side's answer to a static call; null (and a pending exception) when it threw.
Json callJavaScript(JNIEnv* env, jmethodID methodID, const jvalue* args) {
    const auto* method = reinterpret_cast<const WebMethod*>(methodID);
    if (method == nullptr) {
        raise("java.lang.NullPointerException: no method");
        return nullptr;
    }
    Json list = Json::array();
    const std::string types = argumentTypes(method->signature);
    // The signature sets how many arguments are read, so args must hold at least that many; with
    // an empty list it is not touched.
    for (size_t i = 0; i < types.size(); ++i) list.push_back(argumentJson(env, types[i], args[i]));
    // Invalid UTF-8 is replaced with a substitute character, where the default handling would
    // throw.
    const std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);
    char* answer = web_java_call(method->classPath.c_str(), method->name.c_str(), method->signature.c_str(),
                                 text.c_str());
    // Parsing without exceptions yields a discarded value on bad text, tested below. The parsed
    // value holds its own copy, so the buffer can be freed at once.
    Json parsed = Json::parse(answer, nullptr, false);
    std::free(answer);
    if (parsed.is_discarded() || !parsed.is_object()) {
        raise("java.lang.IllegalStateException: unreadable answer from the page's Java side");
        return nullptr;
    }
    if (parsed.contains("thrown")) {
        raise(parsed["thrown"].is_string() ? parsed["thrown"].get<std::string>() : "java.lang.Error");
        return nullptr;
    }
    return parsed["value"];
}

// ---- JNIEnv ----------------------------------------------------------------------------------------

jclass JNICALL findClass(JNIEnv*, const char* name) {
    // Throwable is known without asking the page, so exceptions can be examined even if the page
    // lacks that class.
    if (name == nullptr || (std::string(name) != THROWABLE_CLASS && !web_java_has(name, nullptr, nullptr))) {
        raise(std::string("java.lang.NoClassDefFoundError: ") + (name ? name : ""));
        return nullptr;
    }
    auto cls = std::make_unique<WebClass>();
    cls->path = name;
    return static_cast<jclass>(local(std::move(cls)));
}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass clazz, const char* name, const char* sig) {
    // The order of the tests matters: the page is asked last, once the class and both strings are
    // known to be there.
    const WebClass* cls = as<WebClass>(clazz);
    if (cls == nullptr || name == nullptr || sig == nullptr || !web_java_has(cls->path.c_str(), name, sig)) {
        raise(std::string("java.lang.NoSuchMethodError: ") + (name ? name : ""));
        return nullptr;
    }
    // Looking up the same method again returns the same id, and the strings are copied, so the
    // caller's need not outlive the call.
    auto& slot = gMethods[{cls->path, name, sig}];
    if (!slot) slot = std::make_unique<WebMethod>(WebMethod{cls->path, name, sig});
    return reinterpret_cast<jmethodID>(slot.get());
}

// Instance methods are not looked up on the page: Throwable.toString is the one that resolves, and
// others raise NoSuchMethodError.
jmethodID JNICALL getMethodID(JNIEnv*, jclass clazz, const char* name, const char* sig) {
    const WebClass* cls = as<WebClass>(clazz);
    if (cls != nullptr && cls->path == THROWABLE_CLASS && name != nullptr && sig != nullptr &&
        gThrowableToString.name == name && gThrowableToString.signature == sig) {
        return reinterpret_cast<jmethodID>(&gThrowableToString);
    }
    raise(std::string("java.lang.NoSuchMethodError: ") + (name ? name : ""));
    return nullptr;
}

jstring newStringUtf16(const std::u16string& units) {
    auto s = std::make_unique<WebString>();
    s->units = units;
    return static_cast<jstring>(local(std::move(s)));
}

// Only Throwable.toString is called on an object (to log a cleared exception).
jobject JNICALL callObjectMethod(JNIEnv*, jobject obj, jmethodID methodID, ...) {
    const WebThrowable* thrown = as<WebThrowable>(obj);
    // Any other object or method gives null without raising an exception.
    if (thrown == nullptr || methodID != reinterpret_cast<jmethodID>(&gThrowableToString)) return nullptr;
    return newStringUtf16(std::u16string(thrown->message.begin(), thrown->message.end()));
}

void JNICALL callStaticVoidMethodA(JNIEnv* env, jclass, jmethodID methodID, const jvalue* args) {
    // The result is dropped, but an exception thrown by the page is still left pending.
    callJavaScript(env, methodID, args);
}

jboolean JNICALL callStaticBooleanMethodA(JNIEnv* env, jclass, jmethodID methodID, const jvalue* args) {
    const Json value = callJavaScript(env, methodID, args);
    // Anything but a JSON true counts as false, including the null that follows an exception; a
    // caller tells the two apart with exceptionCheck.
    return value.is_boolean() && value.get<bool>() ? JNI_TRUE : JNI_FALSE;
}

jint JNICALL callStaticIntMethodA(JNIEnv* env, jclass, jmethodID methodID, const jvalue* args) {
    const Json value = callJavaScript(env, methodID, args);
    // Read as a double because JavaScript has one number type for both; a fraction is cut off, so
    // 3.7 gives 3.
    return value.is_number() ? static_cast<jint>(value.get<double>()) : 0;
}

jfloat JNICALL callStaticFloatMethodA(JNIEnv* env, jclass, jmethodID methodID, const jvalue* args) {
    const Json value = callJavaScript(env, methodID, args);
    return value.is_number() ? value.get<float>() : 0.0f;
}

// Only String results are asked for.
jobject JNICALL callStaticObjectMethodA(JNIEnv* env, jclass, jmethodID methodID, const jvalue* args) {
    const Json value = callJavaScript(env, methodID, args);
    // Null can mean a null result, another type or an exception; the pending exception marks the
    // last case.
    if (!value.is_string()) return nullptr;
    return env->NewStringUTF(value.get<std::string>().c_str());
}

jboolean JNICALL exceptionCheck(JNIEnv*) {
    return gPending ? JNI_TRUE : JNI_FALSE;
}

jthrowable JNICALL exceptionOccurred(JNIEnv*) {
    if (!gPending) return nullptr;
    // The caller gets a copy with its own lifetime, so it stays readable after exceptionClear and
    // needs its own deleteLocalRef.
    auto copy = std::make_unique<WebThrowable>();
    copy->message = gPending->message;
    return static_cast<jthrowable>(local(std::move(copy)));
}

void JNICALL exceptionClear(JNIEnv*) {
    gPending.reset();
}

void JNICALL deleteLocalRef(JNIEnv*, jobject obj) {
    delete reinterpret_cast<WebObject*>(obj);
}

// The length counts UTF-16 units and the text is copied, so it may contain zeros and needs no
// terminator.
jstring JNICALL newString(JNIEnv*, const jchar* unicode, jsize len) {
    return newStringUtf16(
        std::u16string(reinterpret_cast<const char16_t*>(unicode), static_cast<size_t>(len)));
}

// UTF-8 in (a JavaScript answer, which the JSON reader has checked), UTF-16 kept.
jstring JNICALL newStringUTF(JNIEnv* env, const char* utf) {
    std::u16string units;
    const std::string text = utf ? utf : "";
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow: 0xE2 means two.
        const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (extra > 0 && i + extra >= text.size()) break;  // cut short
        // The mask keeps the lead byte's payload bits. For E2 82 AC it leaves 2, and adding six
        // bits from each following byte gives 0x82 and then 0x20AC.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (code >= 0x10000) {
            // Codes beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
            // splits into D83D and DE00.
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
    }
    return newStringUtf16(units);
}

// Counts UTF-16 units, so a character stored as a surrogate pair counts as two.
jsize JNICALL getStringLength(JNIEnv*, jstring str) {
    const WebString* s = as<WebString>(str);
    return s ? static_cast<jsize>(s->units.size()) : 0;
}

// The pointer leads into the string object itself, hence no copy is reported; it is valid until
// that reference is deleted.
const jchar* JNICALL getStringChars(JNIEnv*, jstring str, jboolean* isCopy) {
    if (isCopy != nullptr) *isCopy = JNI_FALSE;
    const WebString* s = as<WebString>(str);
    return s ? reinterpret_cast<const jchar*>(s->units.c_str()) : nullptr;
}

// Nothing to free, as getStringChars lends the string's own storage.
void JNICALL releaseStringChars(JNIEnv*, jstring, const jchar*) {}

jbyteArray JNICALL newByteArray(JNIEnv*, jsize len) {
    auto bytes = std::make_unique<WebBytes>();
    // The new bytes are zero, and a negative length gives an empty array.
    bytes->bytes.resize(len > 0 ? static_cast<size_t>(len) : 0);
    return static_cast<jbyteArray>(local(std::move(bytes)));
}

void JNICALL setByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize len, const jbyte* buf) {
    WebBytes* bytes = as<WebBytes>(array);
    // The range is checked before anything is written: in an array of 10, start 8 with length 3
    // raises, while length 2 just fits.
    if (bytes == nullptr || start < 0 || len < 0 || static_cast<size_t>(start) + len > bytes->bytes.size()) {
        raise("java.lang.ArrayIndexOutOfBoundsException");
        return;
    }
    std::copy(buf, buf + len, bytes->bytes.begin() + start);
}

// ---- JavaVM ----------------------------------------------------------------------------------------

JNINativeInterface_ gEnvFunctions{};
JNIEnv gEnv{};
JNIInvokeInterface_ gVmFunctions{};
JavaVM gVm{};

// The one environment serves any caller, and the requested version is not checked.
jint JNICALL getEnv(JavaVM*, void** penv, jint) {
    *penv = &gEnv;
    return JNI_OK;
}

jint JNICALL attachCurrentThreadAsDaemon(JavaVM*, void** penv, void*) {
    *penv = &gEnv;
    return JNI_OK;
}

jint JNICALL detachCurrentThread(JavaVM*) {
    return JNI_OK;
}

}  // namespace

// The tables start out zeroed, so a JNI function not assigned here is a null pointer; newly used
// ones must be added to this list.
void WebJavaVm::install() {
    gEnvFunctions.FindClass = findClass;
    gEnvFunctions.GetStaticMethodID = getStaticMethodID;
    gEnvFunctions.GetMethodID = getMethodID;
    gEnvFunctions.CallObjectMethod = callObjectMethod;
    gEnvFunctions.CallStaticVoidMethodA = callStaticVoidMethodA;
    gEnvFunctions.CallStaticBooleanMethodA = callStaticBooleanMethodA;
    gEnvFunctions.CallStaticIntMethodA = callStaticIntMethodA;
    gEnvFunctions.CallStaticFloatMethodA = callStaticFloatMethodA;
    gEnvFunctions.CallStaticObjectMethodA = callStaticObjectMethodA;
    gEnvFunctions.ExceptionCheck = exceptionCheck;
    gEnvFunctions.ExceptionOccurred = exceptionOccurred;
    gEnvFunctions.ExceptionClear = exceptionClear;
    gEnvFunctions.DeleteLocalRef = deleteLocalRef;
    gEnvFunctions.NewString = newString;
    gEnvFunctions.NewStringUTF = newStringUTF;
    gEnvFunctions.GetStringLength = getStringLength;
    gEnvFunctions.GetStringChars = getStringChars;
    gEnvFunctions.ReleaseStringChars = releaseStringChars;
    gEnvFunctions.NewByteArray = newByteArray;
    gEnvFunctions.SetByteArrayRegion = setByteArrayRegion;
    gEnv.functions = &gEnvFunctions;
    gVmFunctions.GetEnv = getEnv;
    gVmFunctions.AttachCurrentThreadAsDaemon = attachCurrentThreadAsDaemon;
    gVmFunctions.DetachCurrentThread = detachCurrentThread;
    gVm.functions = &gVmFunctions;
    // Comes after both tables are filled, so the service receives a VM that can already be called.
    JniService::setJavaVM(&gVm);
    logInfo("jni", "the page's Java side stands in for the Java VM");
}

// The environment has no function table until install() has run.
JNIEnv* WebJavaVm::env() {
    return &gEnv;
}

}  // namespace engine
