// The library a phone loads: its Java-facing host makes the application object through this, once.
#include <memory>

#include "app/app_delegate.h"
#include "engine/application.h"

std::unique_ptr<engine::Application> engine::createApplication() {
    return std::make_unique<AppDelegate>();
}
