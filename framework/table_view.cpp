#include "framework/table_view.h"

#include <cctype>
#include <cstddef>
#include <limits>

namespace vx {

std::string KeyOrderName(const storage::KeyDef* key) {
  if (!key) return "File Sequence";
  if (!key->description.empty() && key->description.find(':') == std::string::npos)
    return key->description;
  // "HolidayDate", "ClientID": a word starts at a capital that follows a small letter.
  std::string name;
  for (const storage::KeyComponent& component : key->components) {
    if (!name.empty()) name += "/";
    for (std::size_t i = 0; i < component.field.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(component.field[i]);
      if (i > 0 && std::isupper(c) &&
          std::islower(static_cast<unsigned char>(component.field[i - 1])))
        name += ' ';
      name += static_cast<char>(c);
    }
  }
  return name;
}

std::string TableView::OrderName(int order) const {
  return KeyOrderName(order >= 1 && order <= static_cast<int>(orders_.size()) ? orders_[order - 1]
                                                                              : nullptr);
}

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
