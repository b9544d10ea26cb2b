// Whether anything was committed to a data file since it was last read, told without reading it.
//
// Every commit to a write-ahead-logged SQLite file, by any connection of any process on the
// machine, rewrites the header of the file's log index, which SQLite keeps in shared memory
// beside the file (the "-shm" file, mapped by every connection that reads the file). A stamp is
// that header as one connection sees it, with the connection's own serial number: two equal
// stamps taken on one connection mean that nothing was committed in between, so a read that
// depends on the file alone gives the same answer. Reading a stamp takes no lock, no
// transaction and no system call; it is meant for a check that runs every few seconds and
// finds nothing new almost always (Main's tick).
//
// A stamp cannot be told (ReadCommitStamp answers false, and the caller reads the file as
// usual) for a connection that is not in write-ahead-log mode (a read-only file read as it
// stands), before SQLite has mapped the log index, or while a writer is rewriting the header.
// A false "unchanged" is never given: the header's two copies must agree, and any commit moves
// its change counter, its log frame count and its checksums.
#pragma once

#include <array>
#include <cstdint>

struct sqlite3;

namespace vx::storage {

struct CommitStamp {
  std::uint64_t connection = 0;            // the serial number of the connection read through
  std::array<std::uint32_t, 12> header{};  // the log index header as that connection sees it
  friend bool operator==(const CommitStamp&, const CommitStamp&) = default;
};

// The log index of `db`'s main file as SQLite has mapped it; null when it is not mapped (not in
// write-ahead-log mode, or nothing read yet). SQLite keeps it where it first mapped it for as
// long as the connection stays open in that mode, so a connection looks it up once: the look-up
// takes the connection's locks and walks SQLite's shared-memory bookkeeping, which after a
// second asleep costs the tick more than the stamp itself.
const volatile void* LogIndexOf(sqlite3* db);

// Reads the stamp of the log index `log_index` (from LogIndexOf) into `out`, `connection` being
// the serial number of the connection it belongs to. False when it cannot be told (see above).
bool ReadCommitStamp(const volatile void* log_index, std::uint64_t connection, CommitStamp* out);

}  // namespace vx::storage
