// Connects the process to the desktop's session bus on a thread of its own while the GUI thread
// makes the front end, so that the connection stands when the application first asks for it.
//
// Qt's X11 platform asks for the session bus before the first window goes on the screen: its
// accessibility bridge, made when a window is first shown or when the application's loop starts,
// connects to the bus there and then, and the GUI thread waits while Qt starts the thread that
// owns the bus connections and that thread connects (on a desktop: a socket, the bus's
// authentication and its greeting). Qt keeps one session bus connection for the process and
// makes it for whichever thread asks first, so a connection made here is the one the bridge
// then finds. Nothing else changes: the same connection is made, only sooner and beside the
// GUI thread's work; a bus that is not there fails here as it would have there.
#pragma once

#include <thread>

namespace vx::qt {

class SessionBusAhead {
 public:
  // Starts connecting; call on the GUI thread once the QApplication exists.
  SessionBusAhead();
  // Waits for the connection to be made or refused; call before the QApplication goes.
  ~SessionBusAhead();
  SessionBusAhead(const SessionBusAhead&) = delete;
  SessionBusAhead& operator=(const SessionBusAhead&) = delete;

 private:
  std::thread connecting_;
};

}  // namespace vx::qt
