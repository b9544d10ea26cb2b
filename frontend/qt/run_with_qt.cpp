#include "frontend/qt/run_with_qt.h"

#include <unistd.h>
#include <QApplication>
#include <QSessionManager>
#include <QThreadPool>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "frontend/qt/display_libraries.h"
#include "frontend/qt/display_probe.h"
#include "frontend/qt/first_drawing.h"
#include "frontend/qt/front_end_latch.h"
#include "frontend/qt/headless_front_end.h"
#include "frontend/qt/page_painter.h"
#include "frontend/qt/qt_front_end.h"
#include "frontend/qt/session_bus_ahead.h"
#include "platform/processor_placement.h"
#include "platform/session_end.h"
#include "platform/x11_display.h"
#include "runtime/events.h"
#include "runtime/threads.h"

namespace vx::qt {
namespace {

void Report(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "VX: the program stopped: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "VX: the program stopped on an unknown exception\n");
  }
}

int RunHeadless(const std::function<void()>& main_procedure, HeadlessNote note) {
  std::fprintf(
      stderr,
      "VX: no display; running without windows (message boxes take their default button)\n");
  HeadlessFrontEnd headless(std::move(note));
  SetFrontEnd(&headless);
  std::exception_ptr failure;
  try {
    RunProgram(main_procedure);
  } catch (...) {
    failure = std::current_exception();
  }
  SetFrontEnd(nullptr);
  if (failure) Report(failure);
  return failure ? 1 : 0;
}

// What the program's run and the Qt loop share.
struct QtRun {
  std::thread runtime;
  std::atomic<bool> ended{false};
  // The application once it exists (guarded by `app_mutex`, as `ended` is set): the program's
  // end quits its loop, or keeps it from starting when the program ended before it could.
  std::mutex app_mutex;
  QApplication* app = nullptr;
  std::exception_ptr failure;
  QtFrontEnd* front_end = nullptr;
  HeadlessNote headless_note;
};

// The Qt loop has stopped while the program runs on (the session ended, or the display went
// away): the rest runs headless, and Main is told to close down until it has.
void CloseDownHeadless(QtRun& run) {
  HeadlessFrontEnd headless(std::move(run.headless_note));
  SetFrontEnd(&headless);
  while (!run.ended) {
    // A question asked just before the switch still reached the Qt front end: answer it too.
    run.front_end->AnswerOpenRequests();
    POST(EVENT_CloseDown, 0, 1);
    for (int i = 0; i < 50 && !run.ended; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.runtime.join();
  SetFrontEnd(nullptr);
}

// The run in progress, set while RunWithQt runs on the GUI thread: whatever ends the process
// meanwhile is never an ordinary end.
QtRun* gWatchedRun = nullptr;
std::thread::id gGuiThread;

// The display went away under the running program (or the process is being ended from the GUI
// thread for another reason): the program ends as it does at the end of the session (questions
// take their defaults, every window and table is closed, the exit is logged), and the process
// leaves with _exit, destroying nothing that another thread might still be using.
[[noreturn]] void EndAfterDisplayLoss(QtRun& run) {
  gWatchedRun = nullptr;
  if (!run.ended) {
    std::fprintf(
        stderr,
        "VX: the connection to the display was lost; closing down as at the end of the session\n");
    platform::SessionQueryEnd();
    platform::SessionEnd();
    CloseDownHeadless(run);
  } else if (run.runtime.joinable()) {
    run.runtime.join();  // the program had just ended: let it finish
  }
  if (run.failure) Report(run.failure);
  std::fflush(nullptr);
  _exit(run.failure ? 1 : kExitDisplayLost);
}

// Qt ends the process with exit() on the GUI thread when its connection to the display breaks
// (the X server died, a remote display went away). exit() would destroy the program's static
// objects while its threads still run and use them. exit() first destroys the calling
// thread's thread_local objects, so this one, made on the GUI thread, takes over before any of
// that.
struct DisplayLossGuard {
  ~DisplayLossGuard() {
    if (QtRun* const run = gWatchedRun) EndAfterDisplayLoss(*run);
  }
};

// Other versions of Qt's X plugin stop with a fatal message (and abort()) instead: that message
// is taken the same way.
QtMessageHandler gPreviousMessageHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gPreviousMessageHandler) gPreviousMessageHandler(type, context, text);
  if (type == QtFatalMsg && gWatchedRun && std::this_thread::get_id() == gGuiThread &&
      text.contains(QLatin1String("X11 connection"))) {
    EndAfterDisplayLoss(*gWatchedRun);
  }
}

// The program's thread moves the process into its data folder while Qt is still connecting to
// the display and to the session manager, which read the files the environment names for their
// keys: a name relative to the folder the program started in is made whole first.
void FixKeyFilesInEnvironment() {
  for (const char* name : {"XAUTHORITY", "ICEAUTHORITY"}) {
    const char* value = std::getenv(name);
    if (!value || !*value || value[0] == '/') continue;
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(value, ec);
    if (!ec) setenv(name, whole.c_str(), 1);
  }
}

// Starts the program on its runtime thread, on another processor than the GUI thread's, which
// builds the application meanwhile. Its end quits the application's loop, once there is one.
void StartProgram(QtRun& run, const std::function<void()>& main_procedure) {
  run.runtime = platform::ProcessorPlacement::StartAwayFromCaller([&run, main_procedure] {
    try {
      RunProgram(main_procedure);
    } catch (...) {
      run.failure = std::current_exception();
    }
    std::lock_guard lock(run.app_mutex);
    run.ended = true;
    if (run.app) {
      QMetaObject::invokeMethod(
          run.app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
  });
}

// Whether there is a display to draw on. An X11 display is asked on a thread of its own, which
// waits for the display server to answer, while this one loads the libraries Qt will need for
// it: that thread sleeps while the libraries are mapped, so it costs the loading none of the
// interruptions display_libraries.h is about. Where there is no display the libraries are left
// loaded and unused.
bool DisplayAvailableWhileLoadingLibraries() {
  const char* x11 = std::getenv("DISPLAY");
  if (!x11 || !*x11) return DisplayAvailable();
  bool available = false;
  std::thread asking = platform::ProcessorPlacement::StartAwayFromCaller(
      [&available] { available = DisplayAvailable(); });
  LoadDisplayLibraries();
  asking.join();
  return available;
}

}  // namespace

int RunWithQt(int argc, char** argv, std::function<void()> main_procedure,
              HeadlessNote headless_note) {
  // Before any other thread reads the environment: the display's key file among others.
  FixKeyFilesInEnvironment();
  if (!DisplayAvailableWhileLoadingLibraries())
    return RunHeadless(main_procedure, std::move(headless_note));

  // The program starts at once, while Qt connects to the display and builds its application
  // here: it finds its data folder and opens its database meanwhile, and its first word to the
  // front end waits in the latch until the front end exists. The locale the application would
  // set is set first, so that the program runs in the same one throughout.
  std::setlocale(LC_ALL, "");
  FirstDrawing first_drawing;  // after the locale and the environment: it reads both
  QtRun run;
  run.headless_note = std::move(headless_note);
  FrontEndLatch latch;
  SetFrontEnd(&latch);
  StartProgram(run, main_procedure);

  QApplication app(argc, argv);
  // The windows belong to the menu entry varnodex.desktop, whose StartupWMClass names the class
  // Qt gives them (the program's file name, "VX"), so a task bar groups them under its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("varnodex"));
  // Qt's raster painter splits every fill taller than about a hundred lines among the threads
  // of the global pool, up to one per core, and each pooled thread then keeps its stack, its
  // malloc arena and a copy of every thread-local object for as long as it lives. The program's
  // windows are small and nothing else of it uses the pool: one pooled thread paints as fast.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QApplication::setQuitOnLastWindowClosed(
      false);  // the program ends itself (it may live in the tray)
  // Qt's handler for a broken X connection ends the process from whichever thread met it; the
  // program's own lets that thread go on (the GUI thread's loss is taken by EndAfterDisplayLoss).
  platform::SurviveConnectionLoss(nullptr);
  const SessionBusAhead session_bus;  // goes before the application does
  first_drawing.LookThroughIconTheme();
  auto front_end = std::make_unique<QtFrontEnd>();
  // Reports measure their texts as the printer and the preview will draw them.
  static const QtTextMeasure report_text_measure;
  report::SetTextMeasure(&report_text_measure);

  run.front_end = front_end.get();
  static thread_local DisplayLossGuard display_loss;
  gGuiThread = std::this_thread::get_id();
  gWatchedRun = &run;
  gPreviousMessageHandler = qInstallMessageHandler(OnQtMessage);

#ifndef QT_NO_SESSIONMANAGER
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
    if (!platform::SessionQueryEnd() && manager.allowsInteraction()) manager.cancel();
  });
#endif
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&run] {
    // Quitting for any reason but the program's end is the session ending under us.
    if (!run.ended) platform::SessionEnd();
  });

  SetFrontEnd(front_end.get());
  latch.Open(front_end.get());
  bool ended_already = false;
  {
    std::lock_guard lock(run.app_mutex);
    run.app = &app;
    ended_already = run.ended;
  }
  if (!ended_already) {
    // Before the loop, whose start connects the accessibility bridge to the session bus: the
    // fonts are opened while that connection is still being made on its own thread, and the
    // program's first words wait in the queue until the first window can be drawn.
    first_drawing.Prepare();
    QApplication::exec();
  }
  first_drawing.Wait();

  // The loop can end before the program does (the session ended).
  if (!run.ended) {
    CloseDownHeadless(run);
  } else {
    run.runtime.join();
    SetFrontEnd(nullptr);
  }
  gWatchedRun = nullptr;
  qInstallMessageHandler(gPreviousMessageHandler);
  front_end.reset();
  if (run.failure) Report(run.failure);
  return run.failure ? 1 : 0;
}

}  // namespace vx::qt
