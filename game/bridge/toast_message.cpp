/*
 * Logs the message through a fixed "%s", so percent signs in it print unchanged.
 */
#include "bridge/toast_message.h"

#include "engine/log.h"

void ToastMessage::show(const std::string& text) { engine::log("toast", "%s", text.c_str()); }
