// Whether the program holding the desktop's clipboard answers, asked on a connection of its own.
//
// A toolkit reads the clipboard on its GUI thread and waits seconds for each form it asks of the
// holder; a holder that is hung or busy then keeps every window of the reader still that long.
// Asked here first, on whichever thread calls, the holder is given a moment to say which forms
// it has (the X11 selection protocol's TARGETS request), so that the read is made only of a
// holder that answers.
#pragma once

#include <chrono>
#include <string>

namespace vx::platform {

// True when a program holds the CLIPBOARD selection of the display (empty name: $DISPLAY) and
// has not answered a request for its forms within `limit`. False when it answered (also by
// refusing), when nobody holds the clipboard, or when the display cannot be asked: the caller
// then reads the clipboard as it would have.
bool ClipboardHolderSilent(std::chrono::milliseconds limit, const std::string& display_name = {});

}  // namespace vx::platform
