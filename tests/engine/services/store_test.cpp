/*
 * Tests a key-value store that keeps typed values in an SQLite file and answers reads from a copy
 * in memory. Most tests give the store a file in a fresh temporary directory, write through the
 * setters or a transaction, and then read back through the same store, a second store or a plain
 * SQLite connection, so that memory and file are checked separately. Child processes stand in for
 * other programs, for a sudden kill and for a user without write permission. The shared store
 * instance and the shared writable path outlive a test, so tests that touch them put them back.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill() is POSIX, <csignal> lacks it
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "temp_dir.h"

using engine::KeyValueStore;

namespace {

// Runs one SQL query on a store file with a connection of its own; returns the first column of each row.
std::vector<std::string> queryFile(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Opening read-only makes sure that looking at the file neither creates nor changes it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed all
        // the same.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // A query that cannot be prepared leaves the rows empty, so the caller's comparison fails and
    // no separate error is needed.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // SQL NULL comes back as a null pointer, from which a std::string must not be built.
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
    }
    // The statement goes before its connection, because sqlite3_close refuses while a statement is
    // open. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Looks at the names directly inside dir, not at the folders above or below it.
std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& dir,
                                                   const std::string& part) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

}  // namespace

TEST(KeyValueStore, AbsentKeysGiveTheDefaultsAndWrittenValuesReadBack) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("store.sqlite3")));

    EXPECT_FALSE(store.getBoolForKey("bSoundOn"));
    EXPECT_TRUE(store.getBoolForKey("bSoundOn", true));
    EXPECT_EQ(store.getIntegerForKey("points"), 0);
    EXPECT_EQ(store.getIntegerForKey("bee7_bubble_index", 1), 1);
    EXPECT_EQ(store.getStringForKey("installed"), "");
    EXPECT_EQ(store.getStringForKey("installed", "none"), "none");
    // The reads above, with and without a default, must not have stored anything.
    EXPECT_FALSE(store.hasKey("points"));

    store.setBoolForKey("bSoundOn", false);
    store.setIntegerForKey("points", -250);
    store.setFloatForKey("ratio", 0.1f);
    store.setDoubleForKey("precise", 0.1);
    store.setStringForKey("GDS_START_NEW_TIMERV19", "1766484000");
    store.flush();

    // A stored false is a value: the default does not apply.
    EXPECT_FALSE(store.getBoolForKey("bSoundOn", true));
    EXPECT_TRUE(store.hasKey("bSoundOn"));
    EXPECT_EQ(store.getIntegerForKey("points", 7), -250);
    EXPECT_EQ(store.getFloatForKey("ratio"), 0.1f);
    // The float is kept as the short text that still reads back to the same float. Widened to
    // double first, 0.1f would show up as 0.10000000149011612.
    EXPECT_EQ(store.getStringForKey("ratio"), "0.1");
    EXPECT_EQ(store.getDoubleForKey("precise"), 0.1);
    EXPECT_EQ(store.getStringForKey("GDS_START_NEW_TIMERV19"), "1766484000");

    store.setIntegerForKey("points", 12);  // overwrite
    EXPECT_EQ(store.getIntegerForKey("points"), 12);
    store.deleteValueForKey("points");
    EXPECT_FALSE(store.hasKey("points"));
    // After a delete the default applies again, just as for a key that was never written.
    EXPECT_EQ(store.getIntegerForKey("points", 3), 3);
    store.deleteValueForKey("never-written");  // harmless
}

TEST(KeyValueStore, ValuesConvertBetweenTypes) {
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> write;
        bool asBool;
        int asInt;
        std::string asString;
        float asFloat;
    };
    // The rules these rows pin down: a number is true unless it is zero, the words true and false
    // count as 1 and 0, and blanks around a number are ignored. Fractions are cut off, so "3.75"
    // reads as 3, and integers out of range stop at the nearest limit, so "99999999999" reads as
    // INT_MAX. Text that is no number reads as 0 and false, not as the default, because the key
    // does exist.
    const Case cases[] = {
        {"bool true", [](auto& s) { s.setBoolForKey("k", true); }, true, 1, "true", 1.0f},
        {"bool false", [](auto& s) { s.setBoolForKey("k", false); }, false, 0, "false", 0.0f},
        {"int 42", [](auto& s) { s.setIntegerForKey("k", 42); }, true, 42, "42", 42.0f},
        {"int 0", [](auto& s) { s.setIntegerForKey("k", 0); }, false, 0, "0", 0.0f},
        {"int -7", [](auto& s) { s.setIntegerForKey("k", -7); }, true, -7, "-7", -7.0f},
        {"int max", [](auto& s) { s.setIntegerForKey("k", INT_MAX); }, true, INT_MAX, "2147483647",
         2147483647.0f},
        {"float 2.5", [](auto& s) { s.setFloatForKey("k", 2.5f); }, true, 2, "2.5", 2.5f},
        {"string true", [](auto& s) { s.setStringForKey("k", "true"); }, true, 1, "true", 1.0f},
        {"string false", [](auto& s) { s.setStringForKey("k", "false"); }, false, 0, "false", 0.0f},
        {"string 1", [](auto& s) { s.setStringForKey("k", "1"); }, true, 1, "1", 1.0f},
        {"string 0", [](auto& s) { s.setStringForKey("k", "0"); }, false, 0, "0", 0.0f},
        {"string 123", [](auto& s) { s.setStringForKey("k", "123"); }, true, 123, "123", 123.0f},
        {"string padded", [](auto& s) { s.setStringForKey("k", " 17 "); }, true, 17, " 17 ", 17.0f},
        {"string 3.75", [](auto& s) { s.setStringForKey("k", "3.75"); }, true, 3, "3.75", 3.75f},
        {"string unparsable", [](auto& s) { s.setStringForKey("k", "abc"); }, false, 0, "abc", 0.0f},
        {"string empty", [](auto& s) { s.setStringForKey("k", ""); }, false, 0, "", 0.0f},
        {"string too big", [](auto& s) { s.setStringForKey("k", "99999999999"); }, true, INT_MAX,
         "99999999999", 1e11f},
        {"string too small", [](auto& s) { s.setStringForKey("k", "-99999999999"); }, true, INT_MIN,
         "-99999999999", -1e11f},
    };
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("store.sqlite3")));
    ASSERT_FALSE(store.hasKey("k"));  // the copy in memory is loaded: each write below updates it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(store);
        // The writer answers from memory, a fresh store from the file: both must read alike.
        KeyValueStore fresh;
        ASSERT_TRUE(fresh.open(dir.file("store.sqlite3")));
        for (KeyValueStore* reader : {&store, &fresh}) {
            // The defaults passed here differ from the expected results, so a reader that missed
            // the key and fell back to its default would fail.
            EXPECT_EQ(reader->getBoolForKey("k", !c.asBool), c.asBool);
            EXPECT_EQ(reader->getIntegerForKey("k", 999), c.asInt);
            EXPECT_EQ(reader->getStringForKey("k", "default"), c.asString);
            EXPECT_FLOAT_EQ(reader->getFloatForKey("k", 999.0f), c.asFloat);
        }
    }
}

TEST(KeyValueStore, KeysAndValuesAreDataNotSql) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("store.sqlite3")));
    store.setIntegerForKey("CurrentCurrencyAmountV19", 500);

    // Pasted into a statement, this key would end the string after x and drop the table.
    const std::string hostileKey = "x'); DROP TABLE kv; --";
    using namespace std::string_literals;  // keeps the embedded NUL, and the length follows the text
    const std::string hostileValue = "it's \"quoted\"; DELETE FROM kv;\0 after nul"s;
    store.setStringForKey(hostileKey, hostileValue);
    store.setStringForKey("", "empty key");

    EXPECT_EQ(store.getStringForKey(hostileKey), hostileValue);
    EXPECT_EQ(store.getStringForKey(""), "empty key");
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 500);
    // If the quote had ended the key early, a row named x would now exist.
    EXPECT_FALSE(store.hasKey("x"));
}

// The same file whether it is synced (the player's store) or not (a replay's, thrown away at the end).
TEST(KeyValueStore, FileIsAWalSqliteDatabaseWithTypedRowsThatSurviveReopening) {
    TempDir dir;
    for (const engine::StoreSync sync : {engine::StoreSync::NORMAL, engine::StoreSync::OFF}) {
        SCOPED_TRACE(sync == engine::StoreSync::OFF ? "never synced" : "synced");
        const std::string path =
            dir.file(sync == engine::StoreSync::OFF ? "scratch.sqlite3" : "store.sqlite3");
        {
            KeyValueStore store;
            ASSERT_TRUE(store.open(path, sync));
            store.setBoolForKey("tutorial", true);
            store.setIntegerForKey("GDS_TR_LIVES2V19", 80);
            store.setStringForKey("installed", "yes");
            // The queries run while the store is still open, so they show that a returned write is
            // already visible to other connections.
            EXPECT_EQ(queryFile(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
            // Capital letters sort before small ones here, which puts the GDS key first. A bool is
            // stored as 1 with its type beside it.
            EXPECT_EQ(queryFile(path, "SELECT key || '=' || type || ':' || value FROM kv ORDER BY key"),
                      (std::vector<std::string>{"GDS_TR_LIVES2V19=int:80", "installed=string:yes",
                                                "tutorial=bool:1"}));
        }
        KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(path, sync));
        EXPECT_TRUE(reopened.getBoolForKey("tutorial"));
        EXPECT_EQ(reopened.getIntegerForKey("GDS_TR_LIVES2V19"), 80);
        EXPECT_EQ(reopened.getStringForKey("installed"), "yes");

        // close() then use: the same file is opened again.
        reopened.close();
        EXPECT_EQ(reopened.getIntegerForKey("GDS_TR_LIVES2V19"), 80);
        EXPECT_EQ(reopened.getPath(), path);
    }
}

TEST(KeyValueStore, TransactionStoresAllOfItsWritesOrNone) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    store.setIntegerForKey("CurrentCurrencyAmountV19", 20);

    // A transaction only gathers writes; the store is not touched until commit.
    KeyValueStore::Transaction bonus;
    bonus.setIntegerForKey("CurrentCurrencyAmountV19", 520);
    bonus.setBoolForKey("firsttime", true);
    bonus.setStringForKey("note", "paid");
    EXPECT_EQ(store.commit(bonus), engine::StoreWrite::KEPT);
    EXPECT_EQ(queryFile(path, "SELECT key || '=' || type || ':' || value FROM kv ORDER BY key"),
              (std::vector<std::string>{"CurrentCurrencyAmountV19=int:520", "firsttime=bool:1",
                                        "note=string:paid"}));
    // A transaction without writes counts as kept.
    EXPECT_EQ(store.commit(KeyValueStore::Transaction()), engine::StoreWrite::KEPT);

    // A write that fails half-way (a trigger refuses it, as a full disk would) leaves the earlier writes
    // of the same transaction unstored too, and the store usable.
    sqlite3* db = nullptr;
    // The trigger is added through a separate connection and refuses just the key 'refused', so
    // the other writes of the test go on working.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'refused' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    KeyValueStore::Transaction broken;
    // The order matters: the coins are written first and succeed, then the refused key fails, so
    // the 1020 has to be undone.
    broken.setIntegerForKey("CurrentCurrencyAmountV19", 1020);
    broken.setBoolForKey("refused", true);
    {
        engine::LogCapture capture;
        EXPECT_EQ(store.commit(broken), engine::StoreWrite::FAILED);
        EXPECT_EQ(capture.count("nothing of it was stored"), 1u);
    }
    // These reads would also catch values of the failed transaction left in the copy in memory.
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 520);
    EXPECT_FALSE(store.hasKey("refused"));
    // A later write must go through, which it could not if the failed transaction were still open.
    store.setIntegerForKey("CurrentCurrencyAmountV19", 7);
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 7);
    // A plain setter refused the same way says so and leaves the old value.
    EXPECT_EQ(store.setBoolForKey("refused", true), engine::StoreWrite::FAILED);
    EXPECT_FALSE(store.hasKey("refused"));
}

TEST(KeyValueStore, WritesThroughAnotherConnectionAreSeenAtTheNextRead) {
    TempDir dir;
    KeyValueStore game, javaSide;
    ASSERT_TRUE(game.open(dir.file("store.sqlite3")));
    ASSERT_TRUE(javaSide.open(dir.file("store.sqlite3")));
    // This first read fills the game's copy in memory, so the later reads prove that the copy
    // gives way to the other store's write. Both stores live in one process, and no explicit check
    // of the file is needed.
    EXPECT_FALSE(game.getBoolForKey("isBee7WallVisible"));
    javaSide.setBoolForKey("isBee7WallVisible", true);
    javaSide.setIntegerForKey("CurrentCurrencyAmountV19", 1200);
    EXPECT_TRUE(game.getBoolForKey("isBee7WallVisible"));
    EXPECT_EQ(game.getIntegerForKey("CurrentCurrencyAmountV19"), 1200);
    javaSide.deleteValueForKey("isBee7WallVisible");
    EXPECT_FALSE(game.hasKey("isBee7WallVisible"));
}

// Another process's writes are not hidden by the values in memory: the game's store takes them at its
// next check of the file, which the director makes between frames.
TEST(KeyValueStore, WritesOfAnotherProcessAreSeenAfterTheFileIsChecked) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    // Writes the coins from a child process and tells whether that worked. The child opens a store
    // of its own, because an SQLite connection must not be used across a fork. It leaves through
    // _exit, so the test framework's exit handlers inherited from the parent do not run a second
    // time.
    const auto writeInChild = [&path](int coins) {
        const pid_t child = fork();
        if (child == 0) {
            KeyValueStore other;
            _exit(other.open(path) && other.setIntegerForKey("CurrentCurrencyAmountV19", coins) ==
                                          engine::StoreWrite::KEPT
                      ? 0
                      : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_EQ(store.setIntegerForKey("CurrentCurrencyAmountV19", 100), engine::StoreWrite::KEPT);
    // With 100 held in memory, the 250 read later can only come from the check of the file.
    ASSERT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 100);
    ASSERT_TRUE(writeInChild(250));
    store.checkForOutsideChangesNow();
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 100 + 150);
    // Nothing changed since: the values in memory stay as they are and still read the same.
    store.checkForOutsideChangesNow();
    EXPECT_EQ(store.getIntegerForKey("CurrentCurrencyAmountV19"), 250);

    // The director looks after the shared instance, so this part uses that one and not a local
    // store.
    KeyValueStore& game = KeyValueStore::getInstance();
    ASSERT_TRUE(game.open(path));
    ASSERT_EQ(game.getIntegerForKey("CurrentCurrencyAmountV19"), 250);
    ASSERT_TRUE(writeInChild(900));
    // The check is due only after this interval has passed, so a frame stepped sooner could leave
    // the old value in place.
    std::this_thread::sleep_for(KeyValueStore::OUTSIDE_CHECK_INTERVAL);
    engine::Director::getInstance()->stepFrame();
    EXPECT_EQ(game.getIntegerForKey("CurrentCurrencyAmountV19"), 900);
    // The shared instance outlives this test and must not keep the temporary file open.
    game.close();
}

TEST(KeyValueStore, OpensStoreFileInTheWritablePathOnFirstUse) {
    TempDir dir;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(dir.file("player/data"));
    {
        KeyValueStore store;
        // There is no call to open here: the first write opens the file by itself.
        store.setIntegerForKey("points", 9);
        EXPECT_EQ(store.getPath(), dir.file("player/data/store.sqlite3"));
    }
    EXPECT_EQ(queryFile(dir.file("player/data/store.sqlite3"), "SELECT value FROM kv WHERE key = 'points'"),
              std::vector<std::string>{"9"});

    // A data directory chosen after a first use applies once the store is closed.
    KeyValueStore store;
    store.setIntegerForKey("points", 1);
    // The store is still open on the old path, and the new folder takes effect only through the
    // close that follows.
    files.setWritablePath(dir.file("moved"));
    store.close();
    store.setIntegerForKey("points", 2);
    EXPECT_EQ(store.getPath(), dir.file("moved/store.sqlite3"));
    // The writable path belongs to the shared FileUtils instance, so it is taken back for later
    // tests.
    files.setWritablePath("");
}

TEST(KeyValueStore, UnreadableFileIsMovedAsideAndRecreatedWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        bool brokenFile;
    };
    // The first three cases must be moved aside: plain text, a database with a ruined start, and a
    // valid database whose kv table has other columns. The empty file is no damage, since SQLite
    // takes a file of zero length for a new database, so no log line and no moved file are
    // expected.
    const Case cases[] = {
        {"text file", [](const std::string& p) { std::ofstream(p) << std::string(8192, 'x'); }, true},
        {"header destroyed",
         [](const std::string& p) {
             KeyValueStore s;
             s.open(p);
             // 200 values of 100 characters make about 20000 bytes, so real data stands behind the
             // header that is ruined next.
             for (int i = 0; i < 200; ++i)
                 s.setStringForKey("key" + std::to_string(i), std::string(100, 'v'));
             s.close();
             // Opening for both reading and writing keeps the rest of the file; output alone would
             // empty it. The 32 bytes overwrite SQLite's 16-byte signature and the header fields
             // after it.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("garbage garbage garbage garbage!", 32);
         },
         true},
        {"foreign kv table",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv(a, b)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"empty file", [](const std::string& p) { std::ofstream{p}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("store.sqlite3");
        c.make(path);
        // Capturing starts after the damaged file is made, so lines logged while preparing it are
        // not counted.
        engine::LogCapture capture;
        {
            KeyValueStore store;
            EXPECT_TRUE(store.open(path));
            store.setIntegerForKey("points", 42);
            EXPECT_EQ(store.getIntegerForKey("points"), 42);
        }
        EXPECT_EQ(capture.count("[store]"), c.brokenFile ? 1u : 0u);
        EXPECT_EQ(filesContaining(dir.path(), ".corrupt-").size(), c.brokenFile ? 1u : 0u);
        // A second store has to find the value in the new file, which shows that the first one was
        // not merely working in memory.
        KeyValueStore again;
        again.open(path);
        EXPECT_EQ(again.getIntegerForKey("points"), 42);
    }
}

TEST(KeyValueStore, UnopenableLocationFallsBackToMemory) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("a-folder"));
    engine::LogCapture capture;
    KeyValueStore store;
    EXPECT_FALSE(store.open(dir.file("a-folder")));  // a directory cannot be a database
    EXPECT_EQ(capture.count("in memory"), 1u);
    // A failed open still leaves a usable store, whose values last as long as the object.
    store.setStringForKey("k", "still works");
    EXPECT_EQ(store.getStringForKey("k"), "still works");
    // The folder must stay where it is and not be moved aside like a damaged file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a-folder")));
}

TEST(KeyValueStore, WritesFromAnotherThreadAreSafe) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("store.sqlite3")));
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) store.setIntegerForKey("java" + std::to_string(i), i);
    });
    for (int i = 0; i < 200; ++i) {
        store.setIntegerForKey("main" + std::to_string(i), i);
        // The other thread may or may not have written this key yet, so the result is not checked.
        // The read is there to run against the writes.
        store.getIntegerForKey("java" + std::to_string(i));
    }
    // All writes have returned once the thread is joined, so the checks below can demand exact
    // values.
    writer.join();
    for (int i = 0; i < 200; ++i) {
        // The default of -1 tells a missing key from the stored 0 of the first round.
        ASSERT_EQ(store.getIntegerForKey("java" + std::to_string(i), -1), i);
        ASSERT_EQ(store.getIntegerForKey("main" + std::to_string(i), -1), i);
    }
}

// A process killed in the middle of a series of writes loses none that had returned.
TEST(KeyValueStore, EveryReturnedWriteSurvivesSigkill) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    // The child sends a number through this pipe after the write of that number has returned, so
    // what arrives is a list of writes that must survive.
    int report[2];
    ASSERT_EQ(pipe(report), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        KeyValueStore store;
        store.open(path);
        // Far more rounds than can finish before the kill, so the child does not reach its normal
        // end.
        for (int32_t i = 0; i < 10000000; ++i) {
            // The number alone decides the type: 0 is an integer, 1 a string, 2 a bool, 3 an
            // integer again. The check after the kill repeats the same rule and has to stay in
            // step with it.
            switch (i % 3) {
                case 0:
                    store.setIntegerForKey("n" + std::to_string(i), i);
                    break;
                case 1:
                    store.setStringForKey("n" + std::to_string(i), "s" + std::to_string(i));
                    break;
                default:
                    store.setBoolForKey("n" + std::to_string(i), true);
                    break;
            }
            // A write this small goes into a pipe whole or not at all, so the parent never sees
            // half a number.
            if (write(report[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    // The parent's copy of the writing end has to be closed, or the last read loop would wait
    // forever after the child is dead.
    close(report[1]);

    // Let a few hundred writes return, then kill the writer while it is still going.
    std::set<int32_t> reported;
    int32_t value = 0;
    while (reported.size() < 300 && read(report[0], &value, sizeof value) == sizeof value)
        reported.insert(value);
    // SIGKILL cannot be caught, so no destructor runs and nothing is flushed on the way out.
    // Reports already in the pipe outlive the child and are read afterwards.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(report[0], &value, sizeof value) == sizeof value) reported.insert(value);
    close(report[0]);
    // Had the child exited by itself, the kill would have tested nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported.size(), 300u);

    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    for (int32_t i : reported) {
        const std::string key = "n" + std::to_string(i);
        // A write may also have finished without being reported, so the test asks only for the
        // reported ones.
        ASSERT_TRUE(store.hasKey(key)) << key;
        switch (i % 3) {
            case 0:
                ASSERT_EQ(store.getIntegerForKey(key), i);
                break;
            case 1:
                ASSERT_EQ(store.getStringForKey(key), "s" + std::to_string(i));
                break;
            default:
                ASSERT_TRUE(store.getBoolForKey(key));
                break;
        }
    }
    // Reports are sent in order, so the writes reported form an unbroken run from 0.
    EXPECT_EQ(*reported.rbegin() + 1, static_cast<int32_t>(reported.size()));
}

namespace {

// Runs `body` in a child process that cannot write what its file modes forbid (as root the child
// becomes "nobody", whom the modes bind); returns what the body returned.
std::string runUnprivileged(const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The group is given up before the user, because a process that is no longer root may not
        // change its group. A process that was not root to begin with skips both calls.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string text = body();
        if (write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
        _exit(0);
    }
    // Without this the loop below would never see the end of the pipe.
    close(out[1]);
    std::string text;
    char buffer[512];
    // The output is read before the child is waited for. The other way round, a text larger than
    // the pipe's buffer would leave both processes waiting for each other.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The prefix makes a failed child show up in the caller's text comparison together with
    // whatever it managed to send.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed: " + text;
}

// Opens the store at path and tells what a player would see: the coins, whether a change is kept,
// the value read after it, and the store's log lines.
std::string visitStore(const std::string& path) {
    engine::LogCapture capture;
    KeyValueStore store;
    const bool opened = store.open(path);
    // The coins are read before the change, so the text starts with what the file held on arrival,
    // as in "coins 500, opened, kept, then 7".
    std::string text = "coins " + std::to_string(store.getIntegerForKey("coins"));
    const engine::StoreWrite kept = store.setIntegerForKey("coins", 7);
    text += opened ? ", opened" : ", not opened";
    text += kept == engine::StoreWrite::KEPT                ? ", kept"
            : kept == engine::StoreWrite::KEPT_FOR_THIS_RUN ? ", kept for this run"
                                                            : ", failed";
    text += ", then " + std::to_string(store.getIntegerForKey("coins"));
    // Closing comes before the log lines are gathered, so lines logged while closing are included.
    store.close();
    // A line break goes before each log line, so the number of line breaks in the result is the
    // number of log lines, which the test of a read-only store counts.
    for (const std::string& line : capture.lines()) text += "\n" + line;
    return text;
}

// The function returns nothing because the ASSERT macros need a void function. A failed one leaves
// this helper but does not stop the test that called it.
void writeCoins(const std::string& path, int coins) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_EQ(store.setIntegerForKey("coins", coins), engine::StoreWrite::KEPT);
}

}  // namespace

TEST(KeyValueStore, AStoreThatCannotBeWrittenIsReadAndSaysChangesAreNotKept) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string path = dir.file("store.sqlite3");
    writeCoins(path, 500);
    struct Case {
        const char* what;
        fs::perms folder;
        fs::perms file;
    };
    // A read-only folder matters even if the file itself may be written, because SQLite in WAL
    // mode needs to create its -wal and -shm files beside it.
    const Case cases[] = {
        {"read-only file", fs::perms::all, fs::perms(0444)},
        {"read-only folder", fs::perms(0555), fs::perms(0666)},
        {"both read-only", fs::perms(0555), fs::perms(0444)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(path, c.file);
        fs::permissions(dir.path(), c.folder);
        const std::string seen = runUnprivileged([&] { return visitStore(path); });
        // The folder is opened up again at once, so the next case and the later steps start from a
        // writable one.
        fs::permissions(dir.path(), fs::perms::all);
        // Each case must find 500 again, which also proves that the 7 set in the case before never
        // reached the file.
        EXPECT_EQ(seen.substr(0, seen.find('\n')), "coins 500, not opened, kept for this run, then 7")
            << seen;
        EXPECT_NE(seen.find("cannot be written"), std::string::npos) << seen;
        EXPECT_NE(seen.find("changes will not be kept"), std::string::npos) << seen;
        // One line break means one log line, so the store reports the trouble once and not at both
        // the open and the write.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 1) << seen;
        // Nothing is left beside the store that would stop a later run from writing it.
        EXPECT_FALSE(fs::exists(path + "-shm"));
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }

    // Made writable again, the store takes changes at once.
    fs::permissions(path, fs::perms(0666));
    // The whole text is compared here, so a single log line would fail it. The second visit then
    // finds the 7 that the first one kept.
    EXPECT_EQ(runUnprivileged([&] { return visitStore(path); }), "coins 500, opened, kept, then 7");
    EXPECT_EQ(runUnprivileged([&] { return visitStore(path); }), "coins 7, opened, kept, then 7");

    // A read-only -shm that an earlier run left would fail every write: it is removed.
    dir.write("store.sqlite3-shm", std::string(32768, '\0'));
    // The mode denies writing to the unprivileged child, which can still delete the file because
    // the folder is writable.
    fs::permissions(path + "-shm", fs::perms(0444));
    const std::string seen = runUnprivileged([&] { return visitStore(path); });
    EXPECT_EQ(seen.substr(0, seen.find('\n')), "coins 7, opened, kept, then 7") << seen;

    // A folder that cannot be written and holds no store: an empty store in memory for this run.
    const std::string empty = dir.file("locked");
    fs::create_directories(empty);
    fs::permissions(empty, fs::perms(0555));
    const std::string none = runUnprivileged([&] { return visitStore(empty + "/store.sqlite3"); });
    fs::permissions(empty, fs::perms::all);
    // With no file to read, the coins start at 0, yet the change is readable for the rest of the
    // run.
    EXPECT_EQ(none.substr(0, none.find('\n')), "coins 0, not opened, kept for this run, then 7") << none;
    EXPECT_NE(none.find("changes will not be kept"), std::string::npos) << none;
}

// Two first starts at once on a fresh folder must both get the one store, never a store in memory.
TEST(KeyValueStore, TwoFirstStartsAtOnceBothOpenTheFile) {
    // Whether the two starts collide depends on timing, so the race is run 30 times, each time on
    // a new folder.
    for (int pair = 0; pair < 30; ++pair) {
        TempDir dir;
        const std::string path = dir.file("store.sqlite3");
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int n = 0; n < 2; ++n) {
            children[n] = fork();
            ASSERT_GE(children[n], 0);
            if (children[n] == 0) {
                // End-of-file arrives only when no process holds the writing end any more. Each
                // child must therefore close its inherited copy, or both would wait forever.
                close(go[1]);
                char start = 0;
                // A result of 0 is end-of-file, the starting signal. No byte is ever sent, so
                // anything else is an error.
                if (read(go[0], &start, 1) != 0) _exit(4);
                KeyValueStore store;
                const bool opened = store.open(path);
                // The children write different keys, so neither can hide the loss of the other's
                // value.
                const bool kept =
                    store.setIntegerForKey("start" + std::to_string(n), n) == engine::StoreWrite::KEPT;
                _exit(opened && kept ? 0 : 1);
            }
        }
        close(go[0]);
        close(go[1]);  // both children read end-of-file at the same moment
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << pair;
        }
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        // Both values have to be in the one file. A child that had fallen back to memory would
        // leave its key missing, and the default of -1 would show it.
        EXPECT_EQ(store.getIntegerForKey("start0", -1), 0);
        EXPECT_EQ(store.getIntegerForKey("start1", -1), 1);
    }
}
