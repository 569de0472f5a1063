/*
 * Forwards the host's entry points to a Java view object through JNI. The constructor looks up
 * each method once and keeps the ids with a global reference to the view. The calls use these
 * without checking them, so isBound() has to be true before the first one. Each call into the view
 * is followed by threw(), so that no Java exception is left pending for the next JNI call, and
 * methods with a result then give a neutral one. They share one JNIEnv, which JNI ties to a single
 * thread.
 */
#include "desktop/java_view_entry_points.h"

#include <string>

#include "engine/jni_service.h"
#include "engine/log.h"

using engine::JniService;

namespace {

// DesktopView's touch phases (TOUCH_BEGAN ...), in EngineHost::TouchPhase's order.
jint phaseCode(engine::EngineHost::TouchPhase phase) {
    // The enum's number crosses to Java unchanged, so reordering the phases on one side alone
    // would deliver the wrong phase without an error.
    return static_cast<jint>(phase);
}

}  // namespace

JavaViewEntryPoints::JavaViewEntryPoints(JNIEnv* env, jobject view) : env_(env) {
    // Leaves bound_ false and view_ null, so the destructor has nothing to release.
    if (env_ == nullptr || view == nullptr) return;
    jclass cls = env_->GetObjectClass(view);
    struct Method {
        jmethodID* id;
        const char* name;
        const char* signature;
    };
    // GetMethodID matches name and signature exactly: "(I[I[F[F)V" takes an int, an int array and
    // two float arrays and returns nothing. Changing a parameter or return type on the Java side
    // needs the same change here.
    const Method methods[] = {
        {&setFolders_, "setFolders", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {&setRandomSeed_, "setRandomSeed", "(J)V"},
        {&setRealTime_, "setRealTime", "(Z)V"},
        {&contextAttributes_, "contextAttributes", "()[I"},
        {&surfaceCreated_, "onSurfaceCreated", "(Z)Z"},
        {&surfaceChanged_, "onSurfaceChanged", "(II)V"},
        {&surfaceDestroyed_, "onSurfaceDestroyed", "()V"},
        {&drawFrame_, "onDrawFrame", "()Z"},
        {&touches_, "onTouches", "(I[I[F[F)V"},
        {&keyDown_, "onKeyDown", "(I)V"},
        {&keyUp_, "onKeyUp", "(I)V"},
        {&pause_, "onPause", "()V"},
        {&resume_, "onResume", "()V"},
        {&end_, "end", "()V"},
    };
    bound_ = cls != nullptr;
    for (const Method& m : methods) {
        if (!bound_) break;
        *m.id = env_->GetMethodID(cls, m.name, m.signature);
        if (*m.id == nullptr) {
            // A failed lookup leaves a NoSuchMethodError pending, which has to be cleared before
            // more JNI work.
            JniService::clearException(env_, "binding DesktopView");
            engine::log("bridge", "the Java side's view has no %s%s", m.name, m.signature);
            bound_ = false;
        }
    }
    if (cls != nullptr) env_->DeleteLocalRef(cls);
    // The global reference keeps the view alive after the caller's reference ends, and with it the
    // class that the method ids belong to.
    if (bound_) view_ = env_->NewGlobalRef(view);
    // NewGlobalRef gives null when memory runs out, so the final answer comes from view_ and not
    // from the lookups alone.
    bound_ = view_ != nullptr;
}

JavaViewEntryPoints::~JavaViewEntryPoints() {
    // A non-null view_ implies a non-null env_. The JVM must still be running here, so this object
    // has to go before the VM does.
    if (view_ != nullptr) env_->DeleteGlobalRef(view_);
}

bool JavaViewEntryPoints::threw(const char* method) {
    return JniService::clearException(env_, method);
}

void JavaViewEntryPoints::setFolders(const std::string& resourceRoot, const std::string& dataDir) {
    jstring root = JniService::newString(env_, resourceRoot.c_str());
    jstring data = JniService::newString(env_, dataDir.c_str());
    env_->CallVoidMethod(view_, setFolders_, root, data);
    threw("DesktopView.setFolders");
    // Local references are otherwise freed only when a native method returns to Java, so a
    // long-running native caller would pile them up.
    env_->DeleteLocalRef(root);
    env_->DeleteLocalRef(data);
}

void JavaViewEntryPoints::setRandomSeed(uint64_t seed) {
    // The 64 bits are kept but read as signed: a seed of 18446744073709551615 arrives in Java as
    // -1.
    env_->CallVoidMethod(view_, setRandomSeed_, static_cast<jlong>(seed));
    threw("DesktopView.setRandomSeed");
}

void JavaViewEntryPoints::setRealTime(bool realTime) {
    env_->CallVoidMethod(view_, setRealTime_, realTime ? JNI_TRUE : JNI_FALSE);
    threw("DesktopView.setRealTime");
}

engine::GLContextAttrs JavaViewEntryPoints::contextAttributes() {
    engine::GLContextAttrs attrs;
    auto values = static_cast<jintArray>(env_->CallObjectMethod(view_, contextAttributes_));
    if (threw("DesktopView.contextAttributes") || values == nullptr) return attrs;
    constexpr jsize COUNT = 6;  // red, green, blue, alpha, depth, stencil
    // Starts from the defaults, so an array that is too short changes nothing: with 4 values none
    // is copied and all six defaults stand. Of a longer array only the first six are read.
    jint bits[COUNT] = {attrs.redBits,   attrs.greenBits, attrs.blueBits,
                        attrs.alphaBits, attrs.depthBits, attrs.stencilBits};
    if (env_->GetArrayLength(values) >= COUNT) env_->GetIntArrayRegion(values, 0, COUNT, bits);
    env_->DeleteLocalRef(values);
    attrs = {bits[0], bits[1], bits[2], bits[3], bits[4], bits[5]};
    return attrs;
}

bool JavaViewEntryPoints::surfaceCreated(bool drawing) {
    const jboolean created = env_->CallBooleanMethod(view_, surfaceCreated_, drawing ? JNI_TRUE : JNI_FALSE);
    // threw() is asked first because the value of a JNI call that threw has no meaning.
    return !threw("DesktopView.onSurfaceCreated") && created == JNI_TRUE;
}

void JavaViewEntryPoints::surfaceChanged(int width, int height) {
    env_->CallVoidMethod(view_, surfaceChanged_, static_cast<jint>(width), static_cast<jint>(height));
    threw("DesktopView.onSurfaceChanged");
}

void JavaViewEntryPoints::surfaceDestroyed() {
    env_->CallVoidMethod(view_, surfaceDestroyed_);
    threw("DesktopView.onSurfaceDestroyed");
}

bool JavaViewEntryPoints::drawFrame() {
    const jboolean running = env_->CallBooleanMethod(view_, drawFrame_);
    // A view that threw cannot go on drawing: the loop ends.
    return !threw("DesktopView.onDrawFrame") && running == JNI_TRUE;
}

void JavaViewEntryPoints::touches(engine::EngineHost::TouchPhase phase, const int* ids, const float* xs,
                                  const float* ys, int count) {
    if (count <= 0 || ids == nullptr || xs == nullptr || ys == nullptr) return;
    jintArray idArray = env_->NewIntArray(count);
    jfloatArray xArray = env_->NewFloatArray(count);
    jfloatArray yArray = env_->NewFloatArray(count);
    if (idArray != nullptr && xArray != nullptr && yArray != nullptr) {
        // The ids are copied through a pointer cast, which is right only while both types have the
        // same size; otherwise the build stops.
        static_assert(sizeof(jint) == sizeof(int) && sizeof(jfloat) == sizeof(float));
        // The values are copied into the Java arrays, so the caller's buffers need to last only
        // for this call. Index i describes the same touch in all three arrays.
        env_->SetIntArrayRegion(idArray, 0, count, reinterpret_cast<const jint*>(ids));
        env_->SetFloatArrayRegion(xArray, 0, count, xs);
        env_->SetFloatArrayRegion(yArray, 0, count, ys);
        env_->CallVoidMethod(view_, touches_, phaseCode(phase), idArray, xArray, yArray);
    }
    threw("DesktopView.onTouches");
    for (jobject array :
         {static_cast<jobject>(idArray), static_cast<jobject>(xArray), static_cast<jobject>(yArray)}) {
        if (array != nullptr) env_->DeleteLocalRef(array);
    }
}

void JavaViewEntryPoints::keyDown(int keyCode) {
    env_->CallVoidMethod(view_, keyDown_, static_cast<jint>(keyCode));
    threw("DesktopView.onKeyDown");
}

void JavaViewEntryPoints::keyUp(int keyCode) {
    env_->CallVoidMethod(view_, keyUp_, static_cast<jint>(keyCode));
    threw("DesktopView.onKeyUp");
}

void JavaViewEntryPoints::pause() {
    env_->CallVoidMethod(view_, pause_);
    threw("DesktopView.onPause");
}

void JavaViewEntryPoints::resume() {
    env_->CallVoidMethod(view_, resume_);
    threw("DesktopView.onResume");
}

void JavaViewEntryPoints::end() {
    // The view's reference is kept after this call and released by the destructor.
    env_->CallVoidMethod(view_, end_);
    threw("DesktopView.end");
}
