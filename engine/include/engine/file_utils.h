#pragma once
// Finding and reading the game's files: a resource root, search paths below it, and the player's
// writable data directory. Thread-safe (a mutex guards the settings).

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
  public:
    // The process-wide instance.
    static FileUtils& getInstance();

    // The folder that contains the resource directories (e.g. "iphonehd"). Default: the environment
    // variable CRICKET_RESOURCE_ROOT when set, else "<folder of the executable>/../resources".
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;

    // Folders searched in order by fullPathForFilename. Relative entries are taken below the resource
    // root, absolute ones as they are; "" is the root itself. Default: {"iphonehd"}.
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // The full path of the first existing regular file called filename in the search paths, or ""
    // when none exists. An absolute path to an existing file is returned as is. A relative name whose
    // ".." components would leave its search folder is rejected (logged once, ""); so is "". A relative
    // name once found is remembered until the root or the search paths change: the game's data does
    // not move while it runs, so each name costs the file system one search.
    std::string fullPathForFilename(const std::string& filename) const;

    // True when fullPathForFilename finds the file.
    bool isFileExist(const std::string& filename) const;

    // Logs "file not found: <filename>" under tag the first time this process misses that name; a
    // game that asks again each scene says it once. Returns whether it logged.
    bool logMissingOnce(const char* tag, const std::string& filename) const;

    // The whole file as text / bytes; empty when it cannot be found (logged once per name) or read.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    // The whole file at a path fullPathForFilename gave (no second search); empty when it cannot be
    // read (logged).
    std::string getStringFromFullPath(const std::string& fullPath) const;

    // The player's data directory, always ending in '/', created when missing. Default:
    // "$XDG_DATA_HOME/cricket/" or "$HOME/.local/share/cricket/" (or a temp folder with neither).
    std::string getWritablePath();
    // Overrides the data directory (the game's --data-dir); "" restores the default.
    void setWritablePath(const std::string& dir);

  private:
    FileUtils();
    std::string resolveLocked(const std::string& filename) const;

    mutable std::mutex mutex_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> full path
};

}  // namespace engine
