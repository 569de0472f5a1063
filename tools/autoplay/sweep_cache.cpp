#include "sweep_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/log.h"
#include "match/match_rules.h"

namespace autoplay {

namespace {

// Changes whenever the file's form or what the sweep measures changes.
constexpr const char* CACHE_FORMAT = "cricket-sweep 1";
constexpr size_t READ_CHUNK = 1 << 20;

// Adds the bytes of `path` to `state`, read through `chunk` (one buffer for all the files: the game
// data is a couple of hundred files, mostly far smaller than a chunk); false when it cannot be read.
bool hashFile(XXH3_state_t* state, const std::string& path, std::vector<char>& chunk) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize n = in.gcount();
        if (n > 0) XXH3_64bits_update(state, chunk.data(), static_cast<size_t>(n));
    }
    return in.eof();
}

std::string hex(XXH64_hash_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string checkSum(const std::string& text) {
    return hex(XXH3_64bits(text.data(), text.size()));
}

nlohmann::json sweepArray(const std::vector<SweepSeries>& sweep) {
    nlohmann::json all = nlohmann::json::array();
    for (const SweepSeries& series : sweep) {
        nlohmann::json results = nlohmann::json::array();
        for (const SweepPoint& p : series.results) results.push_back({p.tMs, p.outcome, p.runs});
        all.push_back({{"row", series.row}, {"drive", series.drive}, {"results", results}});
    }
    return all;
}

// The sweep in `all`, or nothing when it is not a whole sweep: every row with both shots, each a run
// of known outcomes.
std::optional<std::vector<SweepSeries>> sweepFrom(const nlohmann::json& all) {
    static const std::set<std::string> OUTCOMES = {"miss", "wicket", "runs"};
    if (!all.is_array() || all.size() != 2 * MatchRules::DELIVERY_ROWS) return std::nullopt;
    std::vector<SweepSeries> sweep;
    std::set<std::pair<int, bool>> seen;
    for (const nlohmann::json& s : all) {
        SweepSeries series;
        series.row = s.at("row").get<int>();
        series.drive = s.at("drive").get<bool>();
        if (series.row < 0 || series.row >= MatchRules::DELIVERY_ROWS) return std::nullopt;
        if (!seen.insert({series.row, series.drive}).second) return std::nullopt;
        for (const nlohmann::json& p : s.at("results")) {
            SweepPoint point;
            point.tMs = p.at(0).get<int>();
            point.outcome = p.at(1).get<std::string>();
            point.runs = p.at(2).get<int>();
            if (OUTCOMES.count(point.outcome) == 0) return std::nullopt;
            series.results.push_back(point);
        }
        if (series.results.empty()) return std::nullopt;
        sweep.push_back(std::move(series));
    }
    return sweep;
}

// An exclusive lock on the file `path` (made when missing) for as long as it lives; none when `path` is
// empty or the file cannot be made. The system lets go of it when the process ends however it ends.
class MeasureLock {
  public:
    explicit MeasureLock(const std::string& path) {
        if (path.empty()) return;
        std::error_code failed;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~MeasureLock() {
        if (fd_ >= 0) close(fd_);  // closing lets go of the lock
    }
    MeasureLock(const MeasureLock&) = delete;
    MeasureLock& operator=(const MeasureLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace

std::string SweepCache::gameKey(const std::string& resourceRoot) {
    const std::filesystem::path data = std::filesystem::path(resourceRoot) / "iphonehd";
    std::ifstream manifest(data / "manifest.txt");
    if (!manifest) return "";
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, CACHE_FORMAT, std::char_traits<char>::length(CACHE_FORMAT));
    std::vector<char> chunk(READ_CHUNK);
    bool ok = true;
    for (std::string name; ok && std::getline(manifest, name);) {
        if (name.empty() || name[0] == '#') continue;
        XXH3_64bits_update(state, name.data(), name.size() + 1);  // with its terminator: names stay apart
        ok = hashFile(state, (data / name).string(), chunk);
    }
    // The game's code decides the sweep as much as its data does.
    ok = ok && hashFile(state, "/proc/self/exe", chunk);
    const XXH64_hash_t hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return ok ? hex(hash) : "";
}

std::string SweepCache::folder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return (std::filesystem::path(xdg) / "cricket").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (std::filesystem::path(home) / ".cache" / "cricket").string();
    return "";
}

std::optional<std::vector<SweepSeries>> SweepCache::load(const std::string& path, const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    if (!in || key.empty()) return std::nullopt;
    try {
        const nlohmann::json file = nlohmann::json::parse(in);
        if (file.at("format").get<std::string>() != CACHE_FORMAT) return std::nullopt;
        if (file.at("key").get<std::string>() != key) return std::nullopt;
        const nlohmann::json& sweep = file.at("sweep");
        if (file.at("check").get<std::string>() != checkSum(sweep.dump())) return std::nullopt;
        return sweepFrom(sweep);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

bool SweepCache::store(const std::string& path, const std::string& key,
                       const std::vector<SweepSeries>& sweep) {
    std::error_code failed;
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path(), failed);
    if (failed) return false;
    const nlohmann::json all = sweepArray(sweep);
    const nlohmann::json file = {
        {"format", CACHE_FORMAT}, {"key", key}, {"check", checkSum(all.dump())}, {"sweep", all}};
    const std::string text = file.dump() + "\n";
    std::string temp = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool written = true;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    written = close(fd) == 0 && written;
    if (written) std::filesystem::rename(temp, target, failed);
    if (!written || failed) {
        std::filesystem::remove(temp, failed);
        return false;
    }
    return true;
}

std::vector<SweepSeries> SweepCache::shared(std::string* source) {
    const std::string key = gameKey(CRICKET_RESOURCE_ROOT);
    const std::string dir = folder();
    const std::string path =
        key.empty() || dir.empty() ? "" : (std::filesystem::path(dir) / ("sweep-" + key + ".json")).string();
    auto kept = [&]() -> std::optional<std::vector<SweepSeries>> {
        std::optional<std::vector<SweepSeries>> cached;
        if (!path.empty()) cached = load(path, key);
        if (cached) {
            if (source) *source = "cache";
            engine::logInfo("autoplay", "the sweep comes from %s", path.c_str());
        }
        return cached;
    };
    if (std::optional<std::vector<SweepSeries>> cached = kept()) return *cached;
    // Runs of one game that start together measure once: the first holds this key's lock while it
    // measures and stores, the others wait for it and read its file. Without a lock each measures.
    const MeasureLock lock(path.empty() ? "" : path + ".lock");
    if (std::optional<std::vector<SweepSeries>> cached = kept()) return *cached;
    std::vector<SweepSeries> sweep;
    {
        BattingBot bot(1);
        sweep = bot.sweep();
    }
    if (source) *source = "measured";
    if (!path.empty() && !store(path, key, sweep))
        engine::log("autoplay", "cannot keep the sweep in %s", path.c_str());
    return sweep;
}

}  // namespace autoplay
