// Writing a whole buffer to a file descriptor. A write may take only part of what it is given,
// or be interrupted by a signal before it takes anything; every caller that writes a file in one
// piece needs the same loop, so it is here once.
#pragma once

#include <cstddef>
#include <string_view>

namespace vx::platform {

// Writes all of `data` to `fd`, going on after partial and interrupted writes. Answers 0, or the
// errno of the write that failed (EIO for a write that took nothing without saying why).
// `written`, when given, gets how many bytes went out, whether or not all did.
int WriteAll(int fd, std::string_view data, std::size_t* written = nullptr);

}  // namespace vx::platform
