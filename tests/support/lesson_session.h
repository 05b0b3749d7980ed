// A lesson run through the headless driver, in process, with the real content.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "shell/behaviours.h"
#include "driver/driver.h"
#include "content/loader.h"
#include "content/model.h"

namespace lesson::testing {

// A step that must succeed, for EXPECT_TRUE/ASSERT_TRUE: its error's text is
// the failure message.
inline ::testing::AssertionResult succeeded(const ErrorOr<void>& result) {
    if (!result.isError()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().text();
}

// The real lesson, loaded once for the whole test run.
inline const Lesson& realLesson() {
    static const std::unique_ptr<Lesson> lesson = [] {
        auto l = loadLesson(embeddedAssets(), lessonBehaviours());
        if (!l.isError()) return l.release();
        for (const Error& e : l.errors()) ADD_FAILURE() << e.text();
        return std::unique_ptr<Lesson>();
    }();
    return *lesson;
}

// A copy of the embedded content that a test may change file by file.
inline MemoryAssetStore realContentStore() {
    MemoryAssetStore store;
    const AssetStore& real = embeddedAssets();
    for (const std::string& p : real.paths()) {
        Bytes b = real.find(p);
        store.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    return store;
}

// The real content with some of its files replaced (small fixtures that place
// controls where a fault would show), loaded once per instance.
class EditedContent {
public:
    explicit EditedContent(const std::map<std::string, std::string>& replaced) : store_(realContentStore()) {
        for (const auto& [path, text] : replaced) store_.add(path, std::string_view(text));
        auto l = loadLesson(store_, lessonBehaviours());
        if (l.isError())
            for (const Error& e : l.errors()) ADD_FAILURE() << e.text();
        else
            lesson_ = l.release();
    }
    const Lesson& lesson() const { return *lesson_; }
    const AssetStore& store() const { return store_; }

private:
    MemoryAssetStore store_;
    std::unique_ptr<Lesson> lesson_;
};

// The real root record (shell/root.json) after `edit` has changed its class
// record: a fixture that keeps everything else the lesson relies on.
inline std::string editedRoot(const std::function<void(nlohmann::json& rootClass)>& edit) {
    nlohmann::json doc = nlohmann::json::parse(embeddedAssets().text("shell/root.json"));
    for (nlohmann::json& c : doc["classes"])
        if (c["class"] == "LessonRoot") edit(c);
    return doc.dump();
}

class Session {
public:
    Session() : driver_(realLesson(), embeddedAssets(), out_) {}
    explicit Session(const EditedContent& content) : driver_(content.lesson(), content.store(), out_) {}

    // Runs script lines; a bad line fails the test.
    void run(std::initializer_list<std::string> lines) {
        for (const std::string& l : lines) EXPECT_TRUE(succeeded(driver_.run(l))) << l;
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
        if (driver_.run(line).isError()) return std::nullopt;
        return nlohmann::json::parse(out_.str());
    }

    Driver& driver() { return driver_; }
    Stage& stage() { return driver_.stage(); }

private:
    std::ostringstream out_;
    Driver driver_;
};

}  // namespace lesson::testing
