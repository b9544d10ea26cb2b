// Writing a new message to a contact: the contacts list opens the message form to insert a
// message addressed to the highlighted contact. The form is called with the contact's id, and
// primes the new record addressed to that contact (AddressMessageToContact).
#pragma once

#include <cstdint>

namespace vx {

// Runs the message form on this thread to insert a message to the contact `contact_id`.
// Answers the form's response (GLOBALRESPONSE).
long NewMessageTo(std::int32_t contact_id);

// Addresses the message in the MESSAGES buffer to a contact: M_.ContactID, M_.EmailTo (the
// contact's address) and M_.EmailToName ("First Last", without surplus blanks). The contact is
// read by its id unless it stands in the CONTACT buffer already. Answers false (the message
// left as it was) when no such contact can be read.
bool AddressMessageToContact(std::int32_t contact_id);

}  // namespace vx
