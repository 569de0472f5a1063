/*
 * Turns relative resource names into full paths, reads files whole and picks the folder for saved
 * data. A lookup checks the cache of earlier hits, then tries each search path in order under the
 * resource root. Changing the root or the search paths empties that cache. One mutex guards this
 * state and the sets of names already reported. Failed reads come back as empty results and a log
 * line, not as exceptions.
 */
#include "engine/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// An empty name stays empty, since adding a slash would turn it into the filesystem root.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A non-empty environment variable wins. Otherwise the folder is found from the executable, so the
// working directory does not matter: /opt/game/bin/app gives /opt/game/resources.
std::string defaultResourceRoot() {
    if (const char* env = std::getenv("CRICKET_RESOURCE_ROOT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return (exe.parent_path() / ".." / "resources").lexically_normal().string();
}

std::string defaultWritablePath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return (fs::path(xdg) / "cricket").string();
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return (fs::path(home) / ".local" / "share" / "cricket").string();
    }
    // With neither variable holding an absolute path, data goes under the temporary directory, or
    // /tmp if that lookup fails too.
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ((ec ? fs::path("/tmp") : temp) / "cricket").string();
}

// The error_code overload keeps a missing or unreachable path from throwing; it simply counts as
// no file.
bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// True when a relative name, taken lexically, climbs above the folder it is resolved in.
bool escapesFolder(const fs::path& normal) {
    // Normalizing leaves unresolved ".." parts at the front, so the first part decides: "a/../b"
    // becomes "b" and passes, "a/../../b" becomes "../b" and does not.
    auto it = normal.begin();
    return it != normal.end() && *it == "..";
}

// Both sets last for the whole process and have no lock of their own; the callers hold mutex_
// while touching them.
std::set<std::string>& reportedNames() {
    static std::set<std::string> names;
    return names;
}

std::set<std::string>& reportedMissing() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : resourceRoot_(defaultResourceRoot()), searchPaths_{"iphonehd"} {}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_ = dir.empty() ? defaultResourceRoot() : dir;
    // Cached paths were built from the old root and would keep pointing there.
    found_.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = paths;
    found_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resolveLocked(filename);
}

// The caller must hold mutex_. It is not recursive, so calling a public locking method from here
// would deadlock. An empty result means not found.
std::string FileUtils::resolveLocked(const std::string& filename) const {
    if (filename.empty()) return std::string();
    fs::path name(filename);
    if (name.is_absolute()) return isRegularFile(name) ? filename : std::string();

    // Just hits are cached. A missing name is searched again each time, so a file created later is
    // still found.
    if (const auto known = found_.find(filename); known != found_.end()) return known->second;
    fs::path normal = name.lexically_normal();
    if (escapesFolder(normal)) {
        if (reportedNames().insert(filename).second) {
            logLine("files", "rejected a name that leaves the resource folders: " + filename);
        }
        return std::string();
    }
    fs::path root(resourceRoot_);
    // The first entry holding the file wins, so order sets priority. Relative entries hang off the
    // root; absolute ones stand alone.
    for (const std::string& entry : searchPaths_) {
        fs::path base(entry);
        if (!base.is_absolute()) base = root / base;
        fs::path candidate = (base / normal).lexically_normal();
        if (isRegularFile(candidate)) return found_.emplace(filename, candidate.string()).first->second;
    }
    return std::string();
}

// Returns true just for the first report of a name. The tag is not part of the key, so the same
// name under a second tag stays silent.
bool FileUtils::logMissingOnce(const char* tag, const std::string& filename) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!reportedMissing().insert(filename).second) return false;
    }
    logLine(tag, "file not found: " + filename);
    return true;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        logMissingOnce("files", filename);
        return std::string();
    }
    return getStringFromFullPath(path);
}

std::string FileUtils::getStringFromFullPath(const std::string& path) const {
    // One sized read: the file's bytes land in the string at once, without a stream around them.
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    bool ok = fd >= 0 && ::fstat(fd, &info) == 0;
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        // A read may return fewer bytes than asked, so the loop continues from got until the size
        // from fstat is reached.
        size_t got = 0;
        while (ok && got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) break;  // a file that shrank meanwhile gives what it still holds
            ok = n > 0;
            if (ok) got += static_cast<size_t>(n);
        }
        // Drops the zero-filled tail left when the file ended early.
        text.resize(got);
    }
    if (fd >= 0) ::close(fd);
    if (!ok) {
        logLine("files", "cannot read " + path);
        return std::string();
    }
    return text;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    // A failed read gives an empty vector, just as an empty file does.
    std::string text = getStringFromFile(filename);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string FileUtils::getWritablePath() {
    std::string dir;
    {
        // The lock covers just the choice of folder; the slower directory creation works on a
        // local copy.
        std::lock_guard<std::mutex> lock(mutex_);
        dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) logLine("files", "cannot create the data directory " + dir + ": " + ec.message());
    return withTrailingSlash(dir);
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = dir;
}

}  // namespace engine
