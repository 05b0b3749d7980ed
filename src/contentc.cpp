// lesson-contentc: checks every content description under content/ and writes the
// files that embed the content (with the typeface files it names) into the lesson.
// Any content error fails the build with one line naming the file, record and field.
// With --layout it instead lays out the text blocks given on standard input and
// prints their layouts: the one way the content generators measure texts (see
// layoutBlocks, and scripts/measure.py, which every generator asks through).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include <librsvg/rsvg.h>

#include "base/error.h"
#include "base/assets.h"
#include "base/json_reader.h"
#include "base/safe_write.h"
#include "content/compiled.h"
#include "content/embed.h"
#include "content/loader.h"
#include "content/text_checks.h"
#include "content/wording_checks.h"
#include "shell/behaviours.h"
#include "driver/layout_trace.h"
#include "summary/study_index.h"
#include "summary/viewer_check.h"
#include "text/layout.h"
#include "text/parse.h"
#include "text/typefaces.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lesson-contentc --content DIR (--out DIR | --layout | --traces DIR)\n");
    return 2;
}

// Adds the typeface files named by the manifest under "typefaces/<id>.ttf".
lesson::ErrorOr<void> addTypefaces(lesson::MemoryAssetStore& store) {
    // A syntax error is told at its line and column, as in every content file.
    if (auto doc = lesson::parseJsonDocument(store.text("typefaces.json"), "content/typefaces.json"); doc.isError())
        return doc.error();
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

// The measuring interface of the content generators: each line of standard input
// is a JSON array of text blocks (the content's block format); for each line one
// line is printed, the JSON array of their layouts with the content's styles and
// its typefaces (the files the lesson embeds), flushed at once, so a generator can
// keep one process and ask as it goes. A block that does not parse gets null, with
// the reason on standard error; a line that is not an array ends the run (status 2).
int layoutBlocks(const lesson::AssetStore& store) {
    auto faces = lesson::text::Typefaces::load(store);
    if (faces.isError()) return report(faces.errors());
    auto styles = lesson::text::Styles::parse(nlohmann::json::parse(store.text("text/styles.json"), nullptr, false));
    if (styles.isError()) return report(styles.errors());
    for (std::string input; std::getline(std::cin, input);) {
        if (input.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json in = nlohmann::json::parse(input, nullptr, false);
        if (!in.is_array()) {
            std::fprintf(stderr, "--layout: a line of standard input is not a JSON array of blocks\n");
            return 2;
        }
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = 0; i < in.size(); ++i) {
            auto block = lesson::text::parseBlock(in[i], styles.value());
            if (block.isError())
                std::fprintf(stderr, "block %zu%s\n", i, block.error().within(": ").text().c_str());
            out.push_back(block.isError()
                              ? nlohmann::json()
                              : lesson::text::layoutJson(lesson::text::layoutBlock(block.value(), *faces.value())));
        }
        std::cout << out.dump() << std::endl;
    }
    return 0;
}

// Writes `text` into `file` unless it already holds exactly that.
lesson::ErrorOr<void> writeIfChanged(const std::filesystem::path& file, const std::string& text) {
    if (std::ifstream in(file, std::ios::binary); in) {
        std::string old(std::istreambuf_iterator<char>(in), {});
        if (old == text) return {};
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return lesson::Error{file.string(), "cannot be written"};
    return {};
}

// Writes the layout trace of every screen into `dir` (one NAME.txt each), from the
// content as it stands, with the record of the typefaces they were laid out with,
// and removes the traces of screens that are no longer there. A file whose trace
// is unchanged is left as it was.
int writeTraces(const lesson::Lesson& lesson, const lesson::AssetStore& store, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return report({lesson::Error{dir, ec.message()}});
    std::set<std::string> names;
    for (const lesson::TracedScreen& screen : lesson::tracedScreens(lesson)) {
        auto trace = lesson::layoutTrace(lesson, store, screen);
        if (trace.isError()) return report(trace.errors());
        names.insert(screen.name + ".txt");
        if (auto written = writeIfChanged(fs::path(dir) / (screen.name + ".txt"), trace.value());
            written.isError())
            return report(written.errors());
    }
    auto faces = lesson::typefaceRecord(store);
    if (faces.isError()) return report(faces.errors());
    if (auto written = writeIfChanged(fs::path(dir) / lesson::kTypefaceRecordFile, faces.value()); written.isError())
        return report(written.errors());
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".txt" && !names.count(entry.path().filename().string()))
            fs::remove(entry.path(), ec);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir, outDir, tracesDir;
    bool layout = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) contentDir = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--layout") layout = true;
        else if (a == "--traces" && i + 1 < argc) tracesDir = argv[++i];
        else return usage();
    }
    if (contentDir.empty() || int(!outDir.empty()) + int(layout) + int(!tracesDir.empty()) != 1) return usage();

    lesson::MemoryAssetStore store;
    if (lesson::ErrorOr<void> read = store.loadDirectory(contentDir); read.isError()) return report(read.errors());
    if (lesson::ErrorOr<void> faces = addTypefaces(store); faces.isError()) return report(faces.errors());
    if (layout) return layoutBlocks(store);
    // The contents and the glossary are made from the summary's pages, here,
    // so that they follow every edit of the headings and the key terms.
    auto index = lesson::indexSummaryPages(store);
    if (index.isError()) return report(index.errors());
    store.add(lesson::kStudyRecordsPath, lesson::studyRecords(index.value()));
    lesson::Errors errors = checkArtwork(store).releaseErrors();
    auto lesson = lesson::loadLesson(store, lesson::lessonBehaviours());
    if (lesson.isError())
        for (const lesson::Error& e : lesson.errors()) errors.push_back(e);
    else {
        for (lesson::Error& e : lesson::checkViewers(*lesson.value(), store).releaseErrors()) errors.push_back(e);
        for (lesson::Error& e : lesson::checkTextPlacement(*lesson.value()).releaseErrors()) errors.push_back(e);
        for (lesson::Error& e : lesson::checkWording(*lesson.value(), store).releaseErrors()) errors.push_back(e);
        for (lesson::Error& e : lesson::checkInkCollisions(*lesson.value()).releaseErrors()) errors.push_back(e);
        for (lesson::Error& e : lesson::checkReviewLinks(*lesson.value()).releaseErrors()) errors.push_back(e);
    }
    if (!errors.empty()) return report(errors);
    if (!tracesDir.empty()) return writeTraces(*lesson.value(), store, tracesDir);
    // The records as checked, for the program to load without reading any JSON.
    store.add(lesson::kCompiledPath, lesson::compileLesson(*lesson.value()));
    if (lesson::ErrorOr<void> written = lesson::writeEmbedding(store, outDir); written.isError())
        return report(written.errors());
    // The key terms the glossary lists, one a line with its defining page, for review.
    std::string terms;
    for (const lesson::GlossaryTerm& t : index.value().terms) terms += t.text + "\t" + std::to_string(t.page) + "\n";
    auto writeTerms = [&terms](std::FILE* out) { return std::fwrite(terms.data(), 1, terms.size(), out) == terms.size(); };
    if (lesson::ErrorOr<void> listed = lesson::writeFileReplacing(outDir + "/key-terms.txt", writeTerms); listed.isError())
        return report(listed.errors());
    return 0;
}
