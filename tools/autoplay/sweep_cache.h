#pragma once
// The bot's timing sweep depends on the game alone (its data and its code), yet takes seconds to
// measure; a run measures it once and keeps it in a cache file named by a hash of both. A file is used
// only when its key is the game's and its check sum is its content's: anything else (another game's
// file, a damaged or edited one) is measured again and written anew.

#include <optional>
#include <string>
#include <vector>

#include "batting_bot.h"

namespace autoplay {

class SweepCache {
  public:
    // The key of this game: a hash of every file the game data's manifest under `resourceRoot` lists
    // (names and contents) and of the running program. Empty when the manifest cannot be read.
    static std::string gameKey(const std::string& resourceRoot);

    // The cache folder: $XDG_CACHE_HOME/cricket, else $HOME/.cache/cricket; empty when neither is set.
    static std::string folder();

    // The sweep stored in `path` for `key`, or nothing when the file is missing, damaged, for another
    // key or not what its check sum says.
    static std::optional<std::vector<SweepSeries>> load(const std::string& path, const std::string& key);
    // Writes `sweep` for `key` into `path` (through a temporary file, so a reader never sees half of
    // it); false when it cannot.
    static bool store(const std::string& path, const std::string& key, const std::vector<SweepSeries>& sweep);

    // The sweep of this game: from the cache when it holds this game's, else measured by a bot of its
    // own (made and gone before this returns) and stored. `source` says "cache" or "measured". Runs
    // that ask at the same time measure once: the others wait for the first and read what it stored.
    static std::vector<SweepSeries> shared(std::string* source = nullptr);
};

}  // namespace autoplay
