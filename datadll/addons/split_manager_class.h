// Splitter bars in a free area (Control::Free): a bar is a control the user drags; the controls
// attached on either side of it either follow it, keeping their size, or have their edge next to
// it follow, changing their size.
//
// When a drag starts the manager works out how far the bar may go (SETMOVINGLIMITS): no control
// that changes size may become smaller than the margin (EDGEBUFFER, 5 dialog units) and no control
// may leave the area. While the mouse moves the bar follows it within those limits; when it is
// let go the attached controls take their new places, each keeping the gap it had to the bar.
// The area's size is its Width and Height, which the front end reports as the window is sized.
//
// INIT registers the manager's three handlers with the area's window for every control: the
// window runs them as it takes a drag starting (TAKEDRAGGINGEVENT), the mouse moving
// (TAKEMOUSEMOVEEVENT) and a drop (TAKEDRAGEVENT), so the window's loop needs no call of its
// own. With INIT's no-events flag nothing is registered and the loop hands each event to
// TAKEEVENT. Declare the manager after its window: KILL (and the destructor) take the handlers
// back from the window.
#pragma once

#include <string>
#include <vector>

namespace vx {
class Window;
class Control;
}  // namespace vx

namespace vx {

class JNDSPLITMANAGERCLASS {
 public:
  enum Orientation { Horizontal = 1, Vertical = 2 };  // moves up and down / left and right
  enum Side { Above = 1, Below = 2, Left = 3, Right = 4 };

  virtual ~JNDSPLITMANAGERCLASS() { KILL(); }
  // The area whose controls are split (a free container); `no_events` leaves the handlers
  // unregistered.
  void INIT(Control& area, bool no_events = false);
  // Takes the handlers back and empties both queues.
  void KILL();
  int ADDHORZSPLIT(int bar) { return AddSplit(bar, Horizontal); }
  int ADDVERTSPLIT(int bar) { return AddSplit(bar, Vertical); }
  int ADDFIELDABOVE(int split, int control, bool follow = false) {
    return AddField(split, control, follow, Above);
  }
  int ADDFIELDBELOW(int split, int control, bool follow = false) {
    return AddField(split, control, follow, Below);
  }
  int ADDFIELDLEFT(int split, int control, bool follow = false) {
    return AddField(split, control, follow, Left);
  }
  int ADDFIELDRIGHT(int split, int control, bool follow = false) {
    return AddField(split, control, follow, Right);
  }
  // Works out MINIMUMPOS and MAXIMUMPOS for the split's bar and each attached control's gap.
  void SETMOVINGLIMITS(int split);
  // The handlers, for the event the window took last: a bar's drag starting, the mouse moving
  // while a bar is dragged, the bar let go. Each answers 0 (the window goes on with the event).
  int TAKEDRAGGINGEVENT();
  int TAKEMOUSEMOVEEVENT();
  int TAKEDRAGEVENT();
  // All three, for a loop that hands the manager its events itself (INIT with no events).
  int TAKEEVENT();
  virtual void DRAGGINGSTARTED(int) {}
  virtual void DRAGGINGSTOPPED(int) {}

  bool MOVINGSPLIT = false;
  int SPLITBEINGMOVED = 0, FEQBEINGMOVED = 0, MOVINGDIRECTION = 0;
  long MINIMUMPOS = 0, MAXIMUMPOS = 0;
  long EDGEBUFFER = 5;

  // The bars (SQ: split number from 1 in order of adding, orientation, the bar's control) and
  // the controls attached to them (SFQ: split number, control, side, follow flag and the gap to
  // the bar measured when a drag starts).
  struct SplitEntry {
    int SPLIT;
    int ORIENTATION;
    int FEQ;
  };
  struct FieldEntry {
    int SPLIT;
    int FEQ;
    int SIDE;
    bool FOLLOW;
    long GAP;
  };
  std::vector<SplitEntry> SQ;
  std::vector<FieldEntry> SFQ;

 private:
  int AddSplit(int bar, int orientation);
  int AddField(int split, int control, bool follow, int side);
  const SplitEntry* Find(int split) const;
  void Drop();

  Control* area_ = nullptr;
  std::vector<int> handlers_;  // registered with the area's window
  std::string cursor_before_;
};

}  // namespace vx
