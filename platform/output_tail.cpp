#include "platform/output_tail.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace vx::platform {
namespace {

// The most kept of one line: a reason fits well within it, and a line without end costs no more.
constexpr std::size_t kLineLimit = 4096;

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Appends to a line up to the limit.
void Append(std::string& line, std::string_view more) {
  if (line.size() < kLineLimit) line.append(more.substr(0, kLineLimit - line.size()));
}

struct Tail {
  int fd = -1;          // the pipe's reading end; -1 once closed
  std::string line;     // the last complete line that was not blank
  std::string partial;  // the line being written
  bool at_end = false;  // every writer has closed the pipe
  bool taken = false;   // the caller has let go: what comes is dropped
};

// Takes in what was read: the last complete line that is not blank becomes the tail's line, and
// the text after the last line break waits for its end.
void Feed(Tail& tail, std::string_view data) {
  if (tail.taken) return;
  const std::size_t last_break = data.find_last_of("\r\n");
  if (last_break == std::string_view::npos) {
    Append(tail.partial, data);
    return;
  }
  // The complete lines, from the last back; the first of them continues the partial line.
  std::string_view lines = data.substr(0, last_break);
  for (;;) {
    const std::size_t start = lines.find_last_of("\r\n");
    if (start == std::string_view::npos) {
      Append(tail.partial, lines);
      if (!IsBlank(tail.partial)) tail.line = tail.partial;
      break;
    }
    const std::string_view line = lines.substr(start + 1);
    if (!IsBlank(line)) {
      tail.line.clear();
      Append(tail.line, line);
      break;
    }
    lines = lines.substr(0, start);
  }
  tail.partial.clear();
  Append(tail.partial, data.substr(last_break + 1));
}

void Finish(Tail& tail) {
  tail.at_end = true;
  if (!tail.taken && !IsBlank(tail.partial)) tail.line = tail.partial;
  tail.partial.clear();
}

// Reads what is waiting in the pipe without blocking.
void Drain(Tail& tail) {
  char buffer[65536];
  while (tail.fd >= 0 && !tail.at_end) {
    const ssize_t got = read(tail.fd, buffer, sizeof buffer);
    if (got > 0) {
      Feed(tail, std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got == 0) {
      Finish(tail);
    } else if (errno == EINTR) {
      continue;
    } else {
      if (errno != EAGAIN && errno != EWOULDBLOCK) Finish(tail);
      break;
    }
  }
}

std::string CutLine(std::string line, std::size_t limit) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  if (line.size() <= limit) return line;
  std::size_t cut = limit;
  // Not within a character: back to the first byte of the one the cut would split.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  line.resize(cut);
  return line;
}

// Every tail, and the thread that reads them. Only the thread closes a pipe, so a descriptor it
// waits on is never closed and given to another file meanwhile. It lives as long as the process.
class TailReader {
 public:
  OutputTail Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    const int id = ++last_id_;
    tails_[id].fd = ends[0];
    Wake();
    return {id, ends[1]};
  }

  std::string Take(int id, std::size_t limit) {
    std::string line;
    {
      std::lock_guard lock(mutex_);
      const auto it = tails_.find(id);
      if (it == tails_.end()) return {};
      Tail& tail = it->second;
      Drain(tail);
      line = IsBlank(tail.partial) ? tail.line : tail.partial;
      tail.taken = true;
      tail.line.clear();
      tail.partial.clear();
      if (tail.fd < 0) tails_.erase(it);
      Wake();
    }
    return CutLine(std::move(line), limit);
  }

 private:
  void Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
  }

  void Run() {
    std::vector<pollfd> watched;
    std::vector<int> ids;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        watched.assign(1, pollfd{wake_fd_, POLLIN, 0});
        ids.assign(1, 0);
        for (auto it = tails_.begin(); it != tails_.end();) {
          Tail& tail = it->second;
          if (tail.at_end && tail.fd >= 0) {
            close(tail.fd);
            tail.fd = -1;
          }
          if (tail.fd < 0) {
            it = tail.taken ? tails_.erase(it) : std::next(it);
            continue;
          }
          watched.push_back(pollfd{tail.fd, POLLIN, 0});
          ids.push_back(it->first);
          ++it;
        }
      }
      if (poll(watched.data(), watched.size(), -1) <= 0) continue;
      if (watched[0].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wake_fd_, &count, sizeof count);
      }
      std::lock_guard lock(mutex_);
      for (std::size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) continue;
        const auto it = tails_.find(ids[i]);
        if (it != tails_.end()) Drain(it->second);
      }
    }
  }

  std::mutex mutex_;
  std::map<int, Tail> tails_;
  int last_id_ = 0;
  int wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::thread thread_;
};

TailReader& Reader() {
  // Never destroyed: its thread waits on it until the process ends.
  static TailReader* reader = new TailReader;
  return *reader;
}

}  // namespace

OutputTail OpenOutputTail() { return Reader().Open(); }

std::string TakeOutputTail(int id, std::size_t limit) { return Reader().Take(id, limit); }

}  // namespace vx::platform
