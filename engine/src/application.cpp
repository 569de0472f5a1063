/*
 * Keeps a process-wide pointer to the application object constructed last, and sets the default GL
 * context attributes.
 */
#include "engine/application.h"

#include "engine/log.h"

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application() {
    if (instance) log("engine", "a second application object replaces the first");
    instance = this;
}

Application::~Application() {
    // An older object that dies late must not clear the pointer a newer one has taken over.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() {
    return instance;
}

void Application::initGLContextAttrs() {
    GLView::setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8});
}

}  // namespace engine
