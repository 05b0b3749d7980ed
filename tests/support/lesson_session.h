// A lesson run through the headless driver, in process, with the real content.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// The instance names of the text blocks that class `cls` of the real lesson shows
// from the first frame of its scene `scene` (all its blocks when `scene` is empty),
// in timeline order: a test names a screen's hand-written texts by where they stand,
// never by the numbers their names happen to carry.
inline std::vector<std::string> sceneBlocks(const std::string& cls, const std::string& scene = "") {
    std::vector<std::string> names;
    const ClassDesc* c = realLesson().find(cls);
    if (!c) {
        ADD_FAILURE() << "no class " << cls;
        return names;
    }
    const SceneDesc* at = scene.empty() ? nullptr : c->scene(scene);
    if (!scene.empty() && !at) ADD_FAILURE() << cls << " has no scene " << scene;
    for (const Element& e : c->timeline)
        if (e.kind == ElementKind::Block && (!at || e.shownOn(at->first))) names.push_back(e.name);
    return names;
}

// The instance name of the text block a face of button class `cls` shows (its label).
inline std::string faceBlock(const std::string& cls, Face face) {
    const ClassDesc* c = realLesson().find(cls);
    std::vector<std::string> names;
    if (c)
        for (const Element& e : c->faces[static_cast<int>(face)])
            if (e.kind == ElementKind::Block) names.push_back(e.name);
    if (names.size() != 1) ADD_FAILURE() << cls << ": " << names.size() << " text blocks on the face, not one";
    return names.empty() ? std::string() : names.front();
}

// The exercises screen's instruction line: of the root's own texts on that screen
// (the line and the imprint lines at the foot), the one that stands highest.
inline std::string instructionLine() {
    const ClassDesc* root = realLesson().find("LessonRoot");
    std::string found;
    double top = 0;
    for (const std::string& name : sceneBlocks("LessonRoot", "q1"))
        for (const Element& e : root->timeline)
            if (e.kind == ElementKind::Block && e.name == name && (found.empty() || e.placementAt(e.first).y < top)) {
                found = name;
                top = e.placementAt(e.first).y;
            }
    return found;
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
