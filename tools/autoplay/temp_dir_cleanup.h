#pragma once
// Temporary folders a tool must not leave behind, even when it is interrupted: after
// installTempDirCleanup(), SIGINT, SIGTERM or SIGHUP removes every registered folder, then ends the
// process with the signal as before. A reader that goes away (`autoplay | head -c1`) ends it the same
// way at its next output: endIfOutputClosed() removes the folders and ends it with SIGPIPE.

#include <cstdio>
#include <string>

namespace autoplay {

// Blocks SIGINT, SIGTERM and SIGHUP in this and every later thread and starts a thread that waits
// for them; ignores SIGPIPE, so a write to a closed pipe fails instead. Call first in main, before
// any other thread starts.
void installTempDirCleanup();

// Adds or drops a folder the signal thread removes (with everything in it). Any thread.
void registerTempDir(const std::string& dir);
void unregisterTempDir(const std::string& dir);
// Drops every registered folder without removing it: a forked worker's folders are its own.
void forgetTempDirs();

// Flushes `out`; when its reader has gone (the write failed with EPIPE), removes every registered
// folder and ends the process with SIGPIPE, as an unhandled SIGPIPE would.
void endIfOutputClosed(FILE* out);

}  // namespace autoplay
