#include "program/common/log_in_retry.h"

#include "runtime/storage/server_store.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"

namespace vx {

bool OfferLogInRetry(const std::string& reason, const storage::ServerSettings* server) {
  if (!server || !storage::LogInRefused(reason)) return false;
  START([reason, settings = *server] {
    std::string why = reason;
    // Cancel is the default, so that a program closing down does not try again.
    while (MESSAGE(storage::ServerAwayText(why), kLogInRefusedCaption, MessageIcon::Exclamation,
                   BUTTON_RETRY | BUTTON_CANCEL, BUTTON_CANCEL) == BUTTON_RETRY) {
      why = storage::ReachServer(settings);
      if (why.empty()) storage::ServerAnsweredAgain();
      if (!storage::LogInRefused(why)) return;
    }
  });
  return true;
}

}  // namespace vx
