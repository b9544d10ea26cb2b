// The storage engine's own shorthand for ending a call: set the calling thread's last error
// (errors.h) and return the runtime code, so that every backend reports alike.
#pragma once

#include <string>

namespace vx::storage {

int Ok();                                     // success: clears the thread's error
int Code(int code, const std::string& name);  // the code `code` on the table `name`

}  // namespace vx::storage
