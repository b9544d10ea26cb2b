/*
 * Implements both helpers as a SetError call followed by returning the code that was passed in.
 */
#include "runtime/storage/error_result.h"

#include "runtime/storage/errors.h"

namespace vx::storage {

int Ok() {
  ClearError();
  return kNoError;
}

int Code(int code, const std::string& name) {
  SetError(code, name);
  return code;
}

}  // namespace vx::storage
