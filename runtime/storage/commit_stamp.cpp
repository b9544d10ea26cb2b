#include "runtime/storage/commit_stamp.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace vx::storage {
namespace {

// The log index begins with two copies of its 48-byte header; a writer rewrites the second
// copy, then the first. Its fourth byte (isInit) is set once the header has been built.
constexpr int kHeaderBytes = 48;
constexpr int kRegionBytes = 32768;  // the size SQLite maps the log index in
constexpr int kInitByte = 12;

}  // namespace

const volatile void* LogIndexOf(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file)
    return nullptr;
  const sqlite3_io_methods* methods = file->pMethods;
  if (!methods || methods->iVersion < 2 || !methods->xShmMap) return nullptr;
  // The region is already mapped once the connection has read the file in this mode: SQLite
  // hands back its own mapping (bExtend 0: nothing is made when there is none).
  volatile void* region = nullptr;
  if (methods->xShmMap(file, 0, kRegionBytes, 0, &region) != SQLITE_OK) return nullptr;
  return region;
}

bool ReadCommitStamp(const volatile void* log_index, std::uint64_t connection, CommitStamp* out) {
  if (!log_index) return false;
  std::array<std::uint32_t, 12> first{};
  std::array<std::uint32_t, 12> second{};
  const volatile unsigned char* bytes = static_cast<const volatile unsigned char*>(log_index);
  std::atomic_thread_fence(std::memory_order_acquire);
  // Copied through the volatile pointer byte by byte: another process may be writing it.
  auto copy = [&](int offset, std::array<std::uint32_t, 12>& into) {
    unsigned char raw[kHeaderBytes];
    for (int i = 0; i < kHeaderBytes; ++i) raw[i] = bytes[offset + i];
    std::memcpy(into.data(), raw, kHeaderBytes);
  };
  copy(0, first);
  copy(kHeaderBytes, second);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (first != second || bytes[kInitByte] == 0) return false;
  out->connection = connection;
  out->header = first;
  return true;
}

}  // namespace vx::storage
