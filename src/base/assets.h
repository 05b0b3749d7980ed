// Read-only access to the lesson's content files (descriptions, artwork, sounds,
// typefaces) by their path relative to content/. The running program uses the
// copy embedded at build time; the content checker reads the same files from disk.
// A plain byte store below every subsystem: the text engine reads its typefaces
// from it as the platform reads artwork and sounds.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace lesson {

using Bytes = std::span<const std::uint8_t>;

class AssetStore {
public:
    virtual ~AssetStore() = default;
    // The file's bytes, or an empty span when there is no such file.
    virtual Bytes find(std::string_view path) const = 0;
    // Every path in the store, sorted.
    virtual std::vector<std::string> paths() const = 0;

    bool has(std::string_view path) const { return !find(path).empty(); }
    std::string_view text(std::string_view path) const {
        Bytes b = find(path);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
};

// A store over files held in memory (loaded from disk by the content checker,
// or assembled by tests from small fixtures).
class MemoryAssetStore final : public AssetStore {
public:
    void add(std::string path, std::vector<std::uint8_t> bytes) { files_[std::move(path)] = std::move(bytes); }
    void add(std::string path, std::string_view text) {
        files_[std::move(path)] = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    Bytes find(std::string_view path) const override;
    std::vector<std::string> paths() const override;

    // Loads every file below `dir` under its relative path; an error when the
    // folder or a file in it cannot be read.
    ErrorOr<void> loadDirectory(const std::string& dir);
    // Loads one file from disk under the given asset path.
    ErrorOr<void> loadFile(const std::string& assetPath, const std::string& file);

private:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
};

// The content embedded into the binary at build time (defined by generated code).
const AssetStore& embeddedAssets();

}  // namespace lesson
