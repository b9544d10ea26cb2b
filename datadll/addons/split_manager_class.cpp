/*
 * Keeps splitter bars (SQ) and the controls attached to them (SFQ) for one area's window. When a
 * drag starts on a bar, the bar is recorded in the moving state and each attached control's gap
 * and the bar's limits are measured. Mouse moves then place the bar within those limits, and the
 * drop resizes or moves the attached controls using the gaps. MOVINGSPLIT and the *BEINGMOVED
 * fields are shared by the three handlers, which act only in that sequence.
 */
#include "datadll/addons/split_manager_class.h"

#include <algorithm>

#include "runtime/events.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// A control's position and size along the direction a bar of `orientation` moves.
long Pos(const Control& c, int orientation) {
  // A Vertical bar moves left and right, so it reads X and Width; any other orientation reads Y
  // and Height.
  return c.GetNumber(orientation == JNDSPLITMANAGERCLASS::Vertical ? Prop::X : Prop::Y);
}
long Size(const Control& c, int orientation) {
  return c.GetNumber(orientation == JNDSPLITMANAGERCLASS::Vertical ? Prop::Width : Prop::Height);
}

}  // namespace

// Calls KILL first, so a second INIT drops the old handlers and both queues. EDGEBUFFER goes back
// to 5, so set another margin after INIT. The handlers capture this; KILL, which the destructor
// also runs, takes them back.
void JNDSPLITMANAGERCLASS::INIT(Control& area, bool no_events) {
  KILL();
  area_ = &area;
  MOVINGSPLIT = false;
  EDGEBUFFER = 5;
  if (no_events) return;
  Window& window = area.OwnerWindow();
  handlers_ = {window.Register(EVENT_MouseMove, [this] { return TAKEMOUSEMOVEEVENT(); }),
               window.Register(EVENT_Drag, [this] { return TAKEDRAGEVENT(); }),
               window.Register(EVENT_Dragging, [this] { return TAKEDRAGGINGEVENT(); })};
}

void JNDSPLITMANAGERCLASS::KILL() {
  if (area_) {
    for (int id : handlers_) area_->OwnerWindow().Unregister(id);
  }
  handlers_.clear();
  SQ.clear();
  SFQ.clear();
}

// Answers 0 without INIT or when the bar is not in the window. Split numbers run 1, 2, … in order
// of adding.
int JNDSPLITMANAGERCLASS::AddSplit(int bar, int orientation) {
  if (!area_ || !area_->OwnerWindow().Find(bar)) return 0;
  const int number = static_cast<int>(SQ.size()) + 1;
  SQ.push_back({number, orientation, bar});
  area_->OwnerWindow()[bar].Set(Prop::DragId, "1");
  return number;
}

// Answers 5 for an unknown split or a missing control, otherwise 0.
int JNDSPLITMANAGERCLASS::AddField(int split, int control, bool follow, int side) {
  if (!Find(split) || !area_->OwnerWindow().Find(control)) return 5;
  SFQ.push_back({split, control, side, follow, 0});
  return 0;
}

const JNDSPLITMANAGERCLASS::SplitEntry* JNDSPLITMANAGERCLASS::Find(int split) const {
  for (const SplitEntry& s : SQ) {
    if (s.SPLIT == split) return &s;
  }
  return nullptr;
}

// Example: a horizontal bar at h 100, g 4, in an area of height 300 with EDGEBUFFER 5. A resizing
// control above it at 10 with size 80 gets GAP 10, lower 15 and m 10. One below it at 110 with
// size 150 gets GAP 6, upper 255 and l 6. MINIMUMPOS 25 and MAXIMUMPOS 245 then leave each control
// at size 5. A following control counts its size plus its gap instead, so it stays between lower
// and upper.
void JNDSPLITMANAGERCLASS::SETMOVINGLIMITS(int split) {
  const SplitEntry* s = Find(split);
  if (!s) return;
  Window& window = area_->OwnerWindow();
  const Control& bar = window[s->FEQ];
  const int o = s->ORIENTATION;
  const long h = Pos(bar, o), g = Size(bar, o);
  long lower = EDGEBUFFER;
  long upper = Size(*area_, o) - EDGEBUFFER - g;
  long m = 0, l = 0;
  for (FieldEntry& f : SFQ) {
    if (f.SPLIT != split) continue;
    const Control& c = window[f.FEQ];
    const long pos = Pos(c, o), size = Size(c, o);
    if (f.SIDE == Above || f.SIDE == Left) {
      f.GAP = h - size - pos;
      if (f.FOLLOW) {
        m = std::max(m, h - pos);
      } else {
        lower = std::max(lower, pos + EDGEBUFFER);
        m = std::max(m, f.GAP);
      }
    } else {
      f.GAP = pos - g - h;
      if (f.FOLLOW) {
        l = std::max(l, size + pos - g - h);
      } else {
        upper = std::min(upper, size + pos - EDGEBUFFER);
        l = std::max(l, f.GAP);
      }
    }
  }
  MINIMUMPOS = lower + m;
  MAXIMUMPOS = upper - l - g;
}

// Ignored while a drag is already on; when several entries name the same bar, the last one wins.
// The cursor is saved for Drop. Limits and gaps are measured here, so they match the controls as
// the drag starts, and DRAGGINGSTARTED runs after them.
int JNDSPLITMANAGERCLASS::TAKEDRAGGINGEVENT() {
  if (!area_ || MOVINGSPLIT || EVENT() != EVENT_Dragging) return 0;
  const SplitEntry* s = nullptr;
  for (const SplitEntry& candidate : SQ) {
    if (candidate.FEQ == FIELD()) s = &candidate;
  }
  if (!s) return 0;  // a control that is no bar drags as it would without the manager
  Window& window = area_->OwnerWindow();
  MOVINGSPLIT = true;
  SPLITBEINGMOVED = s->SPLIT;
  FEQBEINGMOVED = s->FEQ;
  MOVINGDIRECTION = s->ORIENTATION;
  cursor_before_ = window.Get(Prop::Cursor);
  window.Set(Prop::Cursor, s->ORIENTATION == Vertical ? "SizeWE" : "SizeNS");
  SETMOVINGLIMITS(s->SPLIT);
  DRAGGINGSTARTED(s->SPLIT);
  return 0;
}

int JNDSPLITMANAGERCLASS::TAKEMOUSEMOVEEVENT() {
  if (!area_ || !MOVINGSPLIT || FIELD() != FEQBEINGMOVED || EVENT() != EVENT_MouseMove) return 0;
  // The bar follows the mouse, held within its limits.
  Window& window = area_->OwnerWindow();
  const long mouse = window.GetNumber(MOVINGDIRECTION == Vertical ? Prop::MouseX : Prop::MouseY);
  // With MINIMUMPOS 25 and MAXIMUMPOS 245, a mouse at 300 puts the bar at 245. When MAXIMUMPOS is
  // below MINIMUMPOS, the bar stays at MINIMUMPOS.
  const long p = std::max(MINIMUMPOS, std::min(mouse, std::max(MINIMUMPOS, MAXIMUMPOS)));
  window[FEQBEINGMOVED].Set(MOVINGDIRECTION == Vertical ? Prop::X : Prop::Y, p);
  return 0;
}

int JNDSPLITMANAGERCLASS::TAKEDRAGEVENT() {
  if (!area_ || !MOVINGSPLIT || FIELD() != FEQBEINGMOVED || EVENT() != EVENT_Drag) return 0;
  Drop();
  return 0;
}

int JNDSPLITMANAGERCLASS::TAKEEVENT() {
  switch (EVENT()) {
    case EVENT_Dragging:
      return TAKEDRAGGINGEVENT();
    case EVENT_MouseMove:
      return TAKEMOUSEMOVEEVENT();
    case EVENT_Drag:
      return TAKEDRAGEVENT();
    default:
      return 0;
  }
}

// Each control's axis comes from its side, not from the bar. Below or to the right, the new size
// is taken from the old end before the position moves. Continuing the SETMOVINGLIMITS example, a
// drop at 40 gives the control above size 40 - 10 - 10 = 20, and the one below size 260 - 44 - 6 =
// 210 at position 50.
void JNDSPLITMANAGERCLASS::Drop() {
  MOVINGSPLIT = false;
  Window& window = area_->OwnerWindow();
  window.Set(Prop::Cursor, cursor_before_);
  const Control& bar = window[FEQBEINGMOVED];
  const long d = Pos(bar, MOVINGDIRECTION), c = Size(bar, MOVINGDIRECTION);
  for (const FieldEntry& f : SFQ) {
    if (f.SPLIT != SPLITBEINGMOVED) continue;
    Control& ctl = window[f.FEQ];
    const bool vertical = f.SIDE == Left || f.SIDE == Right;
    const Prop pos_prop = vertical ? Prop::X : Prop::Y;
    const Prop size_prop = vertical ? Prop::Width : Prop::Height;
    const long pos = ctl.GetNumber(pos_prop), size = ctl.GetNumber(size_prop);
    if (f.SIDE == Above || f.SIDE == Left) {
      if (f.FOLLOW) {
        ctl.Set(pos_prop, d - size - f.GAP);
      } else {
        ctl.Set(size_prop, d - pos - f.GAP);
      }
    } else {
      if (!f.FOLLOW) ctl.Set(size_prop, pos + size - (d + c) - f.GAP);
      ctl.Set(pos_prop, d + c + f.GAP);
    }
  }
  DRAGGINGSTOPPED(SPLITBEINGMOVED);
}

}  // namespace vx
