// The tab colouring every window with sheets uses: the tab each sheet shows in its own colours,
// the others in the program's grey (kOtherTabColour), so that the page in view stands out. A
// window colours its tabs once it is open and again whenever a sheet changes its page.
#pragma once

#include "datadll/utility/colour_tab_class.h"

namespace vx {

class Window;

class TabColours {
 public:
  // Lists the tabs of every sheet of `window` (open by now) and colours them.
  void Colour(Window& window);
  // Colours them again after a sheet changed its page (by the user or by the window's code).
  void Recolour() { tabs_.COLOURTABS(); }
  // Recolours when the field just selected (FIELD()) is `sheet`; answers whether it was.
  bool RecolourWhenSelected(int sheet);
  // Lets the tabs go (a window does so as it closes).
  void Release() { tabs_.KILL(); }

 private:
  COLOURTABCLASS tabs_;
};

}  // namespace vx
