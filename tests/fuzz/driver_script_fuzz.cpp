// Fuzz target: the headless driver's script parser. Each input is a script, one
// command per line, run against the real lesson: any bytes must give a carried
// out command or a "line N: ..." error, never a crash, an exception or a
// sanitizer report. Three kinds of line are kept out because what they do, not how
// they are read, would cost the run: `screenshot` (it writes where the line says),
// `tick` beyond a few thousand ticks (the parser accepts up to ten million) and
// `resize` beyond 2048 pixels a side (frames of up to 256 MB are accepted).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "base/assets.h"
#include "content/loader.h"
#include "driver/driver.h"
#include "shell/behaviours.h"

using namespace lesson;

namespace {

const Lesson& lessonOnce() {
    static std::unique_ptr<Lesson> lesson = [] {
        auto l = loadLesson(embeddedAssets(), lessonBehaviours(), ContentChecks::Records);
        if (l.isError()) __builtin_trap();
        return l.release();
    }();
    return *lesson;
}

bool keptOut(const std::string& line) {
    std::istringstream words(line);
    std::string command, count, other;
    words >> command >> count >> other;
    if (command == "screenshot") return true;
    if (command == "resize")
        return std::strtol(count.c_str(), nullptr, 10) > 2048 || std::strtol(other.c_str(), nullptr, 10) > 2048;
    return command == "tick" && std::strtol(count.c_str(), nullptr, 10) > 2000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ostringstream script, out, err;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);)
        if (!keptOut(line)) script << line << '\n';
    Driver driver(lessonOnce(), embeddedAssets(), out);
    std::istringstream in(script.str());
    driver.runScript(in, err);
    return 0;
}
