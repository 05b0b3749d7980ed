// Keyboard focus: which shown control the keyboard acts on, the order Tab
// moves in (reading order: top to bottom, right to left within a row), where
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
    // answering to a press or click (or an answer row), in reading order.
    static std::vector<Button*> order(const Stage& stage);

    // The focused control; null while no ring shows.
    Button* current() const;
    // Its path for the driver's state, or null.
    nlohmann::json pathJson() const;

    // Tab (+1) and Shift+Tab (-1): the next or previous control in order,
    // wrapping; from nothing, the first or the last.
    void move(Stage& stage, int direction);
    // Focuses `button` (shown by the ring from now on).
    void set(Stage& stage, Button* button);
    // A key was used: the ring shows from now on. Call it before the key acts,
    // so a page change the key makes is seen.
    void useKeyboard(const Stage& stage);
    // The pointer was used: the ring goes and nothing is focused.
    void pointerUsed(Stage& stage);
    // Follows changes of the lesson: on a page or screen change, and when the
    // focused control is gone or no longer active, focus moves to the first
    // answer row, else to the screen's Next, else to the first control.
    void follow(Stage& stage);

private:
    void retarget(Stage& stage);
    // Notes the paged screen and its page; true when they changed since the last note.
    bool notePage(const Stage& stage);

    std::weak_ptr<DisplayObject> focused_;
    bool keyboard_ = false;
    std::weak_ptr<DisplayObject> screen_;
    std::string page_;
};

}  // namespace lesson
