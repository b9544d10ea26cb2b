/*
 * Keeps the process-wide table store and routes each File's calls to a backend. InstallTableStore
 * swaps the owned pointer under a mutex and publishes the raw pointer through an atomic, so
 * InstalledTableStore reads it without a lock. File::Backend sends non-text tables to the
 * installed store and all others to the file's own table. DataFileReadOnly and the default GetEach
 * follow the same split.
 */
#include "runtime/storage/table_backend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "runtime/storage/data_file_check.h"
#include "runtime/storage/error_result.h"
#include "runtime/storage/file.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/sqlite_table.h"
#include "runtime/storage/stored_name.h"
#include "runtime/storage/text_table.h"

namespace vx::storage {

namespace {

std::mutex store_mutex;
// Allocated once and never deleted, so the store pointer outlives static destruction.
std::shared_ptr<TableStore>& Owned() {
  static auto* store = new std::shared_ptr<TableStore>();
  return *store;
}
std::atomic<TableStore*> current{nullptr};

}  // namespace

std::shared_ptr<TableStore> InstallTableStore(std::shared_ptr<TableStore> store) {
  std::lock_guard<std::mutex> lock(store_mutex);
  // The replaced store goes back to the caller, who decides when it is destroyed.
  std::shared_ptr<TableStore> previous = std::move(Owned());
  Owned() = std::move(store);
  current.store(Owned().get(), std::memory_order_release);
  return previous;
}

TableStore* InstalledTableStore() { return current.load(std::memory_order_acquire); }

int TableBackend::GetEach(const File& file, int key, int field,
                          const std::vector<std::int64_t>& values,
                          const std::function<void()>& each) {
  const TableDef& def = file.def();
  char* buffer = static_cast<char*>(def.buffer());
  // The buffer as the caller filled it, restored before each value so only the key field differs
  // between reads.
  const std::vector<char> asked(buffer, buffer + def.record_size);
  std::vector<std::int64_t> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  // Sorted and without duplicates: values {5,2,5} read 2, then 5, each once.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const std::int64_t value : sorted) {
    std::memcpy(buffer, asked.data(), asked.size());
    SetFieldInteger(def.fields[static_cast<std::size_t>(field)], buffer, value);
    const int code = Get(key);
    // A value with no record is skipped; any other failure ends the walk with its code.
    if (code == kRecordNotFound) continue;
    if (code != kNoError) return code;
    each();
  }
  return Ok();
}

namespace {

bool IsTextDriver(Driver driver) { return driver == Driver::Basic || driver == Driver::Ascii; }

}  // namespace

// Text tables stay text files whatever the store; the engine keeps the others in the data
// folder's SQLite files unless a store is installed.
std::unique_ptr<TableBackend> File::MakeOwnTable(const File& file) {
  if (IsTextDriver(file.def().driver)) return MakeTextTable(file);
  return MakeSqliteTable(file);
}

TableBackend& File::Backend() const {
  if (!IsTextDriver(def_.driver)) {
    if (TableStore* store = InstalledTableStore()) return store->TableFor(*this);
  }
  return *own_;
}

bool DataFileReadOnly(const TableDef& def) {
  // A store's tables have no file in the data folder to check.
  if (InstalledTableStore() && !IsTextDriver(def.driver)) return false;
  return CannotBeWritten(ResolveOnDisk(ParseStoredName(def.StoredName(), def.driver).path));
}

}  // namespace vx::storage
