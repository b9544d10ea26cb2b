/*
 * Gives each transfer helper an in-memory file (memfd) for its standard error, then reads back
 * only its last non-blank line, cut to a shown width. KeptOutputs maps each helper's process
 * handle to the descriptor it owns. The expected order is: NewTransferMessageOutput, start the
 * helper with that descriptor, KeepTransferMessageOutput with the new handle, then exactly one of
 * TakeTransferMessage or ForgetTransferMessage. Either of those closes the descriptor and drops
 * the entry. TransferOfCommand separately names the transfer from the command's program word.
 */
#include "program/script_engine/transfer_messages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>

#include "program/common/command_line.h"
#include "runtime/fixed_string.h"

namespace vx {
namespace {

// The most of a helper's words read back: a reason is one line.
constexpr std::size_t kMessageLimit = 4096;
// The most shown of it.
constexpr std::size_t kShownLimit = 400;

// Created on first use; each descriptor in it is closed only by Take, Forget or replacement in
// Keep.
std::map<platform::ProcessHandle, int>& KeptOutputs() {
  static std::map<platform::ProcessHandle, int> outputs;
  return outputs;
}

// The last line of text that is not blank.
std::string LastLine(std::string text) {
  // Trailing line breaks and blanks go first, so a final newline cannot leave an empty last line:
  // "denied\n" becomes "denied".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  // Then everything up to the last remaining line break is cut: "a\nb\n" becomes "a\nb", then "b".
  if (const std::size_t end = text.find_last_of("\r\n"); end != std::string::npos)
    text.erase(0, end + 1);
  return text;
}

}  // namespace

std::string TransferOfCommand(std::string_view command) {
  const std::vector<std::string> words = SplitCommandWords(command);
  if (words.empty()) return {};
  const std::string_view program = HelperProgramName(words[0]);
  if (program == "vx-ftp") {
    // Only a second word of exactly "U" means upload; any other second word, or none, counts as
    // download.
    if (words.size() > 1 && words[1] == "U") return "FTP upload";
    return "FTP download";
  }
  if (program == "vx-httpget") return "HTTP download";
  return {};
}

// memfd_create returns -1 on failure, which is the "none" value the header promises.
int NewTransferMessageOutput() { return ::memfd_create("vx-transfer-message", MFD_CLOEXEC); }

void KeepTransferMessageOutput(platform::ProcessHandle handle, int output) {
  if (output < 0) return;
  // A zero handle gets no entry, so nothing could ever take this descriptor; it is closed at once.
  if (handle == 0) {
    ::close(output);
    return;
  }
  // A descriptor still kept under the same handle is closed before being replaced, so it cannot
  // leak.
  ForgetTransferMessage(handle);
  KeptOutputs()[handle] = output;
}

std::string TakeTransferMessage(platform::ProcessHandle handle) {
  const auto it = KeptOutputs().find(handle);
  if (it == KeptOutputs().end()) return {};
  const int output = it->second;
  // The entry is erased before reading, so each output is read and closed at most once.
  KeptOutputs().erase(it);
  std::string text;
  // SEEK_END gives the file's length; on error it returns -1, which fails the test and leaves the
  // text empty.
  const off_t size = ::lseek(output, 0, SEEK_END);
  if (size > 0) {
    // The end of what it wrote: the reason is its last line.
    const off_t from = size > static_cast<off_t>(kMessageLimit) ? size - kMessageLimit : 0;
    text.resize(static_cast<std::size_t>(size - from));
    const ssize_t got = ::pread(output, text.data(), text.size(), from);
    // A short read keeps only the bytes got, and a failed read leaves the text empty.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(output);
  return std::string(CutUtf8(LastLine(std::move(text)), kShownLimit));
}

void ForgetTransferMessage(platform::ProcessHandle handle) {
  const auto it = KeptOutputs().find(handle);
  if (it == KeptOutputs().end()) return;
  ::close(it->second);
  KeptOutputs().erase(it);
}

}  // namespace vx
