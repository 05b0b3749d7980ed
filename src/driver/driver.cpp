/*
 * Executes script lines against a Stage that plays no sound and has no window. A line is split
 * into words, looked up in the command table, checked for its word count and handed to a handler,
 * which works on the stage or draws a frame. Time comes from the stage's tick count alone, so the
 * resize delay runs on ticks, not on a wall clock. Frames pass through one reused band surface,
 * which screenshot and draw share through drawFrame. Handlers check their arguments before
 * touching the stage, so a malformed line changes nothing.
 */
#include "driver/driver.h"

#include <malloc.h>

#include "render/png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "base/safe_write.h"
#include "runtime/ticks.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "text/layout.h"

namespace lesson {

namespace {

// Splits on whitespace, so no word is ever empty, and there is no quoting: `screenshot a b.png`
// yields two arguments and fails the count check in run.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole word must be a number: "1.5x" stops at the x and is refused. from_chars also accepts
// "inf" and "nan", hence the isfinite test.
bool parseNumber(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && std::isfinite(v);
}

// The value may be written even when the result is false: "-1" parses, then fails the range check.
// Use `v` only after true.
bool parseCount(const std::string& s, long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && v >= 0 && v <= 10'000'000;
}

}  // namespace

// Splits at the first x, so "800x600x2" fails on its second part, "600x2". On false the outputs
// may already be changed: "800x0" leaves width at 800.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::string a = text.substr(0, x), b = text.substr(x + 1);
    auto num = [](const std::string& s, int& v) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && p == s.data() + s.size() && v >= 1 && v <= 8192;
    };
    return num(a, width) && num(b, height);
}

Driver::Driver(const Lesson& lesson, const AssetStore& assets, std::ostream& out, int width, int height)
    : out_(out), width_(width), height_(height),
      stage_(std::make_unique<Stage>(lesson, assets, std::make_unique<SoundPlayer>(assets, SoundOutput::Silent))), renderer_(assets) {
    resizing_.sized(*stage_, width, height, nowMs());
}

double Driver::nowMs() const { return stage_->ticks() * 1000.0 / kTicksPerSecond; }

bool Driver::controlCentre(const DisplayObject& control, double& x, double& y) {
    const Button* b = control.asButton();
    if (!b) return false;
    // The hit area is left, top, width, height in the button's own space: 10, 20, 40, 30 gives the
    // centre 30, 35, which the stage matrix then moves onto the stage.
    const auto& h = b->hitArea();
    x = h[0] + h[2] / 2;
    y = h[1] + h[3] / 2;
    b->stageMatrix().apply(x, y);
    return true;
}

ErrorOr<std::pair<double, double>> Driver::pointerAt(const std::string& path) {
    DisplayObject* o = stage_->find(path);
    if (!o) return Error{"", "no control at \"" + path + "\""};
    double x = 0, y = 0;
    if (!controlCentre(*o, x, y)) return Error{"", "\"" + path + "\" is a clip, not a control"};
    return std::pair{x, y};
}

ErrorOr<void> Driver::layout(const std::string& path) {
    // The last slash parts holder from block: "summary/V/T" looks for T on "summary/V". A path
    // without a slash names a block on the root itself.
    size_t slash = path.rfind('/');
    std::string holderPath = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DisplayObject* holder = holderPath.empty() ? &stage_->root() : stage_->find(holderPath);
    if (!holder) return Error{"", "no holder at \"" + holderPath + "\""};
    const Element* found = nullptr;
    if (Clip* c = holder->asClip()) {
        // There is no break, so when several shown elements share the name, the last in the
        // timeline is taken.
        for (const Element& e : c->cls().timeline)
            if ((e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) && e.name == name &&
                e.shownOn(c->frame()))
                found = &e;
    } else if (Button* b = holder->asButton()) {
        // Only the face the button shows now is searched; a label on another face is reported as
        // not shown.
        for (const Element& e : b->cls().faces[int(b->face())])
            if (e.kind == ElementKind::Block && e.name == name) found = &e;
    }
    if (!found)
        return Error{"", "no text block \"" + name + "\" shown on \"" + (holderPath.empty() ? "LessonRoot" : holderPath) + "\""};
    nlohmann::json j = text::layoutJson(*stage_->layouts().get(*found->block));
    j["path"] = path;
    Placement p = holder->asClip() ? holder->asClip()->placementOf(*found) : found->placementAt(1);
    double x = 0, y = 0;
    // The order matters: the block's placement in its holder comes first, then the holder's way to
    // the stage. The point mapped is the block's own origin, 0, 0.
    placementMatrix(p).then(holder->stageMatrix()).apply(x, y);
    j["stage_origin"] = {x, y};
    out_ << j.dump() << "\n";
    return {};
}

struct Driver::Command {
    const char* name;
    const char* form;  // the usage line
    const char* help;
    int args;          // words after the name; -1: the rest of the line, as one
    std::function<ErrorOr<void>(Driver&, const Args&)> run;
};

const std::vector<Driver::Command>& Driver::commands() {
    // Several commands share one handler, which tells them apart by the name bound here. Keeping
    // the bare pointer is sound because the names are string literals, which live as long as the
    // program.
    auto pointer = [](const char* cmd) {
        return [cmd](Driver& d, const Args& a) { return d.pointer(cmd, a); };
    };
    auto point = [](const char* cmd) {
        return [cmd](Driver& d, const Args& a) { return d.point(cmd, a); };
    };
    static const std::vector<Command> table = {
        {"tick", "tick N", "advance N display ticks (24 per second)", 1, &Driver::tick},
        {"press", "press PATH", "press the pointer on the centre of a control", 1, pointer("press")},
        {"release", "release PATH", "release it there", 1, pointer("release")},
        {"click", "click PATH", "press and release there", 1, pointer("click")},
        {"down", "down X Y", "press the pointer at stage coordinates", 2, point("down")},
        {"up", "up X Y", "release it there", 2, point("up")},
        {"move", "move X Y", "move it there", 2, point("move")},
        {"touch", "touch X Y", "put a finger down at stage coordinates", 2, point("touch")},
        {"untouch", "untouch X Y", "lift it there", 2, point("untouch")},
        {"key", "key NAME", "press a key: an SDL key name, with ctrl+ or shift+ (Tab, shift+Tab, Return, PageDown, 1, ctrl+Q)",
         -1, &Driver::key},
        {"screenshot", "screenshot FILE", "write a PNG of the stage at the frame size (--size, default 1024x768, or the last resize)", 1,
         &Driver::screenshot},
        {"draw", "draw", "draw one frame at the frame size without writing it", 0,
         [](Driver& d, const Args&) { return d.draw(); }},
        {"resize", "resize W H", "make the frame W x H pixels (1 to 8192), as a window resized by its edge: until the size has been still for 200 ms of ticks, frames show the stage drawn before, scaled",
         2, &Driver::resize},
        {"state", "state", "print the lesson's state as one JSON line", 0,
         [](Driver& d, const Args&) -> ErrorOr<void> {
             d.out_ << d.stage_->state().dump() << "\n";
             return {};
         }},
        {"layout", "layout PATH", "print the layout of a text block as one JSON line", 1,
         [](Driver& d, const Args& a) { return d.layout(a[0]); }},
    };
    return table;
}

std::string Driver::help() {
    std::string out;
    for (const Command& c : commands()) {
        std::string form = c.form;
        // Help texts line up at column 18 of the form: "tick N" has 6 characters and gets 12
        // spaces. A form of 18 or more gets one space.
        out += "  " + form + std::string(form.size() < 18 ? 18 - form.size() : 1, ' ') + c.help + "\n";
    }
    return out;
}

ErrorOr<void> Driver::run(const std::string& line) {
    Args w = words(line);
    // A # opens a comment only at the start of the line: `tick 5 # wait` has too many words and is
    // an error.
    if (w.empty() || w[0][0] == '#') return {};
    auto c = std::find_if(commands().begin(), commands().end(), [&](const Command& c) { return w[0] == c.name; });
    if (c == commands().end()) return Error{"", "unknown command \"" + w[0] + "\""};
    Args args(w.begin() + 1, w.end());
    // A key name may contain spaces, so its words are joined again, with one space between them
    // however many were typed.
    if (c->args < 0 && args.size() > 1) {
        for (size_t i = 1; i < args.size(); ++i) args[0] += " " + args[i];
        args.resize(1);
    }
    // This check lets handlers index their arguments without looking at the count. A rest-of-line
    // command still needs at least one word.
    if (int(args.size()) != (c->args < 0 ? 1 : c->args)) return Error{"", std::string("usage: ") + c->form};
    return c->run(*this, args);
}

ErrorOr<void> Driver::tick(const Args& a) {
    long n = 0;
    if (!parseCount(a[0], n)) return Error{"", "tick needs a whole number from 0 to 10000000, not \"" + a[0] + "\""};
    // Quitting ends the loop early, and that is no error. Settling after each tick lets a pending
    // resize take effect at the tick where its time is up, even in one long `tick N`.
    for (long i = 0; i < n && !stage_->quitRequested(); ++i) {
        stage_->tick();
        resizing_.settle(nowMs());
    }
    return {};
}

ErrorOr<void> Driver::resize(const Args& a) {
    int size[2];
    for (int i = 0; i < 2; ++i) {
        auto [p, ec] = std::from_chars(a[i].data(), a[i].data() + a[i].size(), size[i]);
        if (ec != std::errc() || p != a[i].data() + a[i].size() || size[i] < 1 || size[i] > 8192)
            return Error{"", "resize needs a width and a height from 1 to 8192, not \"" + a[0] + " " + a[1] + "\""};
    }
    // Reached only once both numbers have passed, so a bad line keeps the old size. The band
    // surface is left alone here; band() replaces it at the next frame if the width differs.
    width_ = size[0];
    height_ = size[1];
    resizing_.sized(*stage_, width_, height_, nowMs());
    return {};
}

ErrorOr<void> Driver::pointer(const std::string& command, const Args& a) {
    // A path that cannot be resolved returns here, before the stage has seen any pointer event.
    auto [x, y] = TRY(pointerAt(a[0]));
    stage_->pointerMove(x, y);
    if (command != "release") stage_->pointerDown(x, y);
    // The press of a click may itself end the lesson, in which case no release is sent.
    if (command != "press" && !stage_->quitRequested()) stage_->pointerUp(x, y);
    return {};
}

ErrorOr<void> Driver::point(const std::string& command, const Args& a) {
    double x, y;
    // Both coordinates are parsed before either is used, so `down 10 abc` does not even move the
    // pointer.
    if (!parseNumber(a[0], x) || !parseNumber(a[1], y)) return Error{"", "coordinates must be numbers"};
    if (command == "touch") {
        touchDown(*stage_, x, y);
    } else if (command == "untouch") {
        touchUp(*stage_, x, y);
    } else {
        stage_->pointerMove(x, y);
        if (command == "down") stage_->pointerDown(x, y);
        if (command == "up") stage_->pointerUp(x, y);
    }
    return {};
}

ErrorOr<void> Driver::key(const Args& a) {
    KeyChord chord;
    if (!parseKeyChord(a[0], chord))
        return Error{"", "unknown key \"" + a[0] + "\" (SDL key names: Tab, Return, Space, PageDown, Left, 1, ctrl+Q...)"};
    pressKey(*stage_, chord);  // F11's full screen has no window to act on here
    return {};
}

cairo_surface_t* Driver::band() {
    // A band of rows, not a surface of the whole frame (at 3840 x 2160 that is
    // 32 MiB): the frame is drawn a band at a time and a screenshot is written
    // row by row as the bands come. About 2 MiB, kept while the width stays.
    if (!band_ || cairo_image_surface_get_width(band_.get()) != width_) {
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width_);
        // As many rows as fit in 2 MiB: a width of 1024 has a stride of 4096 bytes and gets 512
        // rows, 8192 gets 64. The upper limit matters for narrow frames: at width 1 the division
        // gives 524288 rows, cut to 8192.
        int rows = std::clamp(int((std::size_t(2) << 20) / std::size_t(stride)), 16, 8192);
        band_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, rows));
        // Cairo reports failure by a surface in an error state, not by null. Dropping it gives
        // callers the null they test for, and the next call tries again.
        if (cairo_surface_status(band_.get()) != CAIRO_STATUS_SUCCESS) band_.reset();
    }
    return band_.get();
}

ErrorOr<void> Driver::drawFrame(const std::function<bool(cairo_surface_t* band, int rows)>& take) {
    cairo_surface_t* b = band();
    if (!b) return Error{"", "no memory for a frame of " + std::to_string(width_) + " x " + std::to_string(height_)};
    resizing_.settle(nowMs());
    // Noted before drawing, so that the heap is trimmed only after a frame in which the cache
    // really dropped something.
    std::size_t dropped = renderer_.art().droppedBytes();
    bool whole = true;
    // `whole` keeps the latest answer of `take`, so it relies on the drawing stopping at the first
    // false; a later true would hide the failure.
    resizing_.drawInBands(b, *stage_, [&](int, int rows) { return whole = take(b, rows); });
    stage_->clearDirty();
    // Rasters the cache gave up leave free pages in the heap, which the
    // allocator keeps unless asked (the window asks too).
    if (renderer_.art().droppedBytes() != dropped) malloc_trim(0);
    if (!whole) return Error{"", "the frame was not written whole"};
    return {};
}

ErrorOr<void> Driver::screenshot(const Args& a) {
    // Asked before the file is begun, because the writer below can only return true or false and
    // would lose the message about memory.
    if (!band()) return Error{"", "no memory for a frame of " + std::to_string(width_) + " x " + std::to_string(height_)};
    return writeFileReplacing(a[0], [&](std::FILE* out) {
        PngRows png(out, width_, height_);
        bool drawn = !drawFrame([&](cairo_surface_t* band, int rows) { return png.add(band, rows); }).isError();
        // finish comes first in the condition so that it runs even when drawing failed; either
        // failure makes the write fail.
        return png.finish() && drawn;
    });
}

// Draws one frame at the frame size without writing it: what a window
// would show, for measuring.
ErrorOr<void> Driver::draw() { return drawFrame([](cairo_surface_t*, int) { return true; }); }

int Driver::runScript(std::istream& script, std::ostream& err) {
    std::string line;
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the script. Commands before the bad line stay carried out.
    for (long number = 1; std::getline(script, line); ++number) {
        if (ErrorOr<void> done = run(line); done.isError()) {
            err << "line " << number << ": " << done.error().text() << "\n";
            return 2;
        }
        if (stage_->quitRequested()) {
            out_ << stage_->state().dump() << "\n";
            return 0;
        }
    }
    return 0;
}

}  // namespace lesson
