/*
 * Opens the message form to insert a message for a contact, and fills the MESSAGES buffer's
 * addressing fields from a contact record. NewMessageTo sets the request to insert and the
 * response to cancelled before the form runs, so a form closed without saving answers
 * RequestCancelled.
 */
#include "program/organiser/new_message_to.h"

#include <string>

#include "datadll/dictionary/contact_tables.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/request_globals.h"
#include "program/organiser/message_windows.h"
#include "runtime/text_functions.h"

namespace vx {

long NewMessageTo(std::int32_t contact_id) {
  SetCurrentRequest(InsertRecord);
  SetCurrentResponse(RequestCancelled);
  UpdateMessages(contact_id);
  return CurrentResponse();
}

bool AddressMessageToContact(std::int32_t contact_id) {
  if (contact_id == 0) return false;
  if (C_.ClientID != contact_id) {
    const CONTACT_RECORD kept = C_;
    if (ACCESS_CONTACT->Open() != 0) return false;
    C_.ClientID = contact_id;
    const bool found = ACCESS_CONTACT->TryFetch(C__KEYCLIENTID) == 0;
    ACCESS_CONTACT->Close();
    // Only a failed read puts the CONTACT buffer back; a contact that was found stays in C_ after
    // the call.
    if (!found) {
      C_ = kept;
      return false;
    }
  }
  M_.ContactID = C_.ClientID;
  M_.EmailTo = C_.Email.clipped();
  M_.EmailToName = LEFT(CLIP(C_.FirstName.view()) + " " + CLIP(C_.LastName.view()));
  return true;
}

}  // namespace vx
