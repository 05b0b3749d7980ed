// The headless driver: runs the stage without a window, one script command per
// line (tick, press, release, click, down, up, move, touch, untouch, key,
// screenshot, draw, resize, state, layout). Tests and benchmarks drive the lesson through it.
#pragma once

#include <cairo.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

#include "render/render.h"
#include "render/resize.h"
#include "runtime/stage.h"

namespace lesson {

class Driver {
public:
    // `width` x `height` is the pixel size frames are drawn and screenshots
    // taken at, until a `resize`.
    Driver(const Lesson& lesson, const AssetStore& assets, std::ostream& out, int width = 1024, int height = 768);

    // Runs one script line. An error when the line is bad or names nothing;
    // nothing of a bad line is carried out.
    ErrorOr<void> run(const std::string& line);
    // Runs a whole script; returns the process exit status (0, or 2 on the
    // first bad line, after printing "line N: ..." to `err`). Stops after the
    // lesson quits, printing one last state line.
    int runScript(std::istream& script, std::ostream& err);

    Stage& stage() { return *stage_; }
    Renderer& renderer() { return renderer_; }

    // The script commands, one line each, for the program's help.
    static std::string help();

    // The centre of a control's hit area in stage coordinates.
    static bool controlCentre(const DisplayObject& control, double& x, double& y);

private:
    using Args = std::vector<std::string>;
    struct Command;
    static const std::vector<Command>& commands();

    ErrorOr<void> tick(const Args& a);
    ErrorOr<void> pointer(const std::string& command, const Args& a);
    ErrorOr<void> point(const std::string& command, const Args& a);
    ErrorOr<void> key(const Args& a);
    ErrorOr<void> screenshot(const Args& a);
    ErrorOr<void> draw();
    ErrorOr<void> resize(const Args& a);
    // The driver's clock: its ticks, in milliseconds.
    double nowMs() const;
    ErrorOr<void> layout(const std::string& path);
    // The centre of the control at `path`, in stage coordinates.
    ErrorOr<std::pair<double, double>> pointerAt(const std::string& path);
    // Draws a frame of the stage at the frame size, handing each band of rows
    // to `take` as it is drawn (false from it stops the frame). An error when
    // there is no memory for a band, or the frame was stopped.
    ErrorOr<void> drawFrame(const std::function<bool(cairo_surface_t* band, int rows)>& take);
    // The run's one band surface at the frame's width; null without memory for it.
    cairo_surface_t* band();
    struct SurfaceRelease {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };

    std::ostream& out_;
    int width_, height_;
    std::unique_ptr<Stage> stage_;
    Renderer renderer_;
    ResizeSettling resizing_{renderer_};
    std::unique_ptr<cairo_surface_t, SurfaceRelease> band_;
};

// Parses "WxH" into a pixel size of at least 1 x 1 and at most 8192 x 8192 (a 256 MB frame).
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace lesson
