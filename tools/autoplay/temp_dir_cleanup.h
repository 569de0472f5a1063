#pragma once
// Temporary folders a tool must not leave behind, even when it is interrupted: after
// installTempDirCleanup(), SIGINT or SIGTERM removes every registered folder, then ends the process
// with the signal as before.

#include <string>

namespace autoplay {

// Blocks SIGINT and SIGTERM in this and every later thread and starts a thread that waits for them.
// Call first in main, before any other thread starts.
void installTempDirCleanup();

// Adds or drops a folder the signal thread removes (with everything in it). Any thread.
void registerTempDir(const std::string& dir);
void unregisterTempDir(const std::string& dir);

}  // namespace autoplay
