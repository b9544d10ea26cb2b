/*
 * Keeps OPENWINDOWQUEUE, a table shared by runtime threads that pairs each open single-instance
 * window's name with the thread showing it. A window calls EnterSingleInstance as it starts and
 * LeaveSingleInstance as it ends, and others reach it through PostToOpenWindow. Every call passes
 * its key and record through the queue's one buffer, so the name is put there before each lookup.
 */
#include "program/windows/open_windows.h"

#include "runtime/events.h"
#include "runtime/threads.h"
#include "runtime/window/window.h"

namespace vx {

Queue<OPENWINDOWQUEUE_RECORD> OPENWINDOWQUEUE;

bool EnterSingleInstance(std::string_view name) {
  OPENWINDOWQUEUE.buffer.NAME = name;
  // GetBy looks up the NAME set in the buffer; 0 means a record was found and loaded, so THREAD is
  // then the owner's thread.
  if (OPENWINDOWQUEUE.GetBy(&OPENWINDOWQUEUE_RECORD::NAME) == 0) {
    const long thread = OPENWINDOWQUEUE.buffer.THREAD;
    // An entry whose thread has gone (a window that never reached its close) must not keep
    // the window from ever opening again.
    if (ThreadAlive(thread)) {
      POST(EVENT_GainFocus, 0, thread);
      return false;
    }
    OPENWINDOWQUEUE.Delete();
  }
  // The buffer is filled afresh so that the record added carries this name and the calling thread,
  // whatever the lookup left in it.
  OPENWINDOWQUEUE.buffer.NAME = name;
  OPENWINDOWQUEUE.buffer.THREAD = static_cast<std::int32_t>(THREAD());
  OPENWINDOWQUEUE.Add();
  return true;
}

void LeaveSingleInstance(std::string_view name) {
  // Walks from the last record to the first so that a Delete does not shift the positions still to
  // visit; entries of the same name held by other threads stay.
  for (long i = OPENWINDOWQUEUE.Records(); i >= 1; --i) {
    OPENWINDOWQUEUE.Get(i);
    if (OPENWINDOWQUEUE.buffer.NAME == name && OPENWINDOWQUEUE.buffer.THREAD == THREAD())
      OPENWINDOWQUEUE.Delete();
  }
}

void PostToOpenWindow(std::string_view name, int event) {
  OPENWINDOWQUEUE.buffer.NAME = name;
  if (OPENWINDOWQUEUE.GetBy(&OPENWINDOWQUEUE_RECORD::NAME) != 0) return;
  const long thread = OPENWINDOWQUEUE.buffer.THREAD;
  if (ThreadAlive(thread)) POST(event, 0, thread);
}

void BringWindowForward(Window& window, int list) {
  // Restored from iconised before ToFront, so the raised window is not left as an icon.
  if (window.GetNumber(Prop::Iconize) != 0) window.Set(Prop::Iconize, false);
  window.ToFront();
  if (list) window.Select(list);
}

}  // namespace vx
