// The last line a started program writes to its standard error, kept without keeping the rest.
//
// The program writes into a pipe whose other end a thread of this layer reads as fast as it is
// written, keeping only the last line that is not blank: a program that writes a hundred
// megabytes costs a small buffer, is never slowed by a full pipe, and its words reach neither
// this program's own output nor the disk. The line is read when the program has ended (for the
// exit-code log), whatever it wrote last.
#pragma once

#include <string>

namespace vx::platform {

// One tail: its number, and the pipe's end to give the program as its standard error
// (ProcessRequest::error_output). The caller closes write_end once the program has started (or
// failed to), so that the tail sees the end of the output when the program ends.
struct OutputTail {
  int id = 0;  // 0: no pipe could be made (write_end is then -1)
  int write_end = -1;
};

// A new tail.
OutputTail OpenOutputTail();

// The last line that is not blank of what was written to tail `id` so far (what is waiting in
// the pipe included), cut to `limit` bytes without splitting a character; empty when nothing
// was written, or for an unknown id. The tail is let go: whatever is still written to it is
// read and dropped until its writers have closed it.
std::string TakeOutputTail(int id, std::size_t limit = 1024);

}  // namespace vx::platform
