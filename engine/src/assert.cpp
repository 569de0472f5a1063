/*
 * Routes failed assertions to one replaceable handler; with none installed, the failure is logged
 * and the process aborts. AssertCatcher installs a handler that collects the messages and puts the
 * previous one back when destroyed, so nested catchers must end in reverse order.
 */
#include "engine/assert.h"

#include <cstdlib>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

AssertHandler& installedHandler() {
    static AssertHandler handler;
    return handler;
}

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    return std::exchange(installedHandler(), std::move(handler));
}

void assertFailed(const char* file, int line, const char* what) {
    if (const AssertHandler& handler = installedHandler()) {
        handler(file, line, what);
        return;
    }
    log("assert", "%s (%s:%d)", what, file, line);
    std::abort();
}

AssertCatcher::AssertCatcher()
    : previous_(
          setAssertHandler([this](const char*, int, const char* what) { caught_.emplace_back(what); })) {}

AssertCatcher::~AssertCatcher() {
    setAssertHandler(std::move(previous_));
}

}  // namespace engine
