/*
 * Keeps one ThreadLogout per thread; InLogout reports depth above zero.
 */
#include "runtime/storage/logout_depth.h"

namespace vx::storage {

ThreadLogout& ThisThreadLogout() {
  thread_local ThreadLogout logout;
  return logout;
}

bool InLogout() { return ThisThreadLogout().depth > 0; }

}  // namespace vx::storage
