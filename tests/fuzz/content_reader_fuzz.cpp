// Fuzz target: the content reader and loader with a mutated content file. The
// input stands as the root's class file beside the real typefaces, styles,
// buttons, artwork and sounds; the loader reads it with every check the build
// makes. Any bytes must give a lesson or a list of errors, never a crash, an
// exception or a sanitizer report.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/assets.h"
#include "content/loader.h"
#include "shell/behaviours.h"

using namespace lesson;

namespace {

bool keptBeside(const std::string& path) {
    auto endsWith = [&](const char* s) {
        std::string e(s);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    // Every file but the lesson's own class files, so a run reads two JSON files.
    return !endsWith(".json") || path == "typefaces.json" || path == "text/styles.json" || path == "shell/buttons.json";
}

const MemoryAssetStore& base() {
    static const MemoryAssetStore store = [] {
        MemoryAssetStore s;
        const AssetStore& real = embeddedAssets();
        for (const std::string& p : real.paths()) {
            if (!keptBeside(p)) continue;
            Bytes b = real.find(p);
            s.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
        }
        return s;
    }();
    return store;
}

// The base files with one more file laid over them, without copying the base.
class Overlay final : public AssetStore {
public:
    Overlay(const AssetStore& base, std::string path, Bytes bytes) : base_(base), path_(std::move(path)), bytes_(bytes) {}
    Bytes find(std::string_view path) const override { return path == path_ ? bytes_ : base_.find(path); }
    std::vector<std::string> paths() const override {
        std::vector<std::string> all = base_.paths();
        all.insert(std::lower_bound(all.begin(), all.end(), path_), path_);
        return all;
    }

private:
    const AssetStore& base_;
    std::string path_;
    Bytes bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Overlay store(base(), "shell/root.json", Bytes(data, size));
    ErrorOr<std::unique_ptr<Lesson>> lesson = loadLesson(store, lessonBehaviours(), ContentChecks::All);
    if (lesson.isError())
        for (const Error& e : lesson.errors()) (void)e.text();
    return 0;
}
