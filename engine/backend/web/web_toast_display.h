#pragma once
// Short on-screen messages in the browser: the page draws them over the canvas (Module.showToast,
// one after the other, about two seconds each). Without that hook a message is only logged.

#include <memory>

#include "engine/toast.h"

namespace engine {

// The display the web host installs.
std::unique_ptr<ToastDisplay> createWebToastDisplay();

}  // namespace engine
