#include "framework/table_view.h"

#include <cstddef>
#include <limits>

namespace vx {

void TableView::Reset(int order) {
  kept_.Forget();
  // The browse reads the whole order: on a server, in as few round trips as the batch allows.
  file_.ExpectRows(std::numeric_limits<std::size_t>::max());
  const storage::KeyDef* key =
      order >= 1 && order <= static_cast<int>(orders_.size()) ? orders_[order - 1] : nullptr;
  if (key) {
    file_.Set(*key);
  } else {
    file_.Set();
  }
}

}  // namespace vx
