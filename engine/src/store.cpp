/*
 * Keeps typed values by key in an SQLite table and answers single-key reads from a copy in memory.
 * Public operations take mutex_, and the functions ending in Locked rely on it being held; most
 * operations open the store on first use. A write goes to SQLite first and then into cache_, which
 * is trusted until processWrites or SQLite's data version shows another connection's commit. A
 * damaged file is moved aside and replaced, while one that cannot be written is copied into
 * memory, or replaced by an empty memory store, for the rest of the run.
 */
#include "engine/store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/number_chars.h"
#include "engine/value.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* TAG = "store";
constexpr const char* MEMORY = ":memory:";
constexpr int BUSY_TIMEOUT_MS = 2000;
// Two first starts at once both turn a new file into WAL; SQLite answers one of them "busy" at once
// rather than wait where waiting could deadlock, so the whole open is tried again.
constexpr int OPEN_TRIES = 20;
// Twenty tries make about one second of pauses at most, on top of the time SQLite itself waits for
// locks.
constexpr auto OPEN_RETRY_DELAY = std::chrono::milliseconds(50);

bool isBusy(int code) {
    // Extended codes carry the primary code in the low byte: 517, a busy snapshot, masks to 5,
    // which is SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool exists(const std::string& path) {
    // With an error code passed in, a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    return fs::exists(path, ec);
}

// Logs a line about the store at path once per process: the store is closed and opened again when
// the data directory is chosen, and the player needs to hear it once.
void logOncePerPath(const std::string& path, const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(path).second) logLine(TAG, line);
}

// Runs SQLite's quick integrity check; false with the code to report when the file is not healthy.
bool quickCheck(sqlite3* db, int& rc) {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    // A healthy database gives the single row "ok", any other text describes damage. The text
    // belongs to the statement, so it is compared before the finalize.
    const bool healthy = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
    sqlite3_finalize(check);
    // Finding damage is no error to SQLite, which just returns a row, so a corruption code is set
    // for callers that decide by code.
    if (!healthy && rc == SQLITE_ROW) rc = SQLITE_CORRUPT;
    if (healthy) rc = SQLITE_OK;
    return healthy;
}

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent, and "." lets the access test work on the current folder.
    return parent.empty() ? "." : parent.string();
}

// Why this process could not write the store at path (its file, or the folder that must take the
// WAL files beside it), or empty when it can.
std::string whyNotWritable(const std::string& path) {
    // A file or folder that does not exist gives no reason here; the attempt to open then decides.
    if (exists(path) && access(path.c_str(), W_OK) != 0) return "the file is read-only";
    const std::string folder = folderOf(path);
    if (exists(folder) && access(folder.c_str(), W_OK | X_OK) != 0) return "its folder cannot be written";
    return {};
}

bool isCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string formatFloat(float v) {
    char buffer[32];
    auto result = engine::toChars(buffer, buffer + sizeof buffer, v);
    // The length comes from the end pointer, so no terminator is needed.
    return std::string(buffer, result.ptr);
}

// Moves a broken store (and its WAL) out of the way so that a fresh one can take its place.
bool moveAside(const std::string& path) {
    std::error_code ec;
    std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    // The stamp counts whole seconds, so a second move within the same second needs a suffix:
    // "corrupt-100" is followed by "corrupt-100-1".
    const std::string base = path + ".corrupt-" + stamp;
    std::string target = base;
    for (int n = 1; fs::exists(target, ec); ++n) target = base + '-' + std::to_string(n);
    fs::rename(path, target, ec);
    // A rename that failed because the file is already gone still counts as success, since the
    // path is free for a new store.
    if (ec && fs::exists(path)) {
        logLine(TAG, "cannot move the broken store " + path + " aside: " + ec.message());
        return false;
    }
    std::error_code ignored;
    // The WAL belongs to the old file and must not lie beside the new one under the name SQLite
    // looks for. The -shm is only an index that SQLite can rebuild, so it is deleted.
    if (fs::exists(path + "-wal", ignored)) fs::rename(path + "-wal", target + "-wal", ignored);
    fs::remove(path + "-shm", ignored);
    logLine(TAG, "the store " + path + " was unreadable; moved it to " + target + " and started a new one");
    return true;
}

// Writes committed by every store of this process: a store that sees the count move has another
// connection's writes to look for before it answers from memory.
std::atomic<uint64_t> processWrites{0};

// The value as SQLite gives it back after bindValue stored it under type: booleans as 0 or 1, anything
// that is not a number as its text, and values of type "bool" as booleans again.
Value storedForm(const char* type, Value value) {
    // This must stay in step with bindValue and fillCacheLocked, or a value would read differently
    // before and after the cache is reloaded.
    switch (value.getType()) {
        case Value::Type::BOOLEAN:
            value = Value(static_cast<int64_t>(value.asBool() ? 1 : 0));
            break;
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
            break;
        default:
            value = Value(value.asString());
    }
    if (std::strcmp(type, "bool") == 0) value = Value(value.asBool());
    return value;
}

// The value of one column as SQLite stored it.
Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(statement, column));
        case SQLITE_NULL:
            return Value();
        default: {
            // The text is fetched before its size because fetching may convert the value, and the
            // size then fits the converted form. Passing the size keeps zero bytes inside the
            // text.
            const unsigned char* text = sqlite3_column_text(statement, column);
            const int size = sqlite3_column_bytes(statement, column);
            return Value(std::string(text ? reinterpret_cast<const char*>(text) : "", size));
        }
    }
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return std::string(text ? reinterpret_cast<const char*>(text) : "",
                       sqlite3_column_bytes(statement, column));
}

void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
    switch (value.getType()) {
        case Value::Type::BOOLEAN:
            sqlite3_bind_int(statement, index, value.asBool() ? 1 : 0);
            break;
        case Value::Type::INTEGER:
            sqlite3_bind_int64(statement, index, value.asInt());
            break;
        case Value::Type::FLOAT:
            sqlite3_bind_double(statement, index, value.asDouble());
            break;
        default: {
            std::string text = value.asString();
            // SQLite must take its own copy, since text is gone at the end of this block, before
            // the statement runs.
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return instance;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

// Replaces whatever store was open. False does not mean unusable: values may still be served from
// memory for this run. The path counts as chosen from here on, so close() keeps it.
bool KeyValueStore::open(const std::string& path, StoreSync sync) {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
    path_ = path;
    sync_ = sync;
    explicitPath_ = true;
    return openLocked(path);
}

void KeyValueStore::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
    // A default path is forgotten, so the next use works it out again from the writable folder of
    // that moment; a chosen path is opened again as it was.
    if (!explicitPath_) path_.clear();
}

std::string KeyValueStore::getPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

// Statements are finalized before the connection, because sqlite3_close refuses while any remain.
// Finalizing null does nothing, so this also cleans up after an open that got only part of the
// way.
void KeyValueStore::closeLocked() {
    for (sqlite3_stmt** statement : {&selectAll_, &upsert_, &delete_, &dataVersion_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    cache_.clear();
    cacheFilled_ = false;
}

bool KeyValueStore::ensureOpenLocked() {
    if (db_) return true;
    if (path_.empty()) path_ = FileUtils::getInstance().getWritablePath() + "store.sqlite3";
    // The result is ignored on purpose: openLocked also returns false when it fell back to memory,
    // and then db_ is set and usable.
    openLocked(path_);
    return db_ != nullptr;
}

// Stops at the first statement that fails; those already prepared stay in their members for
// closeLocked to finalize.
int KeyValueStore::prepareLocked() {
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &selectAll_, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                &upsert_, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &dataVersion_, nullptr);
    // A kv table of another shape cannot be used: treat it like a damaged file.
    if (rc != SQLITE_OK && (rc & 0xff) == SQLITE_ERROR) return SQLITE_NOTADB;
    return rc;
}

int KeyValueStore::attemptLocked(const std::string& file) {
    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 1);
    // Set before the setup statements so that they too wait for another connection's lock.
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // The sync setting first: it covers the switch to WAL too.
    const std::string setup =
        std::string(sync_ == StoreSync::OFF ? "PRAGMA synchronous=OFF;" : "PRAGMA synchronous=NORMAL;") +
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value);";
    // An existing kv table is kept whatever its columns; a wrong shape only shows when
    // prepareLocked compiles the statements.
    rc = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A file this process may not write opens read-only without an error: it cannot serve as the store.
    if (sqlite3_db_readonly(db_, "main") == 1) return SQLITE_READONLY;
    if (!quickCheck(db_, rc)) return rc;
    return prepareLocked();
}

// Tries again only while the store is busy, as waiting cures no other error. On failure the
// connection is closed and reason holds SQLite's message for the caller's log line.
int KeyValueStore::attemptWritableLocked(const std::string& path, std::string& reason) {
    // A -shm left read-only by a run that could not write the store would fail every write now.
    const std::string shm = path + "-shm";
    if (exists(shm) && access(shm.c_str(), W_OK) != 0 && access(path.c_str(), W_OK) == 0) {
        std::error_code ignored;
        fs::remove(shm, ignored);
        logLine(TAG, "removed the read-only " + shm + " an earlier run left");
    }
    int rc = SQLITE_OK;
    for (int tries = 0; tries < OPEN_TRIES; ++tries) {
        rc = attemptLocked(path);
        if (rc == SQLITE_OK) return rc;
        // The message lives in the connection, so it is copied before closeLocked.
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeLocked();
        if (!isBusy(rc)) break;
        std::this_thread::sleep_for(OPEN_RETRY_DELAY);
    }
    return rc;
}

bool KeyValueStore::openReadOnlyCopyLocked(const std::string& path) {
    // The player's values are copied into memory: this run reads them and its changes last until it
    // ends, and the file is let go at once. Reading a WAL file needs its -shm; where none can be made
    // beside it and no -wal holds newer values, the file alone is the whole store.
    const bool hadShm = exists(path + "-shm"), hadWal = exists(path + "-wal");
    std::string uri = "file:";
    for (char c : fs::absolute(path).string()) {
        // These three characters have a meaning of their own in a URI and must be escaped: "a#b"
        // becomes "a%23b".
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro";
    // With immutable set, SQLite takes the file as unchanging and needs neither locks nor a -shm.
    if (!hadShm && !hadWal && access(folderOf(path).c_str(), W_OK) != 0) uri += "&immutable=1";

    bool copied = false;
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK && quickCheck(file, rc) &&
        sqlite3_open_v2(MEMORY, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", file, "main");
        // A page count of -1 copies the whole database in one step, so anything but SQLITE_DONE
        // means an incomplete copy.
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
        copied = copied && prepareLocked() == SQLITE_OK;
    }
    sqlite3_close(file);
    // A partial copy must be closed here, because the fallback in openLocked opens another
    // connection into db_.
    if (!copied) closeLocked();
    // Files this reader made beside the store would keep the store's read-only mode.
    std::error_code ignored;
    if (!hadShm) fs::remove(path + "-shm", ignored);
    // Only an empty WAL is removed; one with content may hold values another process has
    // committed.
    if (!hadWal && exists(path + "-wal") && fs::file_size(path + "-wal", ignored) == 0)
        fs::remove(path + "-wal", ignored);
    return copied;
}

// Tries in order: the file itself, a fresh file after moving a damaged one aside, a memory copy of
// the file, and an empty memory store. True means the requested store is open; persistent_ is set
// only when that is a file.
bool KeyValueStore::openLocked(const std::string& path) {
    persistent_ = false;
    if (path == MEMORY) return attemptLocked(MEMORY) == SQLITE_OK;

    std::string reason = whyNotWritable(path);
    if (reason.empty()) {
        int rc = attemptWritableLocked(path, reason);
        if (rc == SQLITE_OK) return persistent_ = true;
        if (isCorruption(rc) && moveAside(path)) {
            rc = attemptWritableLocked(path, reason);
            if (rc == SQLITE_OK) return persistent_ = true;
        }
    }
    std::error_code ec;
    // Without an existing file there is nothing to copy, so a path that cannot be created goes
    // straight to the empty memory store.
    if (fs::is_regular_file(path, ec) && openReadOnlyCopyLocked(path)) {
        logOncePerPath(path, "the store " + path + " cannot be written (" + reason +
                                 "); its values are read, but changes will not be kept after this run");
        return false;
    }
    logLine(TAG, "cannot open the store " + path + " (" + reason +
                     "); keeping values in memory for this run, changes will not be kept");
    if (attemptLocked(MEMORY) != SQLITE_OK) {
        logLine(TAG, "cannot open an in-memory store either");
        // Leaves db_ null, by which ensureOpenLocked knows that nothing can be used.
        closeLocked();
    }
    return false;
}

// True tells the caller to try its operation once more on a store opened anew. Only corruption
// leads there; other errors leave the store as it is. The old statements and everything in cache_
// are gone afterwards, so callers must bind again.
bool KeyValueStore::recoverLocked(int errorCode, const char* what) {
    logLine(TAG, std::string(what) + " failed: " + sqlite3_errstr(errorCode));
    if (!isCorruption(errorCode)) return false;
    closeLocked();
    if (path_ != MEMORY) moveAside(path_);
    openLocked(path_);
    return db_ != nullptr;
}

// SQLite changes this number when another connection commits, not for commits made through this
// one. It comes back as -1 when it cannot be read.
int64_t KeyValueStore::dataVersionLocked() {
    int64_t version = -1;
    if (sqlite3_step(dataVersion_) == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    return version;
}

int KeyValueStore::fillCacheLocked() {
    // Both marks are taken before the rows. A commit that lands in between then looks new later
    // and costs one extra reload; taken afterwards, the marks would hide it.
    cachedDataVersion_ = dataVersionLocked();
    seenProcessWrites_ = processWrites.load();
    // Rows gather in a local map, so a read that fails halfway never passes for a full cache.
    std::unordered_map<std::string, Stored> rows;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        Stored stored{columnText(selectAll_, 1), columnValue(selectAll_, 2)};
        if (stored.type == "bool") stored.value = Value(stored.value.asBool());
        rows.insert_or_assign(columnText(selectAll_, 0), std::move(stored));
    }
    // Resetting also ends the read transaction, which would otherwise stay open.
    sqlite3_reset(selectAll_);
    if (rc != SQLITE_DONE) return rc;
    cache_ = std::move(rows);
    cacheFilled_ = true;
    return SQLITE_OK;
}

void KeyValueStore::validateCacheLocked() {
    // The count is noted before the version is compared, so a write that arrives during the check
    // still triggers another one at the next read.
    seenProcessWrites_ = processWrites.load();
    if (!cacheFilled_ || dataVersionLocked() == cachedDataVersion_) return;
    cache_.clear();
    cacheFilled_ = false;
}

// The pointer leads into cache_ and holds only while mutex_ is held and the cache is unchanged.
// Null means either a missing key or a store that could not be read. The second round serves a
// read that follows a recovery.
const KeyValueStore::Stored* KeyValueStore::readLocked(const std::string& key) {
    for (int tries = 0; tries < 2; ++tries) {
        if (!ensureOpenLocked()) return nullptr;
        if (processWrites.load(std::memory_order_relaxed) != seenProcessWrites_) validateCacheLocked();
        if (!cacheFilled_) {
            const int rc = fillCacheLocked();
            if (rc != SQLITE_OK) {
                if (!recoverLocked(rc, "reading the store")) return nullptr;
                continue;
            }
        }
        const auto found = cache_.find(key);
        return found == cache_.end() ? nullptr : &found->second;
    }
    return nullptr;
}

void KeyValueStore::cacheWriteLocked(const std::string& key, const char* type, const Value& value) {
    // A write of this store alone leaves nothing to look for at the next read.
    const uint64_t before = processWrites.fetch_add(1);
    // If count and mark are both 5, both become 6 and the next read skips the check. If another
    // store had already raised the count to 6, the mark stays at 5 and the next read checks.
    if (before == seenProcessWrites_) seenProcessWrites_ = before + 1;
    // An unfilled cache is left alone; the next read loads this row with the others.
    if (cacheFilled_) cache_.insert_or_assign(key, Stored{type, storedForm(type, value)});
}

StoreWrite KeyValueStore::writeLocked(const std::string& key, const char* type, const Value& value) {
    for (int tries = 0; tries < 2; ++tries) {
        if (!ensureOpenLocked()) return StoreWrite::FAILED;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        // The type is not copied, so it must outlive the step; the setters pass string literals.
        sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
        bindValue(upsert_, 3, value);
        int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        // Drops SQLite's copies of the key and value instead of holding them until the next write.
        sqlite3_clear_bindings(upsert_);
        if (rc == SQLITE_DONE) {
            cacheWriteLocked(key, type, value);
            return keptLocked();
        }
        // The loop allows one repeat, on the store that recovery opened.
        if (!recoverLocked(rc, ("writing \"" + key + "\"").c_str())) return StoreWrite::FAILED;
    }
    return StoreWrite::FAILED;
}

template <typename T, typename Convert>
T KeyValueStore::readOr(const std::string& key, T defaultValue, Convert convert) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Stored* stored = readLocked(key);
    // The conversion runs under the lock because stored points into the cache. A value of another
    // type is converted, not refused; the default is only for a missing key or a failed read.
    return stored ? convert(*stored) : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return readOr(key, defaultValue, [](const Stored& s) { return s.value.asBool(); });
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    return readOr(key, defaultValue, [](const Stored& s) { return s.value.asInt(); });
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    return readOr(key, defaultValue, [](const Stored& s) { return s.value.asFloat(); });
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    return readOr(key, defaultValue, [](const Stored& s) { return s.value.asDouble(); });
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    return readOr(key, defaultValue, [](const Stored& s) {
        // A float reads back as the float that was written, not as its widened double.
        if (s.type == "float" && s.value.getType() == Value::Type::FLOAT)
            return formatFloat(s.value.asFloat());
        return s.value.asString();
    });
}

StoreWrite KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, "bool", Value(value));
}

StoreWrite KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, "int", Value(value));
}

StoreWrite KeyValueStore::setFloatForKey(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Widening a float to double is exact, so narrowing it again on reading gives the same float.
    return writeLocked(key, "float", Value(static_cast<double>(value)));
}

StoreWrite KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, "double", Value(value));
}

StoreWrite KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, "string", Value(value));
}

// Asking may open the store. The answer is false whenever values live only in memory, even if they
// were copied from a file.
bool KeyValueStore::isPersistent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ensureOpenLocked() && persistent_;
}

// Stores all the writes or none. No recovery or second attempt is made here: a failure is logged
// and returned.
StoreWrite KeyValueStore::commit(const Transaction& transaction) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (transaction.empty()) return StoreWrite::KEPT;
    if (!ensureOpenLocked()) return StoreWrite::FAILED;
    // Takes the write lock at once, so a wait for another writer happens here and not in the
    // middle of the writes.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string failed = "beginning a transaction";
    if (rc == SQLITE_OK) {
        for (const Transaction::Write& write : transaction.writes_) {
            sqlite3_bind_text(upsert_, 1, write.key.data(), static_cast<int>(write.key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert_, 2, write.type, -1, SQLITE_STATIC);
            bindValue(upsert_, 3, write.value);
            rc = sqlite3_step(upsert_);
            sqlite3_reset(upsert_);
            sqlite3_clear_bindings(upsert_);
            if (rc != SQLITE_DONE) {
                failed = "writing \"" + write.key + "\" in a transaction";
                break;
            }
            // A finished step returns SQLITE_DONE, but the test after the loop expects SQLITE_OK.
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                // The cache learns the values only after the commit, so readers never see a write
                // that was rolled back.
                for (const Transaction::Write& write : transaction.writes_)
                    cacheWriteLocked(write.key, write.type, write.value);
                return keptLocked();
            }
            failed = "committing a transaction";
        }
        // Also needed after a failed commit, which can leave the transaction open. Its own result
        // is dropped so that the log names the first error.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    logLine(TAG, failed + " failed: " + sqlite3_errstr(rc) + "; nothing of it was stored");
    return StoreWrite::FAILED;
}

bool KeyValueStore::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return readLocked(key) != nullptr;
}

// Reads the table directly and not through the cache, with a statement of its own. A store that
// cannot be opened or queried gives an empty list.
std::vector<KeyValueStore::Entry> KeyValueStore::entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Entry> out;
    if (!ensureOpenLocked()) return out;
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv ORDER BY key", -1, &all, nullptr) !=
        SQLITE_OK)
        return out;
    while (sqlite3_step(all) == SQLITE_ROW) {
        auto text = [all](int column) {
            const unsigned char* t = sqlite3_column_text(all, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(all, column));
        };
        Entry entry{text(0), text(1), ""};
        if (entry.type == "float" || entry.type == "double") {
            // Seventeen digits read back to the same double.
            char number[40];
            // The float 0.1 appears here as 0.10000000149011612, its widened double, unlike in
            // getStringForKey. The longest such text has 24 characters, so the buffer suffices.
            std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(all, 2));
            entry.text = number;
        } else if (entry.type == "bool") {
            entry.text = sqlite3_column_int64(all, 2) != 0 ? "true" : "false";
        } else {
            entry.text = text(2);
        }
        out.push_back(std::move(entry));
    }
    sqlite3_finalize(all);
    return out;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int tries = 0; tries < 2; ++tries) {
        if (!ensureOpenLocked()) return;
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(delete_);
        sqlite3_reset(delete_);
        sqlite3_clear_bindings(delete_);
        // Deleting a key that does not exist ends the same way and still counts as a write.
        if (rc == SQLITE_DONE) {
            const uint64_t before = processWrites.fetch_add(1);
            // The same bookkeeping as in cacheWriteLocked, so a deletion by this store alone
            // forces no check.
            if (before == seenProcessWrites_) seenProcessWrites_ = before + 1;
            cache_.erase(key);
            return;
        }
        if (!recoverLocked(rc, "deleting a value")) return;
    }
}

void KeyValueStore::checkForOutsideChanges() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With nothing cached there is nothing stale, and the next read loads the table anyway.
    if (!db_ || !cacheFilled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastOutsideCheck_ < OUTSIDE_CHECK_INTERVAL) return;
    lastOutsideCheck_ = now;
    validateCacheLocked();
}

// Skips the interval and leaves its timer untouched. A closed store is not opened for this.
void KeyValueStore::checkForOutsideChangesNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) validateCacheLocked();
}

void KeyValueStore::flush() {
    // Every setter has already committed; opening here only makes a first flush create the file.
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
}

}  // namespace engine
