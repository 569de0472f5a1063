// The natives of com/zelvorant/engine/EngineHost, exported by the library a phone loads: each reads its
// Java arguments and makes the DirectEntryPoints call of the same name on the calling thread (the GL
// thread, except setFolders), so a launcher without a Java VM runs exactly what the natives run.

#include <jni.h>

#include <algorithm>
#include <vector>

#include "engine/jni_service.h"
#include "host/engine_host.h"
#include "host/host_entry_points.h"

using engine::EngineHost;
using engine::JniService;

namespace {

// Has no fields: its calls all end in process-wide objects, so one instance serves every native.
engine::DirectEntryPoints host;

// The shared body of the four touch natives, which differ only in the phase they pass.
void touches(JNIEnv* env, EngineHost::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (env == nullptr || ids == nullptr || xs == nullptr || ys == nullptr) return;
    // The shortest array decides: 2 ids, 2 xs and 1 y give one pointer. This keeps the three
    // copies below in range.
    const jsize count =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    std::vector<jint> idValues(static_cast<std::size_t>(count));
    std::vector<jfloat> xValues(static_cast<std::size_t>(count));
    std::vector<jfloat> yValues(static_cast<std::size_t>(count));
    // The region calls copy into our own vectors, so there are no array elements to release on any
    // return path.
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    // If a copy raised a Java exception, the whole batch is dropped rather than passing on
    // half-filled positions.
    if (JniService::clearException(env, "EngineHost touches")) return;
    // The host takes plain ints, and jint need not be the same type on every platform, so the ids
    // are converted one by one.
    std::vector<int> pointers(idValues.begin(), idValues.end());
    host.touches(phase, pointers.data(), xValues.data(), yValues.data(), int(count));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_setFolders(JNIEnv* env, jclass,
                                                                       jstring resourceRoot,
                                                                       jstring dataDir) {
    // The host keeps C++ strings, so no Java reference outlives this call.
    host.setFolders(JniService::toString(env, resourceRoot), JniService::toString(env, dataDir));
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_setRandomSeed(JNIEnv*, jclass, jlong seed) {
    // A negative Java long wraps to a large unsigned value: -1 becomes 2^64 - 1. Each long still
    // gives its own seed.
    host.setRandomSeed(static_cast<uint64_t>(seed));
}

JNIEXPORT jintArray JNICALL Java_com_zelvorant_engine_EngineHost_contextAttributes(JNIEnv* env, jclass) {
    const engine::GLContextAttrs attrs = host.contextAttributes();
    // The order is the contract with Java, which can tell the values apart only by index: 0 is
    // red, 5 is stencil.
    const jint values[] = {attrs.redBits,   attrs.greenBits, attrs.blueBits,
                           attrs.alphaBits, attrs.depthBits, attrs.stencilBits};
    jintArray array = env->NewIntArray(jsize(std::size(values)));
    // A null array means an OutOfMemoryError is pending; it is thrown in Java once this returns.
    if (array != nullptr) env->SetIntArrayRegion(array, 0, jsize(std::size(values)), values);
    return array;
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_engine_EngineHost_onSurfaceCreated(JNIEnv*, jclass) {
    // Uses the loader and ES flag last given to setGlLoader. False means there is nothing to draw
    // with or no running game.
    return host.surfaceCreated(true) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_engine_EngineHost_onHeadlessSurfaceCreated(JNIEnv*, jclass) {
    // No loader is passed, so no renderer is made; the game still launches and steps.
    return host.surfaceCreated(false) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                             jint height) {
    // Works before or after onSurfaceCreated, since the host remembers the size.
    host.surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onSurfaceDestroyed(JNIEnv*, jclass) {
    // Must run before Java drops the context, because GL objects are freed here. The game stays
    // launched for a next surface.
    host.surfaceDestroyed();
}

JNIEXPORT jboolean JNICALL Java_com_zelvorant_engine_EngineHost_onDrawFrame(JNIEnv*, jclass) {
    // Also false before a successful launch, not only after the end.
    return host.drawFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_setRealTime(JNIEnv*, jclass, jboolean realTime) {
    host.setRealTime(realTime == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesBegin(JNIEnv* env, jclass, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
    // Only queues: the game sees these touches when a later onDrawFrame steps a frame.
    touches(env, EngineHost::TouchPhase::BEGAN, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                          jfloatArray xs, jfloatArray ys) {
    // All pointers in one call share the phase, so a finger that is held still may be reported
    // along with the moving ones.
    touches(env, EngineHost::TouchPhase::MOVED, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesEnd(JNIEnv* env, jclass, jintArray ids,
                                                                         jfloatArray xs, jfloatArray ys) {
    touches(env, EngineHost::TouchPhase::ENDED, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onTouchesCancel(JNIEnv* env, jclass,
                                                                            jintArray ids, jfloatArray xs,
                                                                            jfloatArray ys) {
    // Stays apart from ENDED down to the dispatcher, so a touch taken away is not reported as a
    // lifted finger.
    touches(env, EngineHost::TouchPhase::CANCELLED, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onKeyDown(JNIEnv*, jclass, jint keyCode) {
    // Nothing is returned, so Java cannot learn here whether the key meant anything to the game.
    host.keyDown(keyCode);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onKeyUp(JNIEnv*, jclass, jint keyCode) {
    host.keyUp(keyCode);
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onPause(JNIEnv*, jclass) {
    host.pause();
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_onResume(JNIEnv*, jclass) {
    host.resume();
}

JNIEXPORT void JNICALL Java_com_zelvorant_engine_EngineHost_end(JNIEnv*, jclass) {
    // Ends the game at once and not at the next frame, so the context has to be current;
    // onDrawFrame returns false from then on.
    host.end();
}

}  // extern "C"
