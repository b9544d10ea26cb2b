/*
 * Sets COLOURTABCLASS up on an open window and colours it, recolouring only when FIELD() is the
 * sheet.
 */
#include "program/windows/tab_colours.h"

#include "runtime/window/window.h"

namespace vx {

void TabColours::Colour(Window& window) {
  tabs_.INIT(window, -1, -1, 0, 0, 1, -1, kOtherTabColour);
  tabs_.COLOURTABS();
}

bool TabColours::RecolourWhenSelected(int sheet) {
  if (FIELD() != sheet) return false;
  tabs_.COLOURTABS();
  return true;
}

}  // namespace vx
