#include "program/script_engine/script_mail.h"

#include <exception>
#include <map>

#include "program/common/program_services.h"
#include "program/script_engine/script_messages.h"
#include "program/script_engine/script_queue.h"
#include "runtime/threads.h"

namespace vx {
namespace {

// The sends the steps started, by number: empty while a send goes on, its end once it has
// ended. Guarded by the runtime lock like the queue itself.
std::map<std::int32_t, std::optional<ScriptEmailEnd>> g_sends;
std::int32_t g_last_send = 0;

void RunSend(ScriptMailSender sender, std::int32_t email_id, std::int32_t send) {
  ScriptEmailEnd end;
  try {
    end.result = sender(email_id, 0, 1);
  } catch (const std::exception& failure) {
    // Told by the step on Main's tick, as a step that throws there is.
    end.failure = failure.what();
    if (end.failure.empty()) end.failure = "the mail could not be sent";
  }
  g_sends[send] = std::move(end);
}

// Ends no step waits for any more (its script was stopped or replaced) are dropped.
void ForgetUnclaimedEnds() {
  for (auto it = g_sends.begin(); it != g_sends.end();) {
    bool claimed = !it->second.has_value();
    for (const ScriptQueueEntry& entry : ScriptQueue)
      claimed = claimed || entry.MailSend == it->first;
    it = claimed ? std::next(it) : g_sends.erase(it);
  }
}

}  // namespace

std::int32_t StartScriptEmail(std::int32_t email_id, MessageReporter& messages) {
  ForgetUnclaimedEnds();
  const std::int32_t send = ++g_last_send;
  const ScriptMailSender sender = CurrentProgramServices().script_mail;
  if (sender == nullptr) {
    ShowScriptMessage(messages, "Error!",
                      "Email not setup.  Select File > Options, Email tab, and fill in the "
                      "required information.");
    g_sends[send] = ScriptEmailEnd{1, {}};
    return send;
  }
  g_sends[send] = std::nullopt;
  if (THREAD() == 0) {
    RunSend(sender, email_id, send);  // no run, so no tick to keep going
  } else {
    START([sender, email_id, send] { RunSend(sender, email_id, send); });
  }
  return send;
}

std::optional<ScriptEmailEnd> TakeScriptEmailEnd(std::int32_t send) {
  const auto it = g_sends.find(send);
  if (it == g_sends.end()) return ScriptEmailEnd{1, "the mail's send was lost"};
  if (!it->second) return std::nullopt;
  ScriptEmailEnd end = std::move(*it->second);
  g_sends.erase(it);
  return end;
}

}  // namespace vx
