// lesson-contentc: checks every content description under content/ and writes the
// files that embed the content (with the typeface files it names) into the lesson.
// Any content error fails the build with one line naming the file, record and field.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/embed.h"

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
    if (!store.loadDirectory(contentDir, error) || !addTypefaces(store, error) ||
        !lesson::writeEmbedding(store, outDir, error)) {
        std::fprintf(stderr, "content error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
