// A private Xvfb server for one test, on a free display number: tests that write properties of
// the root window, start a window manager or a tray host, or kill the server under the program
// must not disturb (or be disturbed by) other tests sharing the session's display.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace vx::test {

class PrivateXServer {
 public:
  // Starts Xvfb with one screen of `screen` ("WxHxDepth"); `extra` are further arguments of the
  // server's ("-auth", a key file), after its own. ok() tells whether it came up.
  explicit PrivateXServer(const std::string& screen = "320x240x24",
                          const std::vector<std::string>& extra = {});
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":N"
  // Kills the server as a crash would (SIGKILL): its clients' connections break. Returns whether
  // its display number is held until this object goes, so that a server another test starts
  // meanwhile cannot answer under the dead one's name (false: another server took it at once).
  bool Crash();

 private:
  pid_t pid_ = -1;
  std::string name_;
  int held_name_ = -1;  // a socket bound to the dead server's address, never listening
};

}  // namespace vx::test
