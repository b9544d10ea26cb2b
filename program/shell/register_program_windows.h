// Registers the window procedures Main starts from its menus, toolbar and tray (by name, through
// RegisterMainProcedure). Called once at start-up, before Main opens. Every name Main uses is
// registered here (a test holds it), so none of its items is greyed for a missing window.
#pragma once

namespace vx {

void RegisterProgramWindows();

}  // namespace vx
