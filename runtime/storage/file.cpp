/*
 * Keeps one File per table definition for the process and passes nearly every call on to the
 * table's backend, turning KeyDef references into indexes in def().keys. The registry is keyed by
 * the definition's address under a mutex and never drops an entry. Key component indexes are built
 * once under std::call_once. The lock wait is shared by all threads through relaxed atomic_ref
 * access.
 */
#include "runtime/storage/file.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "runtime/storage/key_fields.h"
#include "runtime/storage/table_backend.h"

namespace vx::storage {

namespace {

std::mutex registry_mutex;
std::unordered_map<const TableDef*, std::unique_ptr<File>>& Registry() {
  // The map is allocated and never freed, so it is not destroyed at exit and references returned
  // by For stay valid.
  static auto* files = new std::unordered_map<const TableDef*, std::unique_ptr<File>>();
  return *files;
}

}  // namespace

// own_ is built from *this while construction is still under way; def_ is declared before it, so
// it is already bound.
File::File(const TableDef& def) : def_(def), own_(MakeOwnTable(*this)) {}
File::~File() = default;

File& File::For(const TableDef& def) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto& slot = Registry()[&def];
  if (!slot) slot = std::make_unique<File>(def);
  return *slot;
}

int File::KeyIndex(const KeyDef& key) const {
  for (std::size_t i = 0; i < def_.keys.size(); ++i) {
    // A key matches by address or else by name, so a KeyDef copied from the definition still
    // resolves; -1 (no such key) is handed to the backend as it is.
    if (&def_.keys[i] == &key || def_.keys[i].name == key.name) return static_cast<int>(i);
  }
  return -1;
}

const std::vector<std::vector<int>>& File::KeyFieldIndexes() const {
  std::call_once(key_fields_once_, [this] {
    for (const KeyDef& key : def_.keys) key_fields_.push_back(KeyComponents(def_, key));
  });
  return key_fields_;
}

int File::LockWaitMs() const {
  // atomic_ref needs a non-const reference, hence the const_cast; the relaxed load orders nothing
  // else around it.
  return std::atomic_ref<int>(const_cast<int&>(lock_wait_ms_)).load(std::memory_order_relaxed);
}

void File::SetLockWaitSeconds(int seconds) {
  // Negative seconds clamp to 0: -5 stores 0 and 3 stores 3000 ms.
  std::atomic_ref<int>(lock_wait_ms_).store(std::max(0, seconds) * 1000, std::memory_order_relaxed);
}

std::string File::Send(const std::string& command) {
  const std::string_view text(command);
  const auto eq = text.find('=');
  const std::string_view name = text.substr(0, eq);
  // Only the text before the first '=' is compared, without case: "RECOVER=4" sets 4 seconds,
  // "Recover" alone changes nothing, and a non-number after '=' gives atoi's 0.
  if (SameNoCase(name, "Recover") && eq != std::string_view::npos) {
    SetLockWaitSeconds(std::atoi(std::string(text.substr(eq + 1)).c_str()));
  }
  // QUICKSCAN and other read hints change nothing here: reads are already batched.
  return {};
}

std::string File::Name() const { return Backend().Name(); }
bool File::IsOpen() const { return Backend().IsOpen(); }
bool File::ReadOnly() const { return Backend().ReadOnly(); }
int File::Open(int mode) { return Backend().Open(mode); }
int File::Create() { return Backend().Create(); }
int File::Close() { return Backend().Close(); }

int File::Set() { return Backend().Set(-1); }
int File::Set(const KeyDef& key) { return Backend().Set(KeyIndex(key)); }
int File::SetFromBuffer(const KeyDef& key) { return Backend().SetFromBuffer(KeyIndex(key)); }
int File::SetEqual(const KeyDef& key, const std::vector<int>& fields) {
  return Backend().SetEqual(KeyIndex(key), fields);
}
int File::Next() { return Backend().Next(); }
void File::ExpectRows(std::size_t rows) { Backend().ExpectRows(rows); }
std::uint64_t File::OthersChangeToken() { return Backend().OthersChangeToken(); }
int File::Previous() { return Backend().Previous(); }

int File::Get(const KeyDef& key) { return Backend().Get(KeyIndex(key)); }
int File::GetPosition(std::int64_t position) { return Backend().GetPosition(position); }
int File::GetEach(const KeyDef& key, int field, const std::vector<std::int64_t>& values,
                  const std::function<void()>& each) {
  return Backend().GetEach(*this, KeyIndex(key), field, values, each);
}
std::int64_t File::Position() const { return Backend().Position(); }
int File::Reset(const KeyDef* key, std::int64_t position) {
  return Backend().Reset(key ? KeyIndex(*key) : -1, position);
}

int File::Add() { return Backend().Add(); }
int File::Put() { return Backend().Put(); }
int File::Delete() { return Backend().Delete(); }
std::int64_t File::Records() { return Backend().Records(); }

int File::Stream() { return Backend().Stream(); }
int File::Flush() { return Backend().Flush(); }
int File::Build() { return Backend().Build(); }
int File::Empty() { return Backend().Empty(); }

int File::AutoNumber(const KeyDef& key) { return Backend().AutoNumber(KeyIndex(key)); }

const KeyDef* File::DuplicateKey() const {
  const int k = Backend().DuplicateKey();
  // The backend reports an index into def().keys; a negative one means no key refused.
  return k < 0 ? nullptr : &def_.keys[static_cast<std::size_t>(k)];
}

bool File::LastCommit(CommitStamp* out) const { return Backend().LastCommit(out); }
FileState File::GetState() const { return Backend().GetState(); }
void File::RestoreState(const FileState& st) { Backend().RestoreState(st); }

}  // namespace vx::storage
