#include "platform/input.h"

#include <algorithm>
#include <cctype>

#include "runtime/display.h"
#include "runtime/stage.h"

namespace lesson {

namespace {

bool takePrefix(std::string& s, const std::string& prefix) {
    if (s.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    s.erase(0, prefix.size());
    return true;
}

// Page Down and friends act on the pager of the focused control when it is a
// Previous or Next control itself (a picture viewer's arrow), else on the screen's.
void page(Stage& stage, int direction) {
    Focus& focus = stage.focus();
    focus.useKeyboard(stage);
    Button* target = nullptr;
    if (Button* f = focus.current(); f && f->parent() && f->parent()->behaviour()) {
        KeyboardRoles roles = f->parent()->behaviour()->keyboardRoles();
        if (f->name() == roles.next || f->name() == roles.previous)
            target = f->parent()->childButton(direction > 0 ? roles.next : roles.previous);
    }
    if (!target) {
        PagedScreen screen = pagedScreen(stage);
        target = direction > 0 ? screen.next : screen.previous;
    }
    if (target) activate(stage, *target);
}

// The shown control a screen names as its way back, if any.
Button* backControl(const Stage& stage) {
    std::vector<Clip*> clips{&stage.root()};
    for (size_t i = 0; i < clips.size(); ++i) {
        Clip* c = clips[i];
        if (c->behaviour()) {
            std::string back = c->behaviour()->keyboardRoles().back;
            if (!back.empty())
                if (Button* b = c->childButton(back)) return b;
        }
        for (const auto& kid : c->children())
            if (Clip* k = kid->asClip()) clips.push_back(k);
    }
    return nullptr;
}

void choose(Stage& stage, size_t row) {
    stage.focus().useKeyboard(stage);
    std::vector<Button*> rows = choiceRows(stage);
    if (row >= rows.size()) return;
    stage.focus().set(stage, rows[row]);
    activate(stage, *rows[row]);
}

}  // namespace

bool parseKeyChord(const std::string& name, KeyChord& out) {
    std::string rest = name;
    out = KeyChord{};
    for (bool more = true; more;) {
        more = false;
        if (takePrefix(rest, "ctrl+")) more = out.ctrl = true;
        if (takePrefix(rest, "shift+")) more = out.shift = true;
    }
    // SDL's table names keys in ASCII; any other character would be taken
    // as a key code of its own that no key of the table sends.
    for (unsigned char c : rest)
        if (c < 0x20 || c >= 0x7f) return false;
    out.key = SDL_GetKeyFromName(rest.c_str());
    return out.key != SDLK_UNKNOWN;
}

void activate(Stage& stage, Button& button) {
    if (!button.enabled()) return;
    // The press may change the tree and discard the button (a page turned): the
    // click then goes nowhere, as a pointer released over a vanished button.
    std::weak_ptr<DisplayObject> held = button.shared_from_this();
    button.fire(PointerEvent::Press);
    if (stage.quitRequested()) return;
    std::shared_ptr<DisplayObject> still = held.lock();
    Button* b = still ? still->asButton() : nullptr;
    if (b && b->enabled()) b->fire(PointerEvent::Click);
}

WindowRequest pressKey(Stage& stage, const KeyChord& key) {
    Focus& focus = stage.focus();
    if (key.ctrl) {
        if (key.key == SDLK_q) stage.quit();
        return WindowRequest::None;
    }
    switch (key.key) {
    case SDLK_F11: return WindowRequest::ToggleFullScreen;
    case SDLK_ESCAPE: {
        // A screen with a way back takes Escape; elsewhere it leaves full screen.
        Button* back = backControl(stage);
        if (!back) return WindowRequest::LeaveFullScreen;
        focus.useKeyboard(stage);
        activate(stage, *back);
        break;
    }
    case SDLK_TAB: focus.move(stage, key.shift ? -1 : +1); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        // After the pointer the first key only shows where the focus is; a
        // dimmed control keeps the focus and ignores the key.
        if (!focus.showing()) {
            focus.useKeyboard(stage);
            break;
        }
        if (Button* b = focus.current(); b && Focus::active(*b)) activate(stage, *b);
        break;
    case SDLK_PAGEDOWN:
    case SDLK_LEFT: page(stage, +1); break;
    case SDLK_PAGEUP:
    case SDLK_RIGHT: page(stage, -1); break;
    case SDLK_1: case SDLK_KP_1: choose(stage, 0); break;
    case SDLK_2: case SDLK_KP_2: choose(stage, 1); break;
    case SDLK_3: case SDLK_KP_3: choose(stage, 2); break;
    default: return WindowRequest::None;
    }
    if (!stage.quitRequested()) focus.follow(stage);
    return WindowRequest::None;
}

void touchDown(Stage& stage, double x, double y) {
    stage.pointerMove(x, y);
    stage.pointerDown(x, y);
}

void touchUp(Stage& stage, double x, double y) {
    stage.pointerUp(x, y);
    if (!stage.quitRequested()) stage.pointerMove(-1, -1);
}

bool isMouseFromTouch(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: return event.motion.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEWHEEL: return event.wheel.which == SDL_TOUCH_MOUSEID;
    default: return false;
    }
}

WindowRequest EventInput::handle(Stage& stage, const SDL_Event& event, const ToStage& toStage) {
    double x = 0, y = 0;
    switch (event.type) {
    case SDL_KEYDOWN: {
        const SDL_Keysym& k = event.key.keysym;
        // A held key repeats only Tab; Alt and the system key belong to the desktop.
        if ((event.key.repeat && k.sym != SDLK_TAB) || (k.mod & (KMOD_ALT | KMOD_GUI))) return WindowRequest::None;
        return pressKey(stage, {k.sym, (k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_SHIFT) != 0});
    }
    case SDL_FINGERDOWN:
        // One finger is the pointer; others are ignored while it is down.
        if (fingerDown_) break;
        fingerDown_ = true;
        touch_ = event.tfinger.touchId;
        finger_ = event.tfinger.fingerId;
        toStage(event.tfinger.x, event.tfinger.y, x, y);
        touchDown(stage, x, y);
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (!fingerDown_ || event.tfinger.touchId != touch_ || event.tfinger.fingerId != finger_) break;
        toStage(event.tfinger.x, event.tfinger.y, x, y);
        if (event.type == SDL_FINGERMOTION) {
            stage.pointerMove(x, y);
            break;
        }
        fingerDown_ = false;
        touchUp(stage, x, y);
        break;
    default: break;
    }
    return WindowRequest::None;
}

void applyWindowRequest(SDL_Window* window, WindowRequest request) {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (request == WindowRequest::ToggleFullScreen)
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    else if (request == WindowRequest::LeaveFullScreen && full)
        SDL_SetWindowFullscreen(window, 0);
}

}  // namespace lesson
