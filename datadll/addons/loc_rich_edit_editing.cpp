// The rich editor's editing commands: undo, the clipboard, the caret and selection, focus and
// showing, its buttons' look and place, its size limit, and each edit the control reports.
#include "datadll/addons/loc_rich_edit_class.h"

#include <algorithm>

#include "platform/user_file.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/rich_document_range.h"
#include "runtime/window/rich_text_rtf.h"

namespace vx {

void LOCRICHEDITCLASS::UNDO() {
  if (!window_ || undo_.empty()) return;
  Editor().Value(undo_.back());
  accepted_ = undo_.back();
  undo_.pop_back();
  INFO_.MODIFIED = true;
}

void LOCRICHEDITCLASS::COPY() {
  if (!window_ || SelStart() == SelEnd()) return;
  // The text, and beside it the same text formatted, which a rich-text paste takes instead.
  const RichDocument doc = Document();
  SETCLIPBOARD(doc.TextRange(SelStart(), SelEnd()),
               WriteRtf(RichDocumentRange(doc, SelStart(), SelEnd())));
}

void LOCRICHEDITCLASS::CUT() {
  if (!window_ || SelStart() == SelEnd()) return;
  COPY();
  long caret = SelStart();
  Modify([&](RichDocument& doc, long start, long end) { caret = doc.Replace(start, end, ""); });
  Select(caret, caret);
}

void LOCRICHEDITCLASS::PASTE() {
  if (!window_) return;
  // Formatted text keeps its formats; text alone takes the format of what it follows.
  const std::string rtf = CLIPBOARDRTF();
  const std::optional<RichDocument> rich = rtf.empty() ? std::nullopt : ReadRtf(rtf);
  const std::string text = CLIPBOARD();
  if ((!rich || rich->Empty()) && text.empty()) return;
  long caret = SelStart();
  Modify([&](RichDocument& doc, long start, long end) {
    caret = rich && !rich->Empty() ? doc.Insert(start, end, *rich) : doc.Replace(start, end, text);
  });
  Select(caret, caret);
}

void LOCRICHEDITCLASS::SELECTTEXT(std::optional<long> position) {
  if (!window_) return;
  const long length = Document().Length();
  if (!position) {
    Select(0, SelEnd());
  } else if (*position <= 0) {
    Select(0, length);
  } else {
    Select(SelStart(), length);
  }
}

void LOCRICHEDITCLASS::SETFOCUS() {
  if (window_) window_->Select(editor_);
}

void LOCRICHEDITCLASS::SHOWWINDOW(bool show) {
  if (window_) Editor().Hide(!show);
}

void LOCRICHEDITCLASS::FLATBUTTONS(bool flat) {
  flat_buttons_ = flat;
  if (!window_) return;
  for (const auto& [name, control] : buttons_) {
    if (Control* c = window_->Find(control); c && c->Type() == ControlType::Button)
      c->Set(Prop::Flat, flat);
  }
}

void LOCRICHEDITCLASS::FIXBUTTONS(WINDOWRESIZECLASS& resizer) {
  if (!window_) return;
  // The toolbar stays as the window's designer laid it out: a text button or a list would
  // otherwise stretch with the area as a picture button would, and gain nothing by it.
  for (const auto& [name, control] : buttons_)
    resizer.SetStrategy(control, WINDOWRESIZECLASS::FixTopLeft);
  resizer.SetStrategy(editor_, WINDOWRESIZECLASS::Stretch);
  if (ruler_) resizer.SetStrategy(ruler_, WINDOWRESIZECLASS::StretchWidth);
}

void LOCRICHEDITCLASS::LIMITSIZE(long bytes) { limit_ = std::max(0L, bytes); }

void LOCRICHEDITCLASS::TakeEdit() {
  if (!window_) return;
  const std::string now = Editor().Get(Prop::Value);
  if (limit_ > 0 && Document().Length() > limit_) {
    Editor().Value(accepted_);  // the text would not fit: the edit is taken back
    const long length = Document().Length();
    Select(length, length);
    return;
  }
  if (now != accepted_) {
    undo_.push_back(accepted_);
    INFO_.MODIFIED = true;
  }
  accepted_ = now;
}

}  // namespace vx
