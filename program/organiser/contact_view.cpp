/*
 * Walks the CONTACT table for the contact lists. Reset places the file on the key of the chosen
 * order, Next steps until the file reports a non-zero result, and Position with Fetch lets a row
 * be re-read later.
 */
#include "program/organiser/contact_view.h"

#include "datadll/dictionary/contact_tables.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/table_view.h"

namespace vx {

void ContactView::Reset(int order) {
  storage::File& file = ACCESS_CONTACT->file();
  if (order == category_order_) {
    // Loads the category into the key field, so SetEqual bounds the walk to that category's
    // contacts.
    C_.ContactCategory = category;
    walking_ = has_category &&
               file.SetEqual(C__KEYCATEGORY, {CONTACT_TABLE().FieldIndex("ContactCategory")}) == 0;
    return;
  }
  // An order outside 1..orders_.size(), for example 0, walks the file with no key.
  const storage::KeyDef* key =
      order >= 1 && order <= static_cast<int>(orders_.size()) ? orders_[order - 1] : nullptr;
  if (key) {
    file.Set(*key);
  } else {
    file.Set();
  }
  walking_ = true;
}

std::string ContactView::OrderName(int order) const {
  if (order == category_order_) return KeyOrderName(&C__KEYCATEGORY);
  return KeyOrderName(order >= 1 && order <= static_cast<int>(orders_.size()) ? orders_[order - 1]
                                                                              : nullptr);
}

bool ContactView::Next() {
  // Once a step fails, every later call returns false until Reset.
  if (!walking_) return false;
  walking_ = ACCESS_CONTACT->file().Next() == 0;
  return walking_;
}

long ContactView::Position() const { return static_cast<long>(ACCESS_CONTACT->file().Position()); }

bool ContactView::Fetch(long position) {
  // Position 0 counts as no record and is not fetched.
  return position != 0 && ACCESS_CONTACT->file().GetPosition(position) == 0;
}

}  // namespace vx
