// The desktop tests' X server: a private Xvfb big enough for the program's frame and its
// windows.
#pragma once

#include <string>
#include <vector>

#include "support/private_x_server.h"

namespace vx::test {

class XServer : public PrivateXServer {
 public:
  // `extra` are further arguments of the server's ("-auth", a key file), after its own.
  explicit XServer(const std::vector<std::string>& extra = {})
      : PrivateXServer("1024x768x24", extra) {}
};

}  // namespace vx::test
