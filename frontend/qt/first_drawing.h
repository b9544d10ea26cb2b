// Readies what drawing the program's first window will need, beside the work that must come
// before it, so that the frame is built and shown that much sooner.
//
// The first window's text and icons would each wait for a set-up done once, on first use:
// reading the font configuration (every file of it, and the cache of every font folder), and
// looking through the icon theme (whose index may name hundreds of folders) with the picture
// readers loaded. Each is done aside on a thread of its own instead: the font configuration
// from the start, while Qt connects to the display and builds its application; the icon theme
// once that application exists, while the GUI thread makes the front end, opens the font and
// builds and shows the first window. The GUI thread needs the fonts before it builds that
// window, and waits for the icon theme only when it first draws an icon of the theme. Each is
// done only as far as the first use would have; nothing is drawn.
//
// The font configuration is read in the system's idle class, on another processor than the GUI
// thread's: the display server and Qt's own threads, which the GUI thread waits on while it
// connects, take the processor from it whenever they are woken, instead of queueing behind it
// for a share. On a machine too busy to leave it a processor, the GUI thread brings the reading
// thread onto its own processor when it needs the fonts and waits for it there for a while
// (platform::IdleClassJob); it reads the configuration itself only when that thread is still
// not done by then.
#pragma once

#include <thread>

#include "platform/idle_class_job.h"

namespace vx::qt {

class FirstDrawing {
 public:
  // Starts reading the font configuration; needs no application.
  FirstDrawing();
  ~FirstDrawing() { Wait(); }
  FirstDrawing(const FirstDrawing&) = delete;
  FirstDrawing& operator=(const FirstDrawing&) = delete;

  // Starts looking through the icon theme. Call on the GUI thread once the QApplication exists;
  // meanwhile the GUI thread may read the program's own pictures and make icons by name
  // (NamedIcon), but look up no icon in the theme itself.
  void LookThroughIconTheme();
  // On the GUI thread, before the application's loop starts and so before the first window is
  // built: opens the application font.
  void Prepare();
  // Waits for whatever was started; call before the QApplication goes.
  void Wait();

 private:
  platform::IdleClassJob fonts_;  // reads the font configuration
  std::thread pictures_;          // the picture readers, then the icon theme
};

}  // namespace vx::qt
