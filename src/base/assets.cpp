#include "base/assets.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lesson {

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

bool MemoryAssetStore::loadFile(const std::string& assetPath, const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files_[assetPath] = std::move(bytes);
    return true;
}

bool MemoryAssetStore::loadDirectory(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir + ": not a folder";
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), dir).generic_string();
        if (!loadFile(rel, it->path().string(), error)) return false;
    }
    if (ec) {
        error = dir + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace lesson
