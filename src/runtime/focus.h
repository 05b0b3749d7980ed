// Keyboard focus: which shown control the keyboard acts on, the order Tab
// moves in (reading order: top to bottom, right to left within a row; entries
// a screen sets in columns, down each column, the right one first), where
// focus goes when the page changes, and the band the ring that shows it
// takes (render/ draws it). The window and the headless driver share it
// through the stage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lesson {

class Stage;
class Button;
class Clip;
class DisplayObject;

// An axis-aligned box in stage coordinates.
struct StageBox {
    double x0, y0, x1, y1;
};

// The bounding box of a button's hit area on the stage.
StageBox hitBoxOnStage(const Button& button);

// Where the focus ring is drawn around a control: the band between `inner`
// and `outer`, clear of the hit area by a gap, wider above and below, where
// the marks of Arabic letters reach past a row's height. `unit` is one device
// pixel in stage units: the ring is at least two device pixels wide.
struct RingBand {
    StageBox inner, outer;
};
RingBand focusRing(const Button& button, double unit = 1);

// The paged screen the paging keys act on: the outermost shown clip that has
// Previous and Next controls (the exercises, the summary), and its page.
struct PagedScreen {
    Clip* clip = nullptr;
    Button* previous = nullptr;
    Button* next = nullptr;
    std::string page;  // scene and frame, to notice a page change
};
PagedScreen pagedScreen(const Stage& stage);

// The shown answer rows of the current question, from the top.
std::vector<Button*> choiceRows(const Stage& stage);

class Focus {
public:
    // The controls Tab moves over: shown, active (enabled at full opacity),
    // answering to a press or click (or an answer row), in reading order;
    // `dimmed`, when given and shown, keeps its place among them.
    static std::vector<Button*> order(const Stage& stage, const Button* dimmed = nullptr);
    // Whether a control acts on a press: enabled and at full opacity.
    static bool active(const Button& button);

    // The focused control; null while no ring shows.
    Button* current() const;
    // Its path for the driver's state, or null.
    nlohmann::json pathJson() const;
    // Whether the ring shows.
    bool showing() const { return keyboard_; }

    // Tab (+1) and Shift+Tab (-1): the next or previous active control in
    // order from the focused one (also from a dimmed one), wrapping; from
    // nothing, the first or the last.
    void move(Stage& stage, int direction);
    // Focuses `button` (shown by the ring from now on).
    void set(Stage& stage, Button* button);
    // A key was used: the ring shows from now on, where the focus was.
    void useKeyboard(Stage& stage);
    // The pointer was used: the ring goes; the focus stays where it was, for
    // the next key.
    void pointerUsed(Stage& stage);
    // Follows changes of the lesson. The focus stays on its control for as
    // long as that control is shown, also across a page change and also when
    // it is dimmed (the ring then shows dimmed too); once it is gone or
    // hidden, focus moves to the first answer row, else to the screen's Next,
    // else to the first control.
    void follow(Stage& stage);

private:
    void retarget(Stage& stage);
    // The focused control, whether or not the ring shows.
    Button* held() const;

    std::weak_ptr<DisplayObject> focused_;
    bool keyboard_ = false;
};

}  // namespace lesson
