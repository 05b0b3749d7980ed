// lesson-contentc: checks every content description under content/ and writes the
// files that embed the content (with the typeface files it names) into the lesson.
// Any content error fails the build with one line naming the file, record and field.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <librsvg/rsvg.h>

#include "base/assets.h"
#include "shell/behaviours.h"
#include "platform/content/embed.h"
#include "platform/content/model.h"
#include "summary/viewer_check.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lesson-contentc --content DIR --out DIR\n");
    return 2;
}

// Adds the typeface files named by the manifest under "typefaces/<id>.ttf".
bool addTypefaces(lesson::MemoryAssetStore& store, std::string& error) {
    nlohmann::json manifest = nlohmann::json::parse(store.text("typefaces.json"), nullptr, false);
    if (manifest.is_discarded() || !manifest.contains("typefaces")) {
        error = "typefaces.json: not a typeface manifest";
        return false;
    }
    for (const auto& face : manifest["typefaces"]) {
        std::string id = face.value("id", ""), file = face.value("file", "");
        if (!store.loadFile("typefaces/" + id + ".ttf", file, error)) {
            error = "typefaces.json: typeface " + id + ": " + error;
            return false;
        }
    }
    return true;
}

// Every SVG must parse: a picture that librsvg cannot read would silently be missing.
bool checkArtwork(const lesson::AssetStore& store, std::vector<std::string>& errors) {
    for (const std::string& path : store.paths()) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".svg") != 0) continue;
        lesson::Bytes b = store.find(path);
        GError* err = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_data(b.data(), b.size(), &err);
        if (!h) {
            errors.push_back("content/" + path + ": not readable SVG: " + (err ? err->message : "unknown error"));
            if (err) g_error_free(err);
            continue;
        }
        g_object_unref(h);
        if (store.text(path).find("<text") != std::string_view::npos)
            errors.push_back("content/" + path + ": holds <text>: every text is drawn by the text engine");
    }
    return errors.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir, outDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) contentDir = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else return usage();
    }
    if (contentDir.empty() || outDir.empty()) return usage();

    lesson::MemoryAssetStore store;
    std::string error;
    if (!store.loadDirectory(contentDir, error) || !addTypefaces(store, error)) {
        std::fprintf(stderr, "content error: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> errors;
    checkArtwork(store, errors);
    std::unique_ptr<lesson::Lesson> lesson = lesson::loadLesson(store, lesson::lessonBehaviours(), errors);
    if (lesson) lesson::checkViewers(*lesson, store, errors);
    if (!lesson || !errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "content error: %s\n", e.c_str());
        return 1;
    }
    if (!lesson::writeEmbedding(store, outDir, error)) {
        std::fprintf(stderr, "content error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
