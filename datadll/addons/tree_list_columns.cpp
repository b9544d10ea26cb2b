// The tree list as the list's source: each row's fields in the places its list's format reads
// them, for a list of one tree column and for one of several columns.
#include <algorithm>
#include <string>
#include <vector>

#include "datadll/addons/tree_list_class.h"

namespace vx::addons {

// The text, then what the tree column's format asks for: four colours, an icon's number in the
// list's icons (from 1; 0 none), the level.
std::vector<std::string> ULTRATREECLASS::Fields(std::size_t row) const {
  if (!column_fields_.empty() || !kind_fields_.empty()) return ColumnFields(rows_[row]);
  const Row& r = rows_[row];
  std::vector<std::string> out = {r.text};
  const ListColumn* column = list_ && !list_->Columns().empty() ? &list_->Columns()[0] : nullptr;
  if (column && column->colors) {
    for (long c : r.colours) out.push_back(std::to_string(c));
  }
  if (column && column->icon) {
    const auto at = std::find(icons_.begin(), icons_.end(), r.icon);
    out.push_back(r.icon.empty() || at == icons_.end() ? "0"
                                                       : std::to_string(at - icons_.begin() + 1));
  }
  out.push_back(std::to_string(r.level));
  return out;
}

// A row of several columns: each column's value at its field (the first column's the row's text
// unless TAKEFORMAT gave it another), the tree column's colours, icon and level after its
// value, the other columns' colours and icons the list's own, and the fields PREPAREFIELD named.
std::vector<std::string> ULTRATREECLASS::ColumnFields(const Row& r) const {
  const std::vector<ListColumn> none;
  const std::vector<ListColumn>& columns = list_ ? list_->Columns() : none;
  int width = 0;
  for (const ListColumn& c : columns) width = std::max(width, c.NextField() - 1);
  for (const ColumnField& c : column_fields_) width = std::max(width, c.field);
  for (const auto& [kind, field] : kind_fields_) width = std::max(width, field);
  std::vector<std::string> out(static_cast<std::size_t>(width));
  const auto put = [&](int field, std::string value) {
    if (field >= 1 && field <= width) out[static_cast<std::size_t>(field - 1)] = std::move(value);
  };
  const ListColumn* tree = nullptr;
  for (const ListColumn& c : columns) {
    if (c.tree && !tree) tree = &c;
  }
  if (!tree && !columns.empty()) tree = &columns.front();
  if (tree) put(tree->field, r.text);
  for (const ListColumn& c : columns) {
    const bool own = &c == tree;
    for (int i = 0; c.colors && i < 4; ++i)
      put(c.ColorField() + i, std::to_string(own ? r.colours[static_cast<std::size_t>(i)] : -1));
    if (c.icon) {
      const auto at = std::find(icons_.begin(), icons_.end(), r.icon);
      put(c.IconField(), !own || r.icon.empty() || at == icons_.end()
                             ? "0"
                             : std::to_string(at - icons_.begin() + 1));
    }
    if (c.tree) put(c.TreeField(), std::to_string(r.level));
  }
  for (const auto& [field, text] : r.cells) put(field, text);
  for (const auto& [kind, field] : kind_fields_) {
    switch (kind) {
      case LevelField:
        put(field, std::to_string(r.level));
        break;
      case PositionField:
        put(field, r.position);
        break;
      case ChainField:
        put(field, r.path);
        break;
      case SectionField:
        put(field, std::to_string(r.section));
        break;
      default:
        put(field, r.position.substr(r.position.rfind('.') + 1));
        break;
    }
  }
  return out;
}

}  // namespace vx::addons
