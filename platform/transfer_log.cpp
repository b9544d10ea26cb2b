/*
 * Writes the client–server conversation to an appended file, one line per line of text, marked '>'
 * for the client, '<' for the server and '*' for the transport's own notes. Sent and Received
 * share in_login_. A client AUTH or AUTHINFO line sets it and is replaced by a placeholder, and
 * every client line after it is dropped. The first server line that is not a 334 or 381
 * continuation clears it and is itself written. Each line is flushed at once, and with no file
 * open every call writes nothing.
 */
#include "platform/transfer_log.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/private_file.h"

namespace vx::platform {
namespace {

// Matches `word` case-insensitively at the start of `line`, and only as a whole word: "auth plain"
// and "AUTH" match "AUTH", "AUTHX" does not.
bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only the line's byte is folded to upper case, so `word` must be given in capitals; the cast
    // to unsigned char keeps bytes above 127 valid for toupper.
    if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
  }
  return line.size() == word.size() || line[word.size()] == ' ';
}

// Calls `each` for every line of `text`, CR LF (or LF) removed; a last line without its end
// counts too.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    // A text ending in '\n' leaves nothing after it, so no extra empty line is reported:
    // "A\r\nB\n" gives "A" and "B".
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

TransferLog::TransferLog(const std::filesystem::path& path) {
  if (path.empty()) return;
  const int fd = OpenPrivateLog(path);
  if (fd < 0) return;
  // On success the FILE owns the descriptor; on failure it is closed here, and with file_ still
  // null every Write does nothing.
  file_ = ::fdopen(fd, "a");
  if (file_ == nullptr) ::close(fd);
}

TransferLog::~TransferLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void TransferLog::Sent(std::string_view text) {
  ForEachLine(text, [this](std::string_view line) {
    // "AUTH" alone cannot match "AUTHINFO USER x", because the character after AUTH is 'I', not a
    // space, so both words are tested.
    if (StartsWithWord(line, "AUTH") || StartsWithWord(line, "AUTHINFO")) {
      in_login_ = true;
      Write('>', "(log-in not logged)");
      return;
    }
    // Client lines between AUTH and the end of the exchange (encoded responses, passwords) are
    // dropped here.
    if (!in_login_) Write('>', line);
  });
}

void TransferLog::Received(std::string_view text) {
  ForEachLine(text, [this](std::string_view line) {
    if (in_login_) {
      // A continuation asks for the next part of the log-in; anything else ends it.
      const bool continuation = line.rfind("334", 0) == 0 || line.rfind("381", 0) == 0;
      if (continuation) return;
      in_login_ = false;
    }
    Write('<', line);
  });
}

void TransferLog::Note(std::string_view text) {
  ForEachLine(text, [this](std::string_view line) { Write('*', line); });
}

void TransferLog::Write(char direction, std::string_view line) {
  if (file_ == nullptr) return;
  // %.*s writes exactly line.size() bytes, since the view need not end in a NUL.
  std::fprintf(file_, "%c %.*s\n", direction, static_cast<int>(line.size()), line.data());
  std::fflush(file_);
}

}  // namespace vx::platform
