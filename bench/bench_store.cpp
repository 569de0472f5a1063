// One write and one read of the key-value store. A write against the same statement on a bare SQLite
// connection with the same settings (WAL, synchronous=NORMAL, autocommit); a read, which the store
// answers from memory, against a lookup in a std::unordered_map of the same keys (and, for scale,
// against a SELECT on the bare connection).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_main.h"
#include "engine/store.h"

namespace {

// The benchmarks walk the keys in a circle with i % KEYS: iteration 64 is back at key 0, so from
// then on a write replaces a row instead of adding one.
constexpr int KEYS = 64;

// The first call empties and recreates the directory, so nothing survives from an earlier run.
// Later calls only return the path, which lets benchmarks of one run find each other's files.
std::filesystem::path benchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "bench-store";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Built once, so the timed loops pay for an index into the vector and not for making strings.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int i = 0; i < KEYS; ++i) out.push_back("gamedata_lock_" + std::to_string(i));
        return out;
    }();
    return names;
}

// A bare connection prepared like the store's own.
struct RawStore {
    explicit RawStore(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value);",
                     nullptr, nullptr, nullptr);
        // The table has to exist before this point, because SQLite checks a statement against the
        // schema when it prepares it.
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1, &upsert,
                           nullptr);
        sqlite3_prepare_v2(db, "SELECT type, value FROM kv WHERE key = ?1", -1, &select, nullptr);
    }
    ~RawStore() {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones. Finalizing a null statement does nothing.
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
};

void BM_StoreWrite(benchmark::State& state) {
    engine::KeyValueStore store;
    store.open((benchDir() / "store.sqlite3").string());
    int i = 0;
    for (auto _ : state) {
        // The value grows with i, so within one loop a key gets a different value each time it
        // comes round.
        store.setIntegerForKey(keys()[i % KEYS], i);
        ++i;
    }
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_SqliteWrite(benchmark::State& state) {
    RawStore raw((benchDir() / "raw.sqlite3").string());
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys()[i % KEYS];
        sqlite3_bind_text(raw.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(raw.upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(raw.upsert, 3, i);
        // With no open transaction the step also commits the row, so one iteration is one whole
        // write. The reset makes the statement ready to run again.
        benchmark::DoNotOptimize(sqlite3_step(raw.upsert));
        sqlite3_reset(raw.upsert);
        ++i;
    }
}
BENCHMARK(BM_SqliteWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
    engine::KeyValueStore store;
    store.open((benchDir() / "store.sqlite3").string());
    // Filled before timing starts, so each timed lookup asks for a key that has been set.
    for (int k = 0; k < KEYS; ++k) store.setIntegerForKey(keys()[k], k);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey(keys()[i++ % KEYS]));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kNanosecond);

// Holds the same keys and values as BM_StoreRead, so the difference between the two is what the
// store adds to a hash lookup.
void BM_MapRead(benchmark::State& state) {
    std::unordered_map<std::string, int64_t> values;
    for (int k = 0; k < KEYS; ++k) values[keys()[k]] = k;
    int i = 0;
    for (auto _ : state) {
        const auto found = values.find(keys()[i++ % KEYS]);
        benchmark::DoNotOptimize(found == values.end() ? 0 : static_cast<int>(found->second));
    }
}
BENCHMARK(BM_MapRead)->Unit(benchmark::kNanosecond);

// Reads the rows BM_SqliteWrite leaves in raw.sqlite3, so it belongs after that benchmark in the
// same run. A key without a row gives no SQLITE_ROW and its column is not read.
void BM_SqliteRead(benchmark::State& state) {
    RawStore raw((benchDir() / "raw.sqlite3").string());
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys()[i++ % KEYS];
        sqlite3_bind_text(raw.select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw.select) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(raw.select, 1));
        sqlite3_reset(raw.select);
    }
}
BENCHMARK(BM_SqliteRead)->Unit(benchmark::kNanosecond);

// Each call in the chain runs only if the one before returned true, so the clean-up is registered
// last.
const bool registered = bench::pair("store/sqlite write", "BM_StoreWrite", "BM_SqliteWrite") &&
                        bench::pair("store/unordered_map read", "BM_StoreRead", "BM_MapRead") &&
                        bench::pair("store/sqlite read", "BM_StoreRead", "BM_SqliteRead") && bench::atEnd([] {
                            // With an error code, remove_all reports a failure there instead of
                            // throwing at the end of the run.
                            std::error_code ec;
                            std::filesystem::remove_all(benchDir(), ec);
                        });

}  // namespace
