#pragma once
// The one way the bridge calls a static Java method: look it up, convert the arguments, call,
// convert the result, delete every local reference, and turn a failed lookup or a thrown exception
// into the neutral result. Bridge-internal (sees jni.h).

#include <jni.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/jni_service.h"

namespace bridge {

// A byte buffer passed as a new Java byte[] of the same length.
struct JavaBytes {
    const void* data = nullptr;
    size_t size = 0;
};

// The arguments of one call as jvalues; owns the local references it made.
class JavaArgs {
  public:
    explicit JavaArgs(JNIEnv* env) : env_(env) {}
    ~JavaArgs() {
        for (jobject local : locals_) {
            env_->DeleteLocalRef(local);
        }
    }
    JavaArgs(const JavaArgs&) = delete;
    JavaArgs& operator=(const JavaArgs&) = delete;

    void add(const char* text) {
        jstring s = engine::JniService::newString(env_, text);
        keep(s);
        push().l = s;
    }
    void add(bool flag) { push().z = flag ? JNI_TRUE : JNI_FALSE; }
    void add(int value) { push().i = static_cast<jint>(value); }
    void add(unsigned int value) { push().i = static_cast<jint>(value); }
    void add(long value) { push().j = static_cast<jlong>(value); }
    void add(float value) { push().f = static_cast<jfloat>(value); }
    void add(JavaBytes bytes) {
        jbyteArray array = env_->NewByteArray(static_cast<jsize>(bytes.size));
        if (array != nullptr && bytes.size > 0) {
            env_->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size),
                                     static_cast<const jbyte*>(bytes.data));
        }
        keep(array);
        push().l = array;
    }

    // False when an argument could not be made (the VM is out of memory): the call is skipped.
    bool ok() const { return ok_; }
    const jvalue* values() const { return values_.data(); }

  private:
    jvalue& push() {
        values_.push_back(jvalue{});
        return values_.back();
    }
    void keep(jobject local) {
        if (local == nullptr) {
            ok_ = false;
            engine::JniService::clearException(env_, "argument");
        } else {
            locals_.push_back(local);
        }
    }

    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jobject> locals_;
    bool ok_ = true;
};

// Calls the static method `method` with `signature` of `classPath`. Result is void, bool, int, float
// or std::string (a Java String result); neutral on any failure.
template <typename Result, typename... Args>
Result callStatic(const char* classPath, const char* method, const char* signature, Args... args) {
    engine::JniMethodInfo info;
    if (!engine::JniService::getStaticMethodInfo(info, classPath, method, signature)) {
        if constexpr (!std::is_void_v<Result>) {
            return Result{};
        } else {
            return;
        }
    }
    JNIEnv* env = info.env;
    JavaArgs javaArgs(env);
    (javaArgs.add(args), ...);
    if constexpr (std::is_void_v<Result>) {
        if (javaArgs.ok()) {
            env->CallStaticVoidMethodA(info.classID, info.methodID, javaArgs.values());
            engine::JniService::clearException(env, method);
        }
        info.release();
    } else {
        Result result{};
        if (javaArgs.ok()) {
            if constexpr (std::is_same_v<Result, bool>) {
                result =
                    env->CallStaticBooleanMethodA(info.classID, info.methodID, javaArgs.values()) == JNI_TRUE;
            } else if constexpr (std::is_same_v<Result, int>) {
                result = static_cast<int>(
                    env->CallStaticIntMethodA(info.classID, info.methodID, javaArgs.values()));
            } else if constexpr (std::is_same_v<Result, float>) {
                result = static_cast<float>(
                    env->CallStaticFloatMethodA(info.classID, info.methodID, javaArgs.values()));
            } else {
                static_assert(std::is_same_v<Result, std::string>, "unsupported Java result type");
                auto text = static_cast<jstring>(
                    env->CallStaticObjectMethodA(info.classID, info.methodID, javaArgs.values()));
                if (!env->ExceptionCheck()) {
                    result = engine::JniService::toString(env, text);
                }
                if (text != nullptr) {
                    env->DeleteLocalRef(text);
                }
            }
            if (engine::JniService::clearException(env, method)) {
                result = Result{};
            }
        }
        info.release();
        return result;
    }
}

}  // namespace bridge
