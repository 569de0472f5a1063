// The natives of com/zelvorant/engine/EngineHost, exported by the library a phone loads: each hands its
// call to the EngineHost on the calling thread (the GL thread, except setFolders).

#include <jni.h>

#include <algorithm>
#include <vector>

#include "engine/jni_service.h"
#include "engine/random.h"
#include "host/engine_host.h"
#include "host/platform_gl_loader.h"

using engine::EngineHost;
using engine::JniService;

namespace {

void touches(JNIEnv* env, EngineHost::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (env == nullptr || ids == nullptr || xs == nullptr || ys == nullptr) return;
    const jsize count =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    std::vector<jint> idValues(static_cast<std::size_t>(count));
    std::vector<jfloat> xValues(static_cast<std::size_t>(count));
    std::vector<jfloat> yValues(static_cast<std::size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    if (JniService::clearException(env, "EngineHost touches")) return;
    std::vector<int> pointers(idValues.begin(), idValues.end());
    EngineHost::getInstance().touches(phase, pointers.data(), xValues.data(), yValues.data(), int(count));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_setFolders(JNIEnv* env, jclass,
                                                                       jstring resourceRoot,
                                                                       jstring dataDir) {
    EngineHost::getInstance().setFolders(JniService::toString(env, resourceRoot),
                                         JniService::toString(env, dataDir));
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_setRandomSeed(JNIEnv*, jclass, jlong seed) {
    engine::random().seed(static_cast<uint64_t>(seed));
}

JNIEXPORT jintArray JNICALL Java_com_zelvorant_engine_EngineHost_contextAttributes(JNIEnv* env, jclass) {
    const engine::GLContextAttrs attrs = EngineHost::getInstance().getContextAttributes();
    const jint values[] = {attrs.redBits,   attrs.greenBits, attrs.blueBits,
                           attrs.alphaBits, attrs.depthBits, attrs.stencilBits};
    jintArray array = env->NewIntArray(jsize(std::size(values)));
    if (array != nullptr) env->SetIntArrayRegion(array, 0, jsize(std::size(values)), values);
    return array;
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_engine_EngineHost_onSurfaceCreated(JNIEnv*, jclass) {
    return EngineHost::getInstance().surfaceCreated(engine::platformGlLoader()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_engine_EngineHost_onHeadlessSurfaceCreated(JNIEnv*, jclass) {
    return EngineHost::getInstance().surfaceCreated(nullptr) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                             jint height) {
    EngineHost::getInstance().surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onSurfaceDestroyed(JNIEnv*, jclass) {
    EngineHost::getInstance().surfaceDestroyed();
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_engine_EngineHost_onDrawFrame(JNIEnv*, jclass) {
    return EngineHost::getInstance().drawFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_setRealTime(JNIEnv*, jclass, jboolean realTime) {
    EngineHost::getInstance().setRealTime(realTime == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesBegin(JNIEnv* env, jclass, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
    touches(env, EngineHost::TouchPhase::BEGAN, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                          jfloatArray xs, jfloatArray ys) {
    touches(env, EngineHost::TouchPhase::MOVED, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesEnd(JNIEnv* env, jclass, jintArray ids,
                                                                         jfloatArray xs, jfloatArray ys) {
    touches(env, EngineHost::TouchPhase::ENDED, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesCancel(JNIEnv* env, jclass,
                                                                            jintArray ids, jfloatArray xs,
                                                                            jfloatArray ys) {
    touches(env, EngineHost::TouchPhase::CANCELLED, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onKeyDown(JNIEnv*, jclass, jint keyCode) {
    EngineHost::getInstance().keyDown(keyCode);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onKeyUp(JNIEnv*, jclass, jint keyCode) {
    EngineHost::getInstance().keyUp(keyCode);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onPause(JNIEnv*, jclass) {
    EngineHost::getInstance().pause();
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onResume(JNIEnv*, jclass) {
    EngineHost::getInstance().resume();
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_end(JNIEnv*, jclass) {
    EngineHost::getInstance().shutDown();
}

}  // extern "C"
