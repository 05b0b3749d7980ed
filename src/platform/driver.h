// The headless driver: runs the stage without a window, one script command per
// line (tick, press, release, click, down, up, move, screenshot, state, layout).
// Tests and benchmarks drive the lesson through it.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/runtime/stage.h"

namespace lesson {

class Driver {
public:
    // `width` x `height` is the pixel size screenshots are taken at.
    Driver(const Lesson& lesson, const AssetStore& assets, std::ostream& out, int width = 1024, int height = 768);

    // Runs one script line. Returns false with `error` set when the line is bad
    // or names nothing; nothing of a bad line is carried out.
    bool run(const std::string& line, std::string& error);
    // Runs a whole script; returns the process exit status (0, or 2 on the
    // first bad line, after printing "line N: ..." to `err`). Stops after the
    // lesson quits, printing one last state line.
    int runScript(std::istream& script, std::ostream& err);

    Stage& stage() { return *stage_; }
    Renderer& renderer() { return renderer_; }

    // The centre of a control's hit area in stage coordinates.
    static bool controlCentre(const DisplayObject& control, double& x, double& y);

private:
    bool pointerAt(const std::string& path, double& x, double& y, std::string& error);
    bool layout(const std::string& path, std::string& error);

    std::ostream& out_;
    int width_, height_;
    std::unique_ptr<Stage> stage_;
    Renderer renderer_;
};

// Parses "WxH" into a pixel size of at least 1 x 1 and at most 8192 x 8192 (a 256 MB frame).
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace lesson
