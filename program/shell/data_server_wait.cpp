#include "program/shell/data_server_wait.h"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/window_manager.h"
#include "program/shell/start_up_session.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/dates.h"
#include "runtime/events.h"
#include "runtime/pictures.h"
#include "runtime/storage/server_store.h"  // the caption
#include "runtime/window/properties.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr long kLookTick = 25;          // hundredths between two looks whether a try has ended
constexpr int kTicksBetweenTries = 12;  // three seconds from the end of one try to the next
constexpr long kTextWidth = 300;        // dialog units
constexpr long kTextHeight = 110;

// One try of the server on a thread of its own. The window may end before the try does (End
// pressed while a connection waits out its time-out): the thread then finishes alone.
class ServerTry {
 public:
  ServerTry(const storage::ServerSettings& server, const ServerProbe& probe)
      : shared_(std::make_shared<Shared>()) {
    std::thread([shared = shared_, server, probe] {
      std::string reason = probe(server);
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->reason = std::move(reason);
    }).detach();
  }
  // The try's outcome once it has ended.
  std::optional<std::string> Outcome() const {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->reason;
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<std::string> reason;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace

namespace {

// What the window says of a try that failed for `reason`.
std::string FirstText(const storage::ServerSettings& server, const std::string& reason) {
  const std::string where =
      "the tasks are kept on the database server (" + storage::DescribeServer(server) + ")";
  if (storage::LogInRefused(reason)) {
    return "Varnodex cannot start yet: " + where + ", which refused the log-in: " + reason +
           "\n\nVarnodex does not try again by itself: a server that counts failed log-ins "
           "would lock the account.  Mend the password (in ~/.pgpass or the data folder's "
           "VXSERVER.INI) or the role, then press Retry; End closes Varnodex.";
  }
  return "Varnodex cannot start yet: " + where + ", which cannot be reached: " + reason +
         "\n\nVarnodex waits for the server: it tries again every few seconds and starts by "
         "itself as soon as the server answers.  Retry tries at once; End closes Varnodex "
         "instead.";
}

}  // namespace

bool WaitForDataServer(const storage::ServerSettings& server, const ServerProbe& probe) {
  const std::string first = probe(server);
  if (first.empty()) return true;

  // Before any table opens the scheduler has not started: say what the start waits for.
  std::string text = FirstText(server, first);
  // A refused log-in is tried again only when the user asks (Retry).
  bool refused = storage::LogInRefused(first);
  bool answered = false;
  int idle_ticks = 0;
  std::optional<ServerTry> trying;

  Window window(refused ? kLogInRefusedCaption : storage::kServerAwayCaption);
  // A box's width: the server's reason, and the last try's below it, wrap in the text.
  std::string shown = text;
  window.Text(shown).ReadOnly().Set(Prop::Width, kTextWidth).Set(Prop::Height, kTextHeight);
  Control& retry = window.Button("&Retry");
  Control& end = window.Button("&End");
  window.SetCancelButton(end);

  WindowManager manager(window);
  const WindowProcedureScope scope("WaitForDataServer", manager);
  manager.CancelControl = end;
  manager.On(EVENT_OpenWindow, [&] { window.Timer(kLookTick); });
  manager.OnAccepted(retry, [&] {
    if (trying) return;  // a try is under way: its outcome comes by itself
    idle_ticks = 0;
    trying.emplace(server, probe);
  });
  manager.On(EVENT_Timer, [&] {
    // The session ended meanwhile: the start goes no further, as at its other questions.
    if (StartUpSessionEnded()) {
      window.Timer(0);
      manager.PostClose();
      return;
    }
    if (!trying) {
      if (!refused && ++idle_ticks >= kTicksBetweenTries) {
        idle_ticks = 0;
        trying.emplace(server, probe);
      }
      return;
    }
    const std::optional<std::string> outcome = trying->Outcome();
    if (!outcome) return;
    trying.reset();
    if (outcome->empty()) {
      answered = true;
      window.Timer(0);
      manager.PostClose();
      return;
    }
    // The server may be away now where it refused before, or the other way round.
    if (storage::LogInRefused(*outcome) != refused) {
      refused = !refused;
      text = FirstText(server, *outcome);
      window.Title(refused ? kLogInRefusedCaption : storage::kServerAwayCaption);
    }
    shown = text + "\n\nTried again at " + FORMAT(CLOCK(), "@T4") + ": " + *outcome;
    window.Display();
  });
  manager.Run();
  return answered;
}

}  // namespace vx
