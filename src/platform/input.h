// Keyboard and touch onto the stage. Keys: Tab and Shift+Tab move the focus,
// Enter and Space act on it as a pointer press and release would, Page Down
// and Left act as the screen's Next, Page Up and Right as its Previous, 1 to 3
// choose the answer rows from the top, Ctrl+Q quits, F11 asks the window for
// full screen. A touch acts as the pointer. The window feeds SDL events in;
// the headless driver feeds the same operations from its script.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace lesson {

class Stage;
class Button;

// A key with the modifiers that change what it does.
struct KeyChord {
    SDL_Keycode key = SDLK_UNKNOWN;
    bool ctrl = false, shift = false;
};

// An SDL key name with optional "ctrl+" and "shift+" prefixes, in any case:
// "Tab", "shift+Tab", "ctrl+Q", "PageDown". False when SDL knows no such key.
bool parseKeyChord(const std::string& name, KeyChord& out);

// What a key asks of the window itself.
enum class WindowRequest { None, ToggleFullScreen, LeaveFullScreen };

// Acts on one key press.
WindowRequest pressKey(Stage& stage, const KeyChord& key);

// A press and release over `button`, by the pointer's rules: the press
// handlers, then (unless the press quit or disabled it) the click handlers.
// A disabled button ignores it.
void activate(Stage& stage, Button& button);

// A finger put down and lifted at stage coordinates: the pointer's press and
// release there. A lifted finger leaves nothing hovered.
void touchDown(Stage& stage, double x, double y);
void touchUp(Stage& stage, double x, double y);

// The window's keyboard and touch events. Mouse events that SDL makes from a
// touch are to be dropped (isMouseFromTouch), so one tap is not two.
class EventInput {
public:
    // Maps a point in fractions of the window (0..1) to stage coordinates.
    using ToStage = std::function<void(double fx, double fy, double& x, double& y)>;
    WindowRequest handle(Stage& stage, const SDL_Event& event, const ToStage& toStage);

private:
    bool fingerDown_ = false;
    SDL_TouchID touch_ = 0;
    SDL_FingerID finger_ = 0;
};

bool isMouseFromTouch(const SDL_Event& event);

// Carries out a key's request on the window.
void applyWindowRequest(SDL_Window* window, WindowRequest request);

}  // namespace lesson
