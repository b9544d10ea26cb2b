#include "runtime/storage/text_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/private_file.h"
#include "platform/user_file.h"
#include "runtime/storage/error_result.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/on_disk.h"
#include "runtime/storage/per_thread.h"
#include "runtime/storage/stored_name.h"
#include "runtime/storage/text_format.h"
#include "runtime/storage/walk_state.h"

namespace vx::storage {

namespace {

// A text table as one thread has it open: the walk, and the whole file read at the first read
// after a SET or a write.
struct TextState : WalkState {
  bool open = false;
  bool read_only = false;
  std::string name;  // stored name as resolved
  std::string path;  // file on disk
  bool text_loaded = false;
  std::string text;
  std::size_t text_pos = 0;
};

// Reads the next record of a text file into the buffer.
int TextNext(const TableDef& def, TextState& s) {
  if (!s.text_loaded) {
    // Text files are named by the user (a script file to load or import): a folder, a pipe or
    // a device at the name is refused by what it is, never waited on or read without end.
    platform::UserFile file = platform::UserFile::Open(s.path);
    if (!file.ReadAll(s.text)) {
      if (file.error() == EACCES) return Code(kAccessDenied, s.name);
      SetError(kDriverError, s.name, file.error(), file.Describe());
      return kDriverError;
    }
    s.text_loaded = true;
  }
  if (s.text_pos >= s.text.size()) return Code(kNoRecord, s.name);
  char* record = static_cast<char*>(def.buffer());
  s.current = static_cast<std::int64_t>(s.text_pos) + 1;
  if (def.driver == Driver::Basic) {
    s.text_pos = ParseBasicRecord(def, s.text, s.text_pos, record);
  } else {
    std::size_t end = s.text.find('\n', s.text_pos);
    if (end == std::string::npos) end = s.text.size();
    std::string_view line(s.text.data() + s.text_pos, end - s.text_pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ParseAsciiLine(def, line, record);
    s.text_pos = end + 1;
  }
  return Ok();
}

// Opens the file at `path` to write. An ASCII table's log is opened as its owner's private file
// (see text_table.h); a BASIC file the ordinary way, made when `create` is set. Non-blocking: a
// pipe at the name without a reader fails at once rather than waiting. `truncate` empties it.
int OpenToWrite(const TableDef& def, const std::string& path, bool create, bool truncate) {
  if (def.driver == Driver::Ascii) {
    const int fd = platform::OpenPrivateLog(path);
    if (fd >= 0 && truncate && ::ftruncate(fd, 0) != 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }
  return ::open(
      path.c_str(),
      O_WRONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0) | (truncate ? O_TRUNC : O_APPEND),
      0600);
}

int TextAdd(const TableDef& def, TextState& s) {
  if (s.read_only) return Code(kAccessDenied, s.name);
  const char* record = static_cast<const char*>(def.buffer());
  std::string line =
      def.driver == Driver::Basic ? FormatBasicLine(def, record) : FormatAsciiLine(def, record);
  line += '\n';
  const int fd = OpenToWrite(def, s.path, false, false);
  if (fd < 0) return Code(kAccessDenied, s.name);
  const off_t at = ::lseek(fd, 0, SEEK_END);
  const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(line.size())) return Code(kDriverError, s.name);
  s.current = static_cast<std::int64_t>(at) + 1;
  s.text_loaded = false;  // a later read sees the line
  return Ok();
}

class TextTable final : public TableBackend {
 public:
  explicit TextTable(const File& file) : def_(file.def()) {}

  std::string Name() const override {
    const TextState& s = state_.get();
    return s.name.empty() ? def_.StoredName() : s.name;
  }
  bool IsOpen() const override { return state_.get().open; }
  bool ReadOnly() const override {
    const TextState& s = state_.get();
    return s.open && s.read_only;
  }

  int Open(int mode) override {
    TextState& s = state_.get();
    std::string display = def_.StoredName();
    const StoredName stored = ParseStoredName(display, def_.driver);
    if (s.open) return Code(kAlreadyOpen, s.name);
    const bool read_only = (mode & 0x0f) == 0;
    const OnDisk* found = nullptr;
    if (const int code = FindToOpen(stored.path, display, &found); code != kNoError) return code;
    const std::string& path = found->path;
    if (::access(path.c_str(), read_only ? R_OK : R_OK | W_OK) != 0)
      return Code(kAccessDenied, display);
    s = TextState{};
    s.open = true;
    s.read_only = read_only;
    s.name = display;
    s.path = path;
    return Ok();
  }

  int Create() override {
    const StoredName stored = ParseStoredName(def_.StoredName(), def_.driver);
    const std::string display = def_.StoredName();
    const std::string path = ResolveOnDisk(stored.path);
    const int fd = OpenToWrite(def_, path, true, true);
    // Only a missing folder is "not found"; a read-only disk or a refused folder is a refusal.
    if (fd < 0)
      return Code(errno == ENOENT || errno == ENOTDIR ? kFileNotFound : kAccessDenied, display);
    ::close(fd);
    return Ok();
  }

  int Close() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    s = TextState{};
    return Ok();
  }

  int Set(int key) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    StartWalk(s, key);
    return Ok();
  }
  int SetFromBuffer(int key) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    StartWalk(s, key);
    s.anchor = kValues;
    const char* buffer = static_cast<const char*>(def_.buffer());
    s.anchor_record.assign(buffer, buffer + def_.record_size);
    return Ok();
  }
  int SetEqual(int key, const std::vector<int>& fields) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    StartWalk(s, key);
    s.UseFilter(fields);
    const char* buffer = static_cast<const char*>(def_.buffer());
    s.equal_record.assign(buffer, buffer + def_.record_size);
    return Ok();
  }

  int Next() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    return TextNext(def_, s);
  }
  int Previous() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    return Code(kNoRecord, s.name);  // text files are read forward only
  }

  int Get(int /*key*/) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    return Code(kRecordNotFound, s.name);
  }
  int GetPosition(std::int64_t position) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    s.text_loaded = false;
    s.text_pos = position > 0 ? static_cast<std::size_t>(position - 1) : 0;
    const int code = TextNext(def_, s);
    return code == kNoRecord ? Code(kRecordNotFound, s.name) : code;
  }
  std::int64_t Position() const override {
    const TextState& s = state_.get();
    return s.open ? s.current : 0;
  }
  int Reset(int /*key*/, std::int64_t position) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    std::vector<char> buffer(static_cast<const char*>(def_.buffer()),
                             static_cast<const char*>(def_.buffer()) + def_.record_size);
    const int code = GetPosition(position);
    if (code != kNoError) return code;
    s.text_pos = static_cast<std::size_t>(position - 1);
    std::memcpy(def_.buffer(), buffer.data(), buffer.size());
    return Ok();
  }

  int Add() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    s.duplicate_key = -1;
    return TextAdd(def_, s);
  }
  int Put() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    s.duplicate_key = -1;
    return Code(kAccessDenied, s.name);
  }
  int Delete() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    return Code(kAccessDenied, s.name);
  }

  std::int64_t Records() override {
    TextState& s = state_.get();
    if (!s.open) {
      Code(kNotOpen, Name());
      return 0;
    }
    TextState scan;
    scan.open = true;
    scan.path = s.path;
    scan.name = s.name;
    // Counting reads the records into a scratch copy of the buffer, not the caller's.
    std::vector<char> saved(static_cast<const char*>(def_.buffer()),
                            static_cast<const char*>(def_.buffer()) + def_.record_size);
    std::int64_t count = 0;
    while (TextNext(def_, scan) == kNoError) ++count;
    std::memcpy(def_.buffer(), saved.data(), def_.record_size);
    Ok();
    return count;
  }

  // Every line is written when ADD returns, so a stream batches nothing.
  int Stream() override {
    if (!state_.get().open) return Code(kNotOpen, Name());
    return Ok();
  }
  int Flush() override {
    if (!state_.get().open) return Code(kNotOpen, Name());
    return Ok();
  }
  // A text file keeps no keys, so there is nothing to build.
  int Build() override { return Ok(); }
  int Empty() override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    const int fd = OpenToWrite(def_, s.path, false, true);
    if (fd < 0) return Code(kAccessDenied, s.name);
    ::close(fd);
    s.text_loaded = false;
    return Ok();
  }
  // No number is kept in a text file's key.
  int AutoNumber(int /*key*/) override {
    TextState& s = state_.get();
    if (!s.open) return Code(kNotOpen, Name());
    return Code(kDriverError, s.name);
  }
  int DuplicateKey() const override { return state_.get().duplicate_key; }

  FileState GetState() const override {
    const TextState& s = state_.get();
    FileState out = s.Save(def_);
    out.text_pos = s.text_pos;
    return out;
  }
  void RestoreState(const FileState& st) override {
    TextState& s = state_.get();
    s.Restore(st, def_);
    s.text_pos = st.text_pos;
    s.text_loaded = false;
  }

 private:
  static void StartWalk(TextState& s, int key) {
    s.key = key;
    s.anchor = kStart;
    s.anchor_id = 0;
    s.UseFilter({});
    s.text_loaded = false;
    s.text_pos = 0;
  }

  const TableDef& def_;
  PerThread<TextState> state_;
};

}  // namespace

std::unique_ptr<TableBackend> MakeTextTable(const File& file) {
  return std::make_unique<TextTable>(file);
}

}  // namespace vx::storage
