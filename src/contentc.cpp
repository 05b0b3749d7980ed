// lesson-contentc: checks every content description under content/ and writes the
// files that embed the content (with the typeface files it names) into the lesson.
// Any content error fails the build with one line naming the file, record and field.
#include <cstdio>
#include <string>
#include <vector>

#include <librsvg/rsvg.h>

#include "base/error.h"
#include "base/assets.h"
#include "platform/content/embed.h"
#include "platform/content/loader.h"
#include "shell/behaviours.h"
#include "summary/viewer_check.h"
#include "text/typefaces.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lesson-contentc --content DIR --out DIR\n");
    return 2;
}

// Adds the typeface files named by the manifest under "typefaces/<id>.ttf".
lesson::ErrorOr<void> addTypefaces(lesson::MemoryAssetStore& store) {
    auto entries = lesson::text::readTypefaceManifest(store.text("typefaces.json"));
    if (entries.isError()) return entries.error().within("content/typefaces.json#");
    for (const lesson::text::TypefaceEntry& face : entries.value()) {
        lesson::ErrorOr<void> read = store.loadFile("typefaces/" + face.id + ".ttf", face.file);
        if (read.isError()) return lesson::Error{"content/typefaces.json", "typeface " + face.id + ": " + read.error().text()};
    }
    return {};
}

// Every SVG must parse: a picture that librsvg cannot read would silently be missing.
lesson::ErrorOr<void> checkArtwork(const lesson::AssetStore& store) {
    lesson::Errors errors;
    for (const std::string& path : store.paths()) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".svg") != 0) continue;
        lesson::Bytes b = store.find(path);
        GError* err = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_data(b.data(), b.size(), &err);
        if (!h) {
            errors.push_back({"content/" + path, std::string("not readable SVG: ") + (err ? err->message : "unknown error")});
            if (err) g_error_free(err);
            continue;
        }
        g_object_unref(h);
        if (store.text(path).find("<text") != std::string_view::npos)
            errors.push_back({"content/" + path, "holds <text>: every text is drawn by the text engine"});
    }
    return errors;
}

int report(const lesson::Errors& errors) {
    for (const lesson::Error& e : errors) std::fprintf(stderr, "content error: %s\n", e.text().c_str());
    return 1;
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
    if (lesson::ErrorOr<void> read = store.loadDirectory(contentDir); read.isError()) return report(read.errors());
    if (lesson::ErrorOr<void> faces = addTypefaces(store); faces.isError()) return report(faces.errors());
    lesson::Errors errors = checkArtwork(store).releaseErrors();
    auto lesson = lesson::loadLesson(store, lesson::lessonBehaviours());
    if (lesson.isError())
        for (const lesson::Error& e : lesson.errors()) errors.push_back(e);
    else
        for (lesson::Error& e : lesson::checkViewers(*lesson.value(), store).releaseErrors()) errors.push_back(e);
    if (!errors.empty()) return report(errors);
    if (lesson::ErrorOr<void> written = lesson::writeEmbedding(store, outDir); written.isError())
        return report(written.errors());
    return 0;
}
