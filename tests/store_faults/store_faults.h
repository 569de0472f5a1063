#pragma once
// A store that fails or dies on cue, for tests: a file layer under SQLite that wraps the system's own
// and counts the store's write transactions (each setter, each committed transaction). Armed, it
// answers the chosen write with a full disk (SQLITE_FULL), so nothing of it is stored, as on a phone
// whose storage ran out; or it kills the process with SIGKILL right after a chosen event, for the
// kill harness. Stores opened after install() use it; others keep the layer they opened with.

#include <cstdint>

namespace store_faults {

// Makes the layer SQLite's default for the files opened from now on; once per process, idempotent.
void install();

// Write transactions begun on any store since install() (or the last resetCounts()).
uint64_t writesBegun();
// The store's writes to its journal (WAL) file since install() (or the last resetCounts()).
uint64_t journalWrites();
void resetCounts();

// The write transaction numbered `k` from now (1 = the next one) fails as on a full disk; the others
// go through. 0 disarms.
void failWrite(uint64_t k);
// Every write transaction from the `k`-th from now on fails (the disk stays full); 0 disarms.
void failWritesFrom(uint64_t k);

}  // namespace store_faults
