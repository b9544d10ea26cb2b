// The list's export: the shown rows written as "XPort.CSV" or as an HTML table, then opened in
// the program the desktop gives the file's kind.
#include "datadll/xplore/xplore_class.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "datadll/xplore/xplore_progress.h"
#include "framework/window_manager.h"
#include "platform/shell_open.h"
#include "platform/write_all.h"
#include "runtime/csv.h"
#include "runtime/pictures.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {

namespace {

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// One line of "XPort.CSV": a cell is quoted when it holds a comma, a quote or a line break.
std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i)
    CsvAppendField(line, cells[i], CsvNeedsQuotes(cells[i]), i == 0);
  return line + std::string(kCsvLineEnd);
}

}  // namespace

bool XPLORECLASS::WriteExport(const std::string& file, const std::string& contents) {
  // Written beside the old file under a new name, then put in its place: the file is complete
  // or the old one stays, and a file that cannot be written is reported, never opened.
  const std::filesystem::path target = std::filesystem::current_path() / file;
  std::string temp_name = target.string() + ".XXXXXX";
  const int fd = mkstemp(temp_name.data());
  bool ok = fd >= 0;
  int error = ok ? 0 : errno;
  if (ok) {
    error = platform::WriteAll(fd, contents);
    ok = error == 0;
    if (ok && fsync(fd) != 0) {
      error = errno;
      ok = false;
    }
    if (close(fd) != 0 && ok) {
      error = errno;
      ok = false;
    }
    if (ok) {
      if (std::rename(temp_name.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
      }
    }
    if (!ok) std::remove(temp_name.c_str());
  }
  if (!ok) {
    MESSAGE("The list could not be exported to " + target.string() + ": " + std::strerror(error),
            "Xplore", MessageIcon::Exclamation);
  }
  return ok;
}

void XPLORECLASS::OpenExport(const std::string& file) {
  // The user is told where the file lies whether or not a program shows it, so that an export
  // no program opens can still be found.
  const std::string path = (std::filesystem::current_path() / file).string();
  if (!SHELLEXECUTE) {
    MESSAGE("The list was exported to " + path + ".", "Export", MessageIcon::Information);
    return;
  }
  platform::ShellOpener& opener = Opener ? *Opener : platform::SystemShell();
  platform::ShellOpenRequest request;
  request.target = path;
  int result = 0;
  {
    const RuntimeUnlocked unlocked;  // the desktop's opener may take a moment to answer
    result = opener.Open(request);
  }
  if (result > 32) {
    MESSAGE("The list was exported to " + path + " and opened.", "Export",
            MessageIcon::Information);
    return;
  }
  const std::string type = std::filesystem::path(file).extension().string();
  MESSAGE("The list was exported to " + path + ", but no program opened it.\n\n" +
              platform::ShellOpenFailure(result) + "\n\nOpen the file from its folder, or choose " +
              "an application for \"" + type + "\" files in the desktop's file settings.",
          "Export", MessageIcon::Exclamation);
}

bool XPLORECLASS::EXPORTASCII() {
  GETCOLUMNINFO();
  const BrowseClass* browse = Browse();
  const std::size_t rows = browse ? browse->Records() : 0;
  char count[32];
  std::snprintf(count, sizeof count, "%07zu", rows);
  std::string out = std::string("# Records=") + count + std::string(kCsvLineEnd);
  std::vector<std::string> cells(SQ.size());
  if (BROWSEHEADER) {
    for (std::size_t i = 0; i < SQ.size(); ++i) cells[i] = PlainHeader(SQ[i]);
    out += CsvLine(cells);
  }
  XploreProgress progress;
  progress.Open(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t i = 0; i < SQ.size(); ++i) cells[i] = CellText(r, SQ[i]);
    out += CsvLine(cells);
    if (!progress.Step()) return false;  // cancelled: the old file stays, nothing is opened
  }
  progress.Close();
  if (!WriteExport(ASCIIFILENAME, out)) return false;
  OpenExport(ASCIIFILENAME);
  return true;
}

bool XPLORECLASS::EXPORTHTML() {
  GETCOLUMNINFO();
  const BrowseClass* browse = Browse();
  const std::size_t rows = browse ? browse->Records() : 0;
  const std::string caption =
      ListBox() ? HtmlEscaped(CLIP(ListBox()->OwnerWindow().Title())) : std::string();
  auto cell = [](const std::string& text) {
    return "<TD>" + (text.empty() ? std::string("&nbsp") : HtmlEscaped(text)) + "</TD> ";
  };
  std::string out = "<HTML>\n";
  out += "<HEAD><META CHARSET=\"UTF-8\"><TITLE>" + caption + "</TITLE></HEAD>\n";
  out += "<H1>" + caption + "</H1><P>\n";
  out += "<TABLE BORDER=2>\n";
  if (BROWSEHEADER) {
    std::string line = "<TR> ";
    for (const XPGQ& column : SQ) line += cell(PlainHeader(column));
    out += line + "</TR>\n";
  }
  XploreProgress progress;
  progress.Open(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line = "<TR> ";
    for (const XPGQ& column : SQ) line += cell(CellText(r, column));
    out += line + "</TR>\n";
    if (!progress.Step()) return false;  // cancelled: the old file stays, nothing is opened
  }
  progress.Close();
  out += "</TABLE>\n</HTML>\n";
  if (!WriteExport(HTMLFILENAME, out)) return false;
  OpenExport(HTMLFILENAME);
  return true;
}

}  // namespace vx
