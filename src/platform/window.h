// The window and the main loop: SDL2 events, a fixed 24-per-second display
// tick independent of drawing, and a redraw only when something changed.
#pragma once

#include <string>

#include "content/model.h"

namespace lesson {

class AssetStore;

// Opens the lesson's window, named `title` in its title bar, and runs it until
// the learner quits. Returns the process exit status: 0, or 1 with one line on
// stderr when no window can open.
int runWindow(const Lesson& lesson, const AssetStore& assets, const std::string& title);

}  // namespace lesson
