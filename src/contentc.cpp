// lesson-contentc: checks every content description under content/ and writes the
// files that embed the content (with the typeface files it names) into the lesson.
// Any content error fails the build with one line naming the file, record and field.
// With --layout it instead lays out the text blocks given on standard input (a JSON
// array of block descriptions) and prints their layouts, for content generators that
// size boxes and place texts by what the text engine makes of them.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <librsvg/rsvg.h>

#include "platform/content/assets.h"
#include "platform/runtime/behaviour.h"
#include "platform/content/embed.h"
#include "platform/content/model.h"
#include "text/layout.h"
#include "text/parse.h"
#include "text/typefaces.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lesson-contentc --content DIR (--out DIR | --layout)\n");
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

// Lays out each block of the JSON array on standard input with the content's
// styles and typefaces; prints one JSON array of layouts (null for a block that
// does not parse, with the reason on standard error).
int layoutBlocks(const lesson::AssetStore& store) {
    std::string error;
    auto faces = lesson::text::Typefaces::load(store, error);
    lesson::text::ContentError err;
    auto styles = lesson::text::Styles::parse(nlohmann::json::parse(store.text("text/styles.json")), err);
    if (!faces || !styles) {
        std::fprintf(stderr, "content error: %s\n", faces ? err.message.c_str() : error.c_str());
        return 1;
    }
    std::string input(std::istreambuf_iterator<char>(std::cin), {});
    nlohmann::json in = nlohmann::json::parse(input, nullptr, false);
    if (!in.is_array()) {
        std::fprintf(stderr, "--layout: standard input is not a JSON array of blocks\n");
        return 2;
    }
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0; i < in.size(); ++i) {
        std::optional<lesson::text::BlockDesc> b = lesson::text::parseBlock(in[i], *styles, err);
        if (!b) std::fprintf(stderr, "block %zu%s: %s\n", i, err.pointer.c_str(), err.message.c_str());
        out.push_back(b ? lesson::text::layoutJson(lesson::text::layoutBlock(*b, *faces)) : nlohmann::json());
    }
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir, outDir;
    bool layout = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) contentDir = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--layout") layout = true;
        else return usage();
    }
    if (contentDir.empty() || outDir.empty() == !layout) return usage();

    lesson::MemoryAssetStore store;
    std::string error;
    if (!store.loadDirectory(contentDir, error) || !addTypefaces(store, error)) {
        std::fprintf(stderr, "content error: %s\n", error.c_str());
        return 1;
    }
    if (layout) return layoutBlocks(store);
    std::vector<std::string> errors;
    checkArtwork(store, errors);
    if (!lesson::loadLesson(store, lesson::lessonBehaviours(), errors) || !errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "content error: %s\n", e.c_str());
        return 1;
    }
    if (!lesson::writeEmbedding(store, outDir, error)) {
        std::fprintf(stderr, "content error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
