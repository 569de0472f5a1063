// The game's application object, as the engine's Java-facing host makes it: once, on the first surface.
#include <memory>

#include "app/app_delegate.h"
#include "engine/application.h"

std::unique_ptr<engine::Application> engine::createApplication() {
    return std::make_unique<AppDelegate>();
}
