#pragma once
// The game's persistent key-value store: one SQLite file, table kv(key TEXT PRIMARY KEY, type TEXT,
// value), WAL journal and synchronous=NORMAL (or OFF, see StoreSync). Every setter commits its own
// transaction, so a write that returned survives the process being killed. Thread-safe (one mutex
// around the connection).
//
// Reads come from memory: the first read after opening loads the whole table, and every write of this
// store updates the copy after SQLite has committed it. Writes by another store object of this process
// (another connection on the same file) are seen at the next read; writes committed by another process
// are seen once the store checks the file's data version, which the director asks for between frames
// (at most every OUTSIDE_CHECK_INTERVAL) and which checkForOutsideChanges() does at once.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// What became of a write.
enum class StoreWrite {
    KEPT,               // committed to the store's file: it survives the process
    KEPT_FOR_THIS_RUN,  // the store cannot be written (read-only, no file): held until the process ends
    FAILED,             // nothing was stored (a full disk, an I/O error): every value reads as before
};

// How the store's file is synced (SQLite's synchronous setting in WAL mode).
enum class StoreSync {
    NORMAL,  // a committed write survives the process being killed; a crash of the machine may lose the
             // last writes, never the file
    OFF,     // never synced: a committed write survives the process being killed, not a crash of the
             // machine; for a store thrown away when the run ends (a replay's), which then waits on no disk
};

// True when the values written can be read back in this run (kept in the file or for this run).
inline bool isStored(StoreWrite write) {
    return write != StoreWrite::FAILED;
}

class KeyValueStore {
  public:
    // Writes gathered to be committed together by commit(): all of them are stored or none is.
    class Transaction {
      public:
        void setBoolForKey(const std::string& key, bool value) { add(key, "bool", Value(value)); }
        void setIntegerForKey(const std::string& key, int value) { add(key, "int", Value(value)); }
        void setFloatForKey(const std::string& key, float value) {
            add(key, "float", Value(static_cast<double>(value)));
        }
        void setDoubleForKey(const std::string& key, double value) { add(key, "double", Value(value)); }
        void setStringForKey(const std::string& key, const std::string& value) {
            add(key, "string", Value(value));
        }
        bool empty() const { return writes_.empty(); }

      private:
        friend class KeyValueStore;
        struct Write {
            std::string key;
            const char* type;
            Value value;
        };
        void add(const std::string& key, const char* type, Value value) {
            writes_.push_back({key, type, std::move(value)});
        }
        std::vector<Write> writes_;
    };

    // The process-wide store; opens "<FileUtils writable path>/store.sqlite3" on first use.
    static KeyValueStore& getInstance();

    // A store of its own (tests); it opens the default file on first use unless open() is called.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Closes any open file and opens path (created when missing). A file that is not a readable store
    // is moved aside to "<path>.corrupt-<time>" with one log line and created afresh. A store this
    // process cannot write (a read-only file or folder) is read into memory: its values are read,
    // changes last until the process ends (one log line says so). When nothing can be read the store
    // starts empty in memory (logged). Returns true only when changes are kept in the file. `sync`
    // holds for this path until the next open().
    bool open(const std::string& path, StoreSync sync = StoreSync::NORMAL);
    // Closes the file; the next access reopens the path given to open(), or else the default path as
    // the writable path then stands (so a --data-dir set after a first use takes effect).
    void close();
    // The path of the file in use (or to be opened next).
    std::string getPath() const;

    // Typed reads: the stored value, converted when it was stored under another type; the default
    // when the key is absent. Strings convert by content ("true"/"yes" and numbers); an unparsable
    // string reads as 0 / false. Integers outside the int range are clamped.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    // Typed writes, each committed before it returns (its own transaction). Replace any value and type.
    // The result says whether the value is kept in the file, held for this run only, or not stored
    // (FAILED: the key reads as it did before the call).
    StoreWrite setBoolForKey(const std::string& key, bool value);
    StoreWrite setIntegerForKey(const std::string& key, int value);
    StoreWrite setFloatForKey(const std::string& key, float value);
    StoreWrite setDoubleForKey(const std::string& key, double value);
    StoreWrite setStringForKey(const std::string& key, const std::string& value);

    // True when the store is a file that takes writes (opens it on first use).
    bool isPersistent();

    // Stores every write of the transaction in one SQLite transaction, in order, committed before it
    // returns: a reward and the flag that pays it once land together or not at all. FAILED (logged,
    // nothing written) when the commit fails; an empty transaction is KEPT.
    StoreWrite commit(const Transaction& transaction);

    // True when a value of any type is stored under key.
    bool hasKey(const std::string& key);
    // Removes the key (no-op when absent).
    void deleteValueForKey(const std::string& key);
    // Every stored value as text, in key order, with its type ("int", "bool", "float", "double" or
    // "string"): what a replay records the game started from.
    struct Entry {
        std::string key;
        std::string type;
        std::string text;
    };
    std::vector<Entry> entries();
    // Kept for callers: each setter has committed before it returned, so nothing is left to write.
    void flush();

    // How often checkForOutsideChangesNow() looks at the file at most.
    static constexpr std::chrono::milliseconds OUTSIDE_CHECK_INTERVAL{100};
    // Drops the copy in memory when another process has committed to the file since it was loaded, so
    // the next read sees its values. Does nothing when the store is not open or was checked less than
    // OUTSIDE_CHECK_INTERVAL ago (the director calls it every frame).
    void checkForOutsideChanges();
    // The same check, whenever it was done last.
    void checkForOutsideChangesNow();

  private:
    struct Stored {
        std::string type;
        Value value;
    };
    bool ensureOpenLocked();
    bool openLocked(const std::string& path);
    // One read-write connection on file (":memory:" too), set up and prepared; an SQLite code.
    int attemptLocked(const std::string& file);
    // attemptLocked, tried again while another process holds the new file; `reason` on failure.
    int attemptWritableLocked(const std::string& path, std::string& reason);
    // Copies a store this process cannot write into memory; false when it cannot be read.
    bool openReadOnlyCopyLocked(const std::string& path);
    int prepareLocked();
    void closeLocked();
    // The stored value of key from the copy in memory (loaded on first use); null when absent.
    const Stored* readLocked(const std::string& key);
    // Loads every row into cache_; an SQLite code (SQLITE_OK when loaded).
    int fillCacheLocked();
    // Drops cache_ when another connection has committed to the file since it was loaded.
    void validateCacheLocked();
    int64_t dataVersionLocked();
    // Takes the lock and gives convert(stored value), or defaultValue when the key is absent.
    template <typename T, typename Convert>
    T readOr(const std::string& key, T defaultValue, Convert convert);
    StoreWrite writeLocked(const std::string& key, const char* type, const Value& value);
    StoreWrite keptLocked() const { return persistent_ ? StoreWrite::KEPT : StoreWrite::KEPT_FOR_THIS_RUN; }
    // Keeps the copy in memory in step with a write SQLite has just taken.
    void cacheWriteLocked(const std::string& key, const char* type, const Value& value);
    bool recoverLocked(int errorCode, const char* what);

    mutable std::mutex mutex_;
    std::string path_;
    bool explicitPath_ = false;  // path_ came from open(), not from the writable path
    bool persistent_ = false;    // db_ is the file at path_, not memory
    StoreSync sync_ = StoreSync::NORMAL;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    // Every row of the file as SQLite gives it back, valid while cacheFilled_.
    std::unordered_map<std::string, Stored> cache_;
    bool cacheFilled_ = false;
    int64_t cachedDataVersion_ = 0;   // PRAGMA data_version when cache_ was loaded
    uint64_t seenProcessWrites_ = 0;  // writes of all stores of this process at the last check
    std::chrono::steady_clock::time_point lastOutsideCheck_{};
};

}  // namespace engine
