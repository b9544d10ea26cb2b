#include "program/import_export/csv_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/private_file.h"
#include "platform/user_file.h"
#include "platform/user_folders.h"
#include "platform/write_all.h"
#include "program/windows/small_dialog.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/csv.h"
#include "runtime/fixed_string.h"
#include "runtime/pictures.h"
#include "runtime/text_encoding.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

struct ExportFile {
  std::string name;  // the target
  std::filesystem::path temp;
  int fd = -1;
  std::string line;
  bool first = true;
  // Lines not yet written: the file takes them a large block at a time, not a line at a time.
  std::string pending;
  off_t written = 0;  // bytes in the file so far
};

constexpr std::size_t kExportBlock = 256 * 1024;

struct ImportFile {
  std::string name;
  // The file's text, as UTF-8 without a byte-order mark (see ImportText).
  std::unique_ptr<std::istringstream> in;
  std::unique_ptr<CsvReader> reader;
  CsvRecord record;
  std::size_t next_field = 0;
  bool has_record = false;
  std::string field;
  bool deformatted = false;
};

thread_local ExportFile t_export;
thread_local ImportFile t_import;

std::string ErrorText(int error) {
  return "Error #" + std::to_string(error) + " - " + std::strerror(error);
}

unsigned SayFailure(std::string_view operation, std::string_view name, int error,
                    unsigned buttons = BUTTON_OK) {
  return MESSAGE(ErrorText(error), std::string(operation) + CLIP(name), MessageIcon::Exclamation,
                 buttons, buttons == BUTTON_OK ? BUTTON_OK : BUTTON_ABORT);
}

// A header name with a subscript ("Name[2]") as a plain one: "[" and "," become "_", "]" goes.
std::string HeaderName(std::string_view name) {
  std::string out(CLIP(name));
  if (out.find('[') == std::string::npos) return out;
  std::string plain;
  for (const char c : out) {
    if (c == '[' || c == ',') {
      plain += '_';
    } else if (c != ']') {
      plain += c;
    }
  }
  return plain;
}

// Writes as much of `data` as the file takes, dropping what was written from its front: after an
// error `data` holds exactly what is still to be written, so a retry goes on where it stopped.
bool WriteOut(int fd, std::string& data, int& error) {
  std::size_t done = 0;
  const int failed = platform::WriteAll(fd, data, &done);
  if (failed != 0) error = failed;
  data.erase(0, done);
  return failed == 0;
}

void DropExportFile() {
  if (t_export.fd >= 0) close(t_export.fd);
  if (!t_export.temp.empty()) {
    std::error_code ec;
    std::filesystem::remove(t_export.temp, ec);
  }
  t_export = ExportFile{};
}

}  // namespace

char PictureType(std::string_view picture) {
  if (picture.size() < 2 || picture[0] != '@') return '\0';
  const char c = picture[1];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string PictureKind(std::string_view picture) {
  switch (PictureType(picture)) {
    case 'S':
      return "Alpha-numeric";
    case 'N':
      return "Numeric";
    default:
      return std::string(picture);
  }
}

bool CsvCreateExportFile(std::string name) {
  DropExportFile();
  if (name.empty()) {
    // Offered in the user's documents folder, where the user keeps files, never the hidden
    // data folder that is the current folder.
    name = (platform::UserDocumentsFolder() / "Export.csv").string();
    if (!FILEDIALOG("Export File", name, "Export Files|*.CSV|All Files|*.*", FILE_Save) ||
        name.empty())
      return false;
  }
  const std::filesystem::path target = std::filesystem::absolute(name);
  std::filesystem::path made;
  const int fd = platform::CreatePrivateFileNamed(
      [&](int attempt) {
        return target.parent_path() /
               ("." + target.filename().string() + "." + std::to_string(getpid()) + "." +
                std::to_string(attempt) + ".part");
      },
      made);
  if (fd < 0) {
    SayFailure("Cannot CREATE ", name, errno);
    return false;
  }
  t_export.name = target.string();
  t_export.temp = made;
  t_export.fd = fd;
  t_export.pending.reserve(kExportBlock + 64 * 1024);
  return true;
}

const std::string& CsvExportFileName() { return t_export.name; }

void CsvBeginLine() {
  t_export.line.clear();
  t_export.first = true;
}

void CsvAddField(std::string_view value, bool header, std::string_view picture) {
  // Most fields go out as they are, clipped: they are appended from the caller's text, without
  // a copy of their own (an export writes every field of every record).
  std::string made;
  std::string_view text;
  const char type = PictureType(picture.substr(0, 30));
  if (header) {
    text = made = HeaderName(value);
  } else if (type == 'S' || type == 'N') {
    text = ClipView(value);
  } else {
    text = made = CLIP(LEFT(FORMAT(value, picture.substr(0, 30))));
  }
  // Only a number under a numeric picture goes unquoted: the import takes an unquoted field of
  // its first data line for a numeric column, so a text that happens to read as a number (a
  // description "2027") must stay quoted to be offered as text again.
  const bool quote = header || type != 'N' || !CsvPlainNumber(text);
  CsvAppendField(t_export.line, text, quote, t_export.first);
  t_export.first = false;
}

void CsvAddNumberField(std::int64_t value, std::string_view picture) {
  const char type = PictureType(picture);
  if (type == 'S' || type == 'N') {
    CsvAddField(std::to_string(value), false, type == 'S' ? "@s" : "@n");
  } else if ((type == 'D' || type == 'T') && value == 0) {
    // No date or time is written empty whatever the picture: under a picture that is not blank
    // when zero it would read back as 28 December 1800 or as midnight.
    CsvAddField("", false, "@s");
  } else {
    CsvAddField(CLIP(LEFT(FORMAT(static_cast<long>(value), picture.substr(0, 30)))), false, "@s");
  }
}

// Writes the pending lines, asking Abort or Retry after an error.
bool CsvFlushExportFile() {
  if (t_export.fd < 0) return false;
  for (;;) {
    int error = 0;
    const std::size_t size = t_export.pending.size();
    if (WriteOut(t_export.fd, t_export.pending, error)) {
      // The disk starts taking each block while the next is made, so the sync at the close
      // waits for the last block only, not the whole file.
      sync_file_range(t_export.fd, t_export.written, static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
      t_export.written += static_cast<off_t>(size);
      return true;
    }
    t_export.written += static_cast<off_t>(size - t_export.pending.size());
    const unsigned answer =
        SayFailure("Cannot ADD to ", t_export.name, error, BUTTON_ABORT | BUTTON_RETRY);
    if (answer != BUTTON_RETRY) return false;
  }
}

bool CsvWriteLine() {
  if (t_export.fd < 0) return false;
  t_export.pending += t_export.line;
  t_export.pending += kCsvLineEnd;
  return t_export.pending.size() < kExportBlock || CsvFlushExportFile();
}

bool CsvCloseExportFile(bool complete) {
  if (t_export.fd < 0) return false;
  // A user who gave up on a write was told already; the file is dropped and the target kept.
  if (complete && !CsvFlushExportFile()) {
    DropExportFile();
    return false;
  }
  int error = 0;
  bool ok = complete;
  if (ok && fsync(t_export.fd) != 0) {
    error = errno;
    ok = false;
  }
  if (close(t_export.fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  t_export.fd = -1;
  if (ok && std::rename(t_export.temp.c_str(), t_export.name.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (ok) t_export.temp.clear();
  if (complete && !ok) SayFailure("Cannot CLOSE ", t_export.name, error);
  DropExportFile();
  return ok;
}

// The text of an import file as UTF-8. A byte-order mark (spreadsheets start a "CSV UTF-8" file
// with one) is dropped, or it would become part of the first field. A file that is not UTF-8 was
// most likely saved by an older program in the Western code page: the user is told and may have
// it read as Windows-1252; the assignment window then shows the values as they will be stored.
std::string ImportText(std::string text, const std::string& name) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
  if (IsUtf8(text)) return text;
  const unsigned answer = MESSAGE(
      name +
          " is not UTF-8 text: its accented letters and symbols would be imported wrong.\r\r"
          "Read it as Windows-1252 (Western European, as older spreadsheets save it)? The "
          "fields are shown before anything is imported.",
      "File Not In UTF-8", MessageIcon::Question, BUTTON_YES | BUTTON_NO, BUTTON_YES);
  return answer == BUTTON_YES ? Cp1252ToUtf8(text) : text;
}

std::int64_t CsvOpenImportFile(std::string name) {
  CsvCloseImportFile();
  const bool ask = name.empty();
  for (;;) {
    if (ask &&
        (!FILEDIALOG("Import File", name, "Import Files|*.CSV|All Files|*.*") || name.empty())) {
      return 0;
    }
    // A folder, a pipe or a device named here is refused by what it is, at once: a pipe
    // opened the ordinary way would wait, and with it Main's tick, for a writer.
    platform::UserFile file = platform::UserFile::Open(name);
    std::string raw;
    if (!file.ReadAll(raw)) {
      MESSAGE(file.Describe(), "Cannot OPEN " + std::string(CLIP(name)), MessageIcon::Exclamation);
      if (!ask) return 0;
      continue;
    }
    // A byte-order mark alone is an empty file too.
    std::string text = raw.empty() ? std::string() : ImportText(std::move(raw), name);
    if (text.empty()) {
      if (!ask) return 0;
      MESSAGE("That file is empty!  Please pick another file.", "Attention!",
              MessageIcon::Exclamation);
      continue;
    }
    const auto length = static_cast<std::int64_t>(text.size());
    t_import.name = name;
    t_import.in = std::make_unique<std::istringstream>(std::move(text));
    CsvSetImportOrder();
    // The size of the text as read, against which the bytes read measure the progress.
    return length;
  }
}

const std::string& CsvImportFileName() { return t_import.name; }

void CsvSetImportOrder(bool) {
  if (!t_import.in) return;
  t_import.in->clear();
  t_import.in->seekg(0);
  t_import.reader = std::make_unique<CsvReader>(*t_import.in);
  t_import.has_record = false;
  t_import.next_field = 0;
}

std::int64_t CsvReadLine() {
  t_import.next_field = 0;
  t_import.field.clear();
  if (!t_import.reader) return 0;
  const std::int64_t before = t_import.reader->BytesRead();
  t_import.has_record = t_import.reader->Next(t_import.record);
  return t_import.has_record ? t_import.reader->BytesRead() - before : 0;
}

std::int64_t CsvLineNumber() { return t_import.has_record ? t_import.record.line : 0; }
std::int64_t CsvBytesRead() { return t_import.reader ? t_import.reader->BytesRead() : 0; }

int CsvNextField() {
  t_import.deformatted = false;
  if (!t_import.has_record || t_import.next_field >= t_import.record.fields.size()) {
    t_import.field.clear();
    return 0;
  }
  const CsvField& field = t_import.record.fields[t_import.next_field++];
  t_import.field = field.text;
  return field.quoted ? 1 : 2;
}

const std::string& CsvFieldText() { return t_import.field; }

void CsvDeformatField(std::string_view picture) {
  if (t_import.deformatted) return;
  t_import.deformatted = true;
  const char type = PictureType(picture);
  if (type == 'S' || type == 'N' || type == '\0') return;
  t_import.field = DEFORMAT(t_import.field, picture);
}

void CsvCloseImportFile() { t_import = ImportFile{}; }

std::string EnterPicture(std::string_view picture) {
  String<30> text{std::string(picture)};
  Window window("Enter Picture...");
  window.Prompt("&Picture:");
  const int entry = window.Entry(text, "@s30");
  const int ok = window.Button("&OK");
  const int cancel = window.Button("Cancel");
  SmallDialog manager(window, ok, cancel);
  const WindowProcedureScope scope("EnterPicture", manager);
  manager.OnOk([&] {
    if (CLIP(text.view()).substr(0, 1) == "@") return true;
    MESSAGE("Pictures must begin with \"@\"", "Invalid Picture!", MessageIcon::Exclamation);
    window.Select(entry);
    return false;
  });
  if (manager.Run() != RequestCompleted) return {};
  return std::string(CLIP(text.view()));
}

}  // namespace vx
