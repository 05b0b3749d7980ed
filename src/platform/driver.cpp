/*
 * Runs a stage from text commands, with no window and silent sound. Each line is split into words,
 * its arguments are checked, and only then is the stage called; results go out as lines of JSON or
 * as a screenshot file. Controls are looked up by path and pressed at the centre of their hit
 * area, so a scripted click takes the stage's pointer route instead of firing the button directly.
 * A script ends at its first bad line or once the lesson asks to quit.
 */
#include "platform/driver.h"

#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "text/layout.h"

namespace lesson {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool parseNumber(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // The whole word must be used up, so "12px" fails. from_chars also reads "inf" and "nan",
    // which the last test turns away.
    return ec == std::errc() && p == end && std::isfinite(v);
}

bool parseCount(const std::string& s, long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && v >= 0 && v <= 10'000'000;
}

}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // The split is at the first 'x': "1024x768" gives 1024 and 768, while "10x20x30" leaves
    // "20x30" for the height and fails. On failure `width` may already be overwritten, so neither
    // output should be used.
    std::string a = text.substr(0, x), b = text.substr(x + 1);
    auto num = [](const std::string& s, int& v) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && p == s.data() + s.size() && v >= 1 && v <= 8192;
    };
    return num(a, width) && num(b, height);
}

// `out` is kept by reference and must outlive the driver.
Driver::Driver(const Lesson& lesson, const AssetStore& assets, std::ostream& out, int width, int height)
    : out_(out), width_(width), height_(height),
      stage_(std::make_unique<Stage>(lesson, assets, SoundOutput::Silent)), renderer_(assets) {}

bool Driver::controlCentre(const DisplayObject& control, double& x, double& y) {
    const Button* b = control.asButton();
    if (!b) return false;
    const auto& h = b->hitArea();
    // The hit area is x, y, width, height in the button's own coordinates: {10, 20, 80, 40} gives
    // (50, 40), which the stage matrix then maps.
    x = h[0] + h[2] / 2;
    y = h[1] + h[3] / 2;
    cairo_matrix_t m = b->stageMatrix();
    cairo_matrix_transform_point(&m, &x, &y);
    return true;
}

bool Driver::pointerAt(const std::string& path, double& x, double& y, std::string& error) {
    DisplayObject* o = stage_->find(path);
    if (!o) {
        error = "no control at \"" + path + "\"";
        return false;
    }
    if (!controlCentre(*o, x, y)) {
        error = "\"" + path + "\" is a clip, not a control";
        return false;
    }
    return true;
}

bool Driver::layout(const std::string& path, std::string& error) {
    size_t slash = path.rfind('/');
    // "a/b/title" looks for "title" on the holder "a/b"; a path without a slash looks on the root.
    std::string holderPath = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DisplayObject* holder = holderPath.empty() ? &stage_->root() : stage_->find(holderPath);
    if (!holder) {
        error = "no holder at \"" + holderPath + "\"";
        return false;
    }
    const Element* found = nullptr;
    if (Clip* c = holder->asClip()) {
        // Only elements shown on the clip's current frame count, so the same path may succeed or
        // fail as the lesson plays. If several match, the last one wins.
        for (const Element& e : c->cls().timeline)
            if ((e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) && e.name == name &&
                e.shownOn(c->frame()))
                found = &e;
    } else if (Button* b = holder->asButton()) {
        for (const Element& e : b->cls().faces[int(b->face())])
            if (e.kind == ElementKind::Block && e.name == name) found = &e;
    }
    if (!found) {
        error = "no text block \"" + name + "\" shown on \"" + (holderPath.empty() ? "LessonRoot" : holderPath) + "\"";
        return false;
    }
    nlohmann::json j = text::layoutJson(*stage_->layouts().get(*found->block));
    j["path"] = path;
    Placement p = holder->asClip() ? holder->asClip()->placementOf(*found) : found->placementAt(1);
    cairo_matrix_t m = placementMatrix(p), up = holder->stageMatrix(), all;
    // Cairo applies the first matrix first: the block's placement in its holder, then the holder's
    // on the stage. Swapping them would give a wrong origin.
    cairo_matrix_multiply(&all, &m, &up);
    double x = 0, y = 0;
    cairo_matrix_transform_point(&all, &x, &y);
    j["stage_origin"] = {x, y};
    out_ << j.dump() << "\n";
    return true;
}

bool Driver::run(const std::string& line, std::string& error) {
    std::vector<std::string> w = words(line);
    // Blank lines and comments succeed without touching the stage.
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    auto need = [&](size_t n, const char* form) {
        // The count must match exactly, so extra words fail too, and a path or file name cannot
        // contain spaces.
        if (w.size() == n + 1) return true;
        error = std::string("usage: ") + form;
        return false;
    };
    if (cmd == "tick") {
        long n = 0;
        if (!need(1, "tick N")) return false;
        if (!parseCount(w[1], n)) {
            error = "tick needs a whole number from 0 to 10000000, not \"" + w[1] + "\"";
            return false;
        }
        // A quit during the ticks ends the loop early, so fewer than N may run.
        for (long i = 0; i < n && !stage_->quitRequested(); ++i) stage_->tick();
        return true;
    }
    if (cmd == "press" || cmd == "release" || cmd == "click") {
        double x, y;
        // The word count is tested first because pointerAt reads w[1].
        if (!need(1, (cmd + " PATH").c_str()) || !pointerAt(w[1], x, y, error)) return false;
        stage_->pointerMove(x, y);
        if (cmd != "release") stage_->pointerDown(x, y);
        // The press may itself quit the lesson, and then no release is sent. The release uses the
        // point worked out before the press, even if the control has moved since.
        if (cmd != "press" && !stage_->quitRequested()) stage_->pointerUp(x, y);
        return true;
    }
    if (cmd == "down" || cmd == "up" || cmd == "move") {
        double x, y;
        if (!need(2, (cmd + " X Y").c_str())) return false;
        // Both numbers are parsed before the stage is called, so a bad Y does not leave the
        // pointer half moved.
        if (!parseNumber(w[1], x) || !parseNumber(w[2], y)) {
            error = "coordinates must be numbers";
            return false;
        }
        stage_->pointerMove(x, y);
        if (cmd == "down") stage_->pointerDown(x, y);
        if (cmd == "up") stage_->pointerUp(x, y);
        return true;
    }
    if (cmd == "screenshot") {
        if (!need(1, "screenshot FILE")) return false;
        if (!renderer_.screenshot(*stage_, width_, height_, w[1])) {
            error = "cannot write \"" + w[1] + "\"";
            return false;
        }
        stage_->clearDirty();
        return true;
    }
    if (cmd == "draw") {
        // Draws one frame at the screenshot size without writing it: what a
        // window would show, for measuring.
        if (!need(0, "draw")) return false;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        cairo_t* cr = cairo_create(s);
        renderer_.draw(cr, *stage_, width_, height_);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        stage_->clearDirty();
        return true;
    }
    if (cmd == "state") {
        if (!need(0, "state")) return false;
        out_ << stage_->state().dump() << "\n";
        return true;
    }
    if (cmd == "layout") {
        if (!need(1, "layout PATH")) return false;
        return layout(w[1], error);
    }
    error = "unknown command \"" + cmd + "\"";
    return false;
}

int Driver::runScript(std::istream& script, std::ostream& err) {
    std::string line, error;
    // Blank and comment lines are counted too, so the number matches the line in the script.
    for (long number = 1; std::getline(script, line); ++number) {
        if (!run(line, error)) {
            err << "line " << number << ": " << error << "\n";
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
