#include "store_faults.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace store_faults {

namespace {

constexpr const char* LAYER_NAME = "store-faults";
// SQLite's WAL write lock is the first shared-memory lock slot.
constexpr int WAL_WRITE_LOCK_SLOT = 0;

sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;

std::atomic<uint64_t> begun{0};
std::atomic<uint64_t> journal{0};
std::atomic<uint64_t> failAt{0};            // 0: off; else the count of writesBegun that fails
std::atomic<bool> failOnwards{false};       // every write from failAt on
std::atomic<bool> failingNow{false};        // the running write transaction is the failing one
std::atomic<uint64_t> killAfterCommit{0};   // kill harness: after this many write transactions end
std::atomic<uint64_t> killAfterJournal{0};  // kill harness: after this many journal writes
std::atomic<uint64_t> ended{0};
// Kill harness: called with the main file's path after each write transaction ends.
void (*afterWrite)(const char* path, uint64_t number) = nullptr;

struct File {
    sqlite3_file base;  // pMethods = our methods
    bool journalFile;
    const char* name;  // the main database file's path (SQLite keeps it while the file is open), or null
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* asFile(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

void killNow() {
    std::raise(SIGKILL);
}

int xClose(sqlite3_file* f) {
    sqlite3_file* inner = asFile(f)->inner();
    const int rc = inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xRead(inner, buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    File* file = asFile(f);
    if (file->journalFile && failingNow) return SQLITE_FULL;
    sqlite3_file* inner = file->inner();
    const int rc = inner->pMethods->xWrite(inner, buffer, amount, offset);
    if (file->journalFile) {
        const uint64_t n = ++journal;
        if (killAfterJournal && n == killAfterJournal) killNow();
    }
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xTruncate(inner, size);
}
int xSync(sqlite3_file* f, int flags) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xSync(inner, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xFileSize(inner, size);
}
int xLock(sqlite3_file* f, int lock) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xLock(inner, lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xUnlock(inner, lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xCheckReservedLock(inner, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xFileControl(inner, op, arg);
}
int xSectorSize(sqlite3_file* f) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xSectorSize(inner);
}
int xDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xDeviceCharacteristics(inner);
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xShmMap(inner, region, size, extend, out);
}
// The WAL write lock brackets every write transaction: taking it begins one, letting go ends it.
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* inner = asFile(f)->inner();
    const bool writeLock = offset == WAL_WRITE_LOCK_SLOT && n == 1 && (flags & SQLITE_SHM_EXCLUSIVE);
    const int rc = inner->pMethods->xShmLock(inner, offset, n, flags);
    if (!writeLock || rc != SQLITE_OK) return rc;
    if (flags & SQLITE_SHM_LOCK) {
        const uint64_t number = ++begun;
        const uint64_t target = failAt;
        failingNow = target != 0 && (number == target || (failOnwards && number > target));
    } else {
        failingNow = false;
        const uint64_t n2 = ++ended;
        if (afterWrite && asFile(f)->name) afterWrite(asFile(f)->name, n2);
        if (killAfterCommit && n2 == killAfterCommit) killNow();
    }
    return rc;
}
void xShmBarrier(sqlite3_file* f) {
    sqlite3_file* inner = asFile(f)->inner();
    inner->pMethods->xShmBarrier(inner);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xShmUnmap(inner, deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xFetch(inner, offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    sqlite3_file* inner = asFile(f)->inner();
    return inner->pMethods->xUnfetch(inner, offset, page);
}

const sqlite3_io_methods METHODS = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = asFile(f);
    sqlite3_file* inner = file->inner();
    std::memset(inner, 0, static_cast<size_t>(real->szOsFile));
    file->base.pMethods = nullptr;
    file->journalFile = (flags & SQLITE_OPEN_WAL) != 0;
    file->name = (flags & SQLITE_OPEN_MAIN_DB) != 0 ? name : nullptr;
    const int rc = real->xOpen(real, name, inner, flags, outFlags);
    // SQLite calls xClose only on files whose pMethods is set; an inner file that failed to open
    // leaves ours unset too.
    if (inner->pMethods) file->base.pMethods = &METHODS;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void xDlError(sqlite3_vfs*, int size, char* out) {
    real->xDlError(real, size, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return real->xDlSym(real, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) {
    real->xDlClose(real, handle);
}
int xRandomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int xSleep(sqlite3_vfs*, int micros) {
    return real->xSleep(real, micros);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int xGetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError(real, size, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        real = sqlite3_vfs_find(nullptr);
        layer = *real;
        layer.iVersion = 2;
        layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        layer.zName = LAYER_NAME;
        layer.pNext = nullptr;
        layer.pAppData = nullptr;
        layer.xOpen = xOpen;
        layer.xDelete = xDelete;
        layer.xAccess = xAccess;
        layer.xFullPathname = xFullPathname;
        layer.xDlOpen = xDlOpen;
        layer.xDlError = xDlError;
        layer.xDlSym = xDlSym;
        layer.xDlClose = xDlClose;
        layer.xRandomness = xRandomness;
        layer.xSleep = xSleep;
        layer.xCurrentTime = xCurrentTime;
        layer.xGetLastError = xGetLastError;
        layer.xCurrentTimeInt64 = xCurrentTimeInt64;
        sqlite3_vfs_register(&layer, 1);
    });
}

uint64_t writesBegun() {
    return begun;
}
uint64_t journalWrites() {
    return journal;
}
void resetCounts() {
    begun = 0;
    journal = 0;
    ended = 0;
    failAt = 0;
    failOnwards = false;
    failingNow = false;
}

void failWrite(uint64_t k) {
    failOnwards = false;
    failAt = k == 0 ? 0 : begun + k;
}

void failWritesFrom(uint64_t k) {
    failOnwards = k != 0;
    failAt = k == 0 ? 0 : begun + k;
}

#ifdef STORE_FAULTS_PRELOAD
// Loaded into a game (LD_PRELOAD) by the kill harness:
//   CRICKET_STORE_KILL=commit:K   SIGKILL right after the K-th write transaction of the run ends;
//   CRICKET_STORE_KILL=journal:K  SIGKILL right after the K-th write to the store's journal;
//   CRICKET_STORE_EVENTS=FILE     at a normal exit, "commits N journal M" into FILE;
//   CRICKET_STORE_TRACE=DIR       after the K-th write transaction, the store's file and journal as
//                                 DIR/K.db and DIR/K.db-wal, and "K J" (J: journal writes so far) on a
//                                 line of DIR/trace.txt: every state the store went through.
namespace {

// Plain arrays: set by the loader's constructor below, which may run before this file's C++ objects
// are constructed (a std::string here would be emptied again).
char eventsPath[4096];
char traceDir[4096];

void copyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return;
    if (FILE* out = std::fopen(to.c_str(), "wb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}

void traceWrite(const char* path, uint64_t number) {
    const std::string base = std::string(traceDir) + "/" + std::to_string(number) + ".db";
    copyFile(path, base);
    copyFile(std::string(path) + "-wal", base + "-wal");
    if (FILE* out = std::fopen((std::string(traceDir) + "/trace.txt").c_str(), "a")) {
        std::fprintf(out, "%llu %llu\n", static_cast<unsigned long long>(number),
                     static_cast<unsigned long long>(journal.load()));
        std::fclose(out);
    }
}

void writeEvents() {
    if (!eventsPath[0]) return;
    if (FILE* out = std::fopen(eventsPath, "w")) {
        std::fprintf(out, "commits %llu journal %llu\n", static_cast<unsigned long long>(ended.load()),
                     static_cast<unsigned long long>(journal.load()));
        std::fclose(out);
    }
}

__attribute__((constructor)) void preload() {
    install();
    if (const char* kill = std::getenv("CRICKET_STORE_KILL")) {
        const std::string when = kill;
        const size_t colon = when.find(':');
        const uint64_t k =
            colon == std::string::npos ? 0 : std::strtoull(when.c_str() + colon + 1, nullptr, 10);
        if (when.compare(0, colon, "commit") == 0) killAfterCommit = k;
        if (when.compare(0, colon, "journal") == 0) killAfterJournal = k;
    }
    if (const char* trace = std::getenv("CRICKET_STORE_TRACE")) {
        std::snprintf(traceDir, sizeof traceDir, "%s", trace);
        afterWrite = traceWrite;
    }
    if (const char* events = std::getenv("CRICKET_STORE_EVENTS")) {
        std::snprintf(eventsPath, sizeof eventsPath, "%s", events);
        std::atexit(writeEvents);
    }
}

}  // namespace
#endif

}  // namespace store_faults
