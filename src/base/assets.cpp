/*
 * Keeps whole files in a map from asset path to bytes and answers lookups from it. Loading a
 * folder walks it recursively and passes each regular file to the single-file loader, stopping at
 * the first failure.
 */
#include "base/assets.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lesson {

// The span points into the map's own storage, so replacing that entry or destroying the store
// leaves it dangling.
Bytes MemoryAssetStore::find(std::string_view path) const {
    auto it = files_.find(path);
    if (it == files_.end()) return {};
    return {it->second.data(), it->second.size()};
}

std::vector<std::string> MemoryAssetStore::paths() const {
    std::vector<std::string> out;
    out.reserve(files_.size());
    for (const auto& [path, bytes] : files_) out.push_back(path);
    return out;
}

ErrorOr<void> MemoryAssetStore::loadFile(const std::string& assetPath, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{file, "cannot be read"};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files_[assetPath] = std::move(bytes);
    return {};
}

ErrorOr<void> MemoryAssetStore::loadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return Error{dir, "not a folder"};
    // A failed step sets `ec` and ends the loop, to be reported below; files loaded before it stay
    // in the store.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        TRY(loadFile(fs::relative(it->path(), dir).generic_string(), it->path().string()));
    }
    if (ec) return Error{dir, ec.message()};
    return {};
}

}  // namespace lesson
