// The phone-host test's stand-in for a phone's GL view: an offscreen EGL surface (Mesa's surfaceless
// platform, a pbuffer) with a GL ES 2 context made from the attributes the game asks for, current on the
// calling thread, and a read-back of its pixels. Natives of the test's own class, PhoneHost.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <vector>

namespace {

// Set by makeSurface and released by destroySurface. readPixels doesn't use them; it reads
// whatever is current on its thread.
EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

// The surfaceless platform needs no window system. Its entry point belongs to an extension, so it
// is looked up at run time; if it is absent or gives no display, the default display is used.
EGLDisplay offscreenDisplay() {
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (platformDisplay != nullptr) {
        EGLDisplay found = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (found != EGL_NO_DISPLAY) return found;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_PhoneHost_makeSurface(JNIEnv* env, jclass, jint width, jint height,
                                                      jintArray bits) {
    // In the order red, green, blue, alpha, depth, stencil. These defaults stay when the array is
    // null or has fewer than six entries; entries after the sixth are ignored.
    jint b[6] = {8, 8, 8, 8, 24, 8};
    if (bits != nullptr && env->GetArrayLength(bits) >= 6) env->GetIntArrayRegion(bits, 0, 6, b);
    display = offscreenDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        std::fprintf(stderr, "phone_host: no EGL display (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    // The sizes are minimums, so the chosen config may have more bits than asked for.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       b[0],
                                       EGL_GREEN_SIZE,
                                       b[1],
                                       EGL_BLUE_SIZE,
                                       b[2],
                                       EGL_ALPHA_SIZE,
                                       b[3],
                                       EGL_DEPTH_SIZE,
                                       b[4],
                                       EGL_STENCIL_SIZE,
                                       b[5],
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL reports success even when no config matches, so the count is checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
        std::fprintf(stderr, "phone_host: no EGL config for the game's attributes\n");
        return JNI_FALSE;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    // eglCreateContext makes a context for the API bound at that moment.
    eglBindAPI(EGL_OPENGL_ES_API);
    // Without this attribute EGL would create a version 1 context.
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    // The pbuffer is both draw and read surface, so glReadPixels sees what was drawn. The context
    // is current on this thread only, so drawing and readPixels belong on it too.
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "phone_host: no GL ES 2 context (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

// The surface's pixels as RGBA rows, top row first.
JNIEXPORT jbyteArray JNICALL Java_PhoneHost_readPixels(JNIEnv* env, jclass, jint width, jint height) {
    std::vector<unsigned char> bottomUp(std::size_t(width) * std::size_t(height) * 4);
    // Rows are packed without padding, as the offsets below assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    jbyteArray out = env->NewByteArray(jsize(bottomUp.size()));
    const std::size_t row = std::size_t(width) * 4;
    // GL delivers the bottom row first, so the rows are copied in reverse: with height 3, output
    // rows 0, 1, 2 come from rows 2, 1, 0.
    for (jint y = 0; y < height; ++y) {
        env->SetByteArrayRegion(
            out, jsize(std::size_t(y) * row), jsize(row),
            reinterpret_cast<const jbyte*>(bottomUp.data() + std::size_t(height - 1 - y) * row));
    }
    return out;
}

// Does nothing without a display, so a second call in a row is harmless.
JNIEXPORT void JNICALL Java_PhoneHost_destroySurface(JNIEnv*, jclass) {
    if (display == EGL_NO_DISPLAY) return;
    // A context that is still current would only be marked for deletion, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglTerminate(display);
    display = EGL_NO_DISPLAY;
}

}  // extern "C"
