/*
 * Opens a window with its GL context in one factory and tears both down in the destructor.
 * Creation starts SDL video, tries an ES context and then a desktop one, and ends by reading back
 * the stencil depth really granted. SDL's GL attributes are global state that the next window and
 * context pick up, so they are set ahead of both.
 */
#include "sdl_window.h"

#include "engine/log.h"

namespace engine {

namespace {

void setSurfaceAttributes(const SdlWindowConfig& config) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, config.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, config.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, config.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, config.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void askForContext(bool es) {
    // The attributes outlast the ES attempt, so the desktop pass has to overwrite the ES profile
    // bit; 0 asks for no particular profile. The versions come out as 2.0 for ES and 2.1 for
    // desktop.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const SdlWindowConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::log("window", "no video: %s", SDL_GetError());
        return nullptr;
    }
    // Made once video has started, so the destructor's SDL_QuitSubSystem balances that start on
    // the later failure return too.
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // SDL fixes the GL library when the first GL window is made, so the ES attempt and the desktop
    // fallback each make their own window.
    for (bool es : {true, false}) {
        setSurfaceAttributes(config);
        askForContext(es);
        self->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         config.width, config.height, flags);
        if (self->window_ == nullptr) {
            engine::log("window", "no %s window: %s", es ? "GLES" : "GL", SDL_GetError());
            continue;
        }
        self->context_ = SDL_GL_CreateContext(self->window_);
        if (self->context_ != nullptr && self->gl_.load(SDL_GL_GetProcAddress, es)) break;
        engine::log("window", "no %s context: %s", es ? "GLES 2.0" : "GL 2.1", SDL_GetError());
        // Context first, then its window. Both pointers are cleared because the destructor would
        // otherwise release them again if the desktop attempt fails as well.
        if (self->context_ != nullptr) SDL_GL_DeleteContext(self->context_);
        self->context_ = nullptr;
        SDL_DestroyWindow(self->window_);
        self->window_ = nullptr;
    }
    if (self->context_ == nullptr) return nullptr;

    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    GLint stencil = 0;
    self->gl_.glGetIntegerv(GL_STENCIL_BITS, &stencil);
    // When the driver's answer is an error or 0, SDL's own record of the surface decides.
    if (self->gl_.glGetError() != GL_NO_ERROR || stencil == 0) {
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    }
    self->stencilBits_ = stencil;
    engine::logInfo("window", "%s on %s, stencil %d",
                    reinterpret_cast<const char*>(self->gl_.glGetString(GL_VERSION)),
                    reinterpret_cast<const char*>(self->gl_.glGetString(GL_RENDERER)), stencil);
    return self;
}

SdlWindow::~SdlWindow() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// With high DPI this can exceed the window size: 1136x640 at scale 2 gives 2272x1280.
void SdlWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
