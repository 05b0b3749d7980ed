// A lesson run through the headless driver, in process, with the real content.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/assets.h"
#include "platform/runtime/behaviour.h"
#include "platform/driver.h"
#include "platform/content/model.h"

namespace lesson::testing {

// The real lesson, loaded once for the whole test run.
inline const Lesson& realLesson() {
    static const std::unique_ptr<Lesson> lesson = [] {
        std::vector<std::string> errors;
        auto l = loadLesson(embeddedAssets(), lessonBehaviours(), errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        return l;
    }();
    return *lesson;
}

class Session {
public:
    Session() : driver_(realLesson(), embeddedAssets(), out_) {}

    // Runs script lines; a bad line fails the test.
    void run(std::initializer_list<std::string> lines) {
        for (const std::string& l : lines) {
            std::string error;
            EXPECT_TRUE(driver_.run(l, error)) << l << ": " << error;
        }
    }
    void run(const std::string& line) { run({line}); }
    nlohmann::json state() { return driver_.stage().state(); }
    // The control or clip entry of the state at `path`.
    nlohmann::json control(const std::string& path) { return state()["controls"].value(path, nlohmann::json()); }
    nlohmann::json clip(const std::string& path) { return state()["clips"].value(path, nlohmann::json()); }
    std::string scene() { return state()["scene"]; }
    int frame() { return state()["frame"]; }
    // Runs a command and returns what it printed, parsed as JSON.
    nlohmann::json print(const std::string& line) {
        out_.str("");
        run(line);
        return nlohmann::json::parse(out_.str());
    }

    // Runs a command that may be refused: what it printed, parsed, or nothing.
    std::optional<nlohmann::json> tryPrint(const std::string& line) {
        out_.str("");
        std::string error;
        if (!driver_.run(line, error)) return std::nullopt;
        return nlohmann::json::parse(out_.str());
    }

    Driver& driver() { return driver_; }
    Stage& stage() { return driver_.stage(); }

private:
    std::ostringstream out_;
    Driver driver_;
};

}  // namespace lesson::testing
