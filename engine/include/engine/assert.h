#pragma once
// Programmer errors (a node added twice, an action run on two nodes, a listener registered twice, a
// reference released once too often): a debug build stops where one happens, while the caller keeps
// its soft way out (a log line and an early return) for release builds. Failures of data or input (a
// missing picture, a bad file) are no programmer errors: they only log.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Whether ENGINE_ASSERT checks: in builds without NDEBUG (the sanitizer preset is one).
#ifdef NDEBUG
inline constexpr bool ASSERTS_ENABLED = false;
#else
inline constexpr bool ASSERTS_ENABLED = true;
#endif

// Told of a failed check: the source file and line, and what went wrong. The default handler logs
// "[assert] what (file:line)" and aborts the process.
using AssertHandler = std::function<void(const char* file, int line, const char* what)>;

// Installs `handler` (empty: the default) and returns the one it replaces. Main thread.
AssertHandler setAssertHandler(AssertHandler handler);

// Hands a failed check to the installed handler; ENGINE_ASSERT calls it.
void assertFailed(const char* file, int line, const char* what);

// While it lives, failed checks are kept instead of stopping the process, so a test can walk a soft
// path on purpose (and, where checks are on, see that it was taken). Nests; main thread.
class AssertCatcher {
  public:
    AssertCatcher();
    ~AssertCatcher();
    AssertCatcher(const AssertCatcher&) = delete;
    AssertCatcher& operator=(const AssertCatcher&) = delete;

    // What each failed check since construction said, in order (always empty without checks).
    const std::vector<std::string>& caught() const { return caught_; }

  private:
    std::vector<std::string> caught_;
    AssertHandler previous_;
};

}  // namespace engine

// True when `condition` holds. Where checks are on, a false condition goes to the assert handler first
// (by default the process stops there); elsewhere the condition is only evaluated. The caller keeps
// its soft path:  if (!ENGINE_ASSERT(!child->getParent(), "a node added twice")) { log(...); return; }
#ifdef NDEBUG
#define ENGINE_ASSERT(condition, what) (static_cast<bool>(condition))
#else
#define ENGINE_ASSERT(condition, what) \
    (static_cast<bool>(condition) || (::engine::assertFailed(__FILE__, __LINE__, (what)), false))
#endif
