// The list's filters: one added from the popup on the selected cell's value, the filters put
// together into one expression and applied to the browse, and cancelled.
#include "datadll/xplore/xplore_class.h"

#include <cctype>

#include "framework/window_manager.h"
#include "runtime/expression/quoted_text.h"
#include "runtime/pictures.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {

namespace {

char PictureType(std::string_view picture) {
  if (!picture.empty() && picture.front() == '@') picture.remove_prefix(1);
  return picture.empty()
             ? 'S'
             : static_cast<char>(std::toupper(static_cast<unsigned char>(picture.front())));
}

bool IsTextPicture(std::string_view picture) {
  const char type = PictureType(picture);
  return type == 'S' || type == 'P' || type == 'K';
}

}  // namespace

void XPLORECLASS::ADDFILTER(int event) {
  BrowseClass* browse = Browse();
  GETCOLUMNINFO();
  const XPGQ* column = SQEntry(CURRENTCOL);
  if (!browse || !column || column->FIELD.empty() || !column->VIEWFIELD || browse->Selected() < 1)
    return;
  const std::string cell = SelectedCell();
  std::string op = "=";
  if (event == EVENT_XploreFilterNotEqual) op = "<>";
  if (event == EVENT_XploreFilterLess) op = FILTEREQUAL ? "<=" : "<";
  if (event == EVENT_XploreFilterGreater) op = FILTEREQUAL ? ">=" : ">";
  // The record's value against the cell's: texts by their shown text (letter case aside when
  // UPPER), dates, times and numbers by value.
  std::string left = column->FIELD;
  std::string right;
  if (IsTextPicture(column->PICTURE)) {
    if (UPPER) {
      left = "UPPER(" + left + ")";
      right = "UPPER(" + QuotedText(cell) + ")";
    } else {
      right = QuotedText(cell);
    }
  } else {
    right = QuotedText(column->PICTURE.empty() ? cell : DEFORMAT(cell, column->PICTURE));
  }
  // A new limit of the same kind on the same field takes the old one's place.
  auto kind = [](const std::string& o) { return o == "=" || o == "<>" ? 0 : o[0] == '<' ? 1 : 2; };
  std::erase_if(conditions_, [&](const Condition& c) {
    return c.field == column->FIELD && kind(c.op) == kind(op);
  });
  conditions_.push_back({column->FIELD, op, left + " " + op + " " + right});
  APPLYFILTER();
  if (Manager()) Manager()->Reset(false);
}

void XPLORECLASS::CANCELFILTER() {
  conditions_.clear();
  APPLYFILTER();
  if (Manager()) Manager()->Reset(false);
}

std::string XPLORECLASS::FilterExpression() const {
  std::string text;
  for (const Condition& c : conditions_) {
    if (!text.empty()) text += " AND ";
    text += "(" + c.expression + ")";
  }
  return text;
}

void XPLORECLASS::APPLYFILTER() {
  BrowseClass* browse = Browse();
  if (!browse) return;
  const int orders = FILTERSHARED ? BrowseClass::AllOrders : 0;
  if (conditions_.empty()) {
    browse->ClearFilter("Xplore", orders);
    filter_.reset();
    SETFILTERS();
    return;
  }
  if (!bindings_ready_) {
    // Each column's label reads the record: through the browse's own bindings when it has
    // them, else from the row the browse makes of the record.
    for (const XPGQ& column : FQ) {
      if (column.FIELD.empty() || !column.QNOS) continue;
      const int slot = browse->Bindings.Find(column.FIELD);
      const std::size_t field = static_cast<std::size_t>(column.QNOS);
      const bool text = IsTextPicture(column.PICTURE);
      filter_bindings_.Bind(column.FIELD, [browse, slot, field, text] {
        if (slot >= 0) return browse->Bindings.Read(slot);
        browse->Q.clear();
        browse->SetQueueRecord();
        if (field > browse->Q.size()) return ExprValue();
        const std::string& value = browse->Q[field - 1];
        return text ? ExprValue::Text(value) : ExprValue::Number(ExprValue::Text(value).AsNumber());
      });
    }
    bindings_ready_ = true;
  }
  filter_ = std::make_shared<Expression>(FilterExpression(), filter_bindings_);
  std::shared_ptr<Expression> filter = filter_;
  browse->SetFilter([filter] { return filter->ok() && filter->Evaluate().IsTrue(); }, "Xplore",
                    orders);
  SETFILTERS();
}

}  // namespace vx
