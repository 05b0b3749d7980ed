// Dependencies point down only: each folder of src/ includes its own headers
// and those of the folders below it, never one above (the text engine nothing
// of the platform, the runtime nothing of the screens or of the shell).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace lesson::testing {
namespace {

namespace fs = std::filesystem;

// What each folder may include, its own included.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"base", {"base"}},
    {"text", {"base", "text"}},
    {"platform", {"base", "text", "platform"}},
    {"paging", {"base", "text", "platform", "paging"}},
    {"exercises", {"base", "text", "platform", "paging", "exercises"}},
    {"summary", {"base", "text", "platform", "paging", "summary"}},
    {"shell", {"base", "text", "platform", "paging", "exercises", "summary", "shell"}},
};

TEST(Layering, EveryFolderIncludesOnlyItselfAndWhatLiesBelow) {
    const fs::path src = fs::path(LESSON_SOURCE_DIR) / "src";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), src);
        auto rule = kMayInclude.find(rel.begin()->string());
        if (rule == kMayInclude.end() || std::distance(rel.begin(), rel.end()) < 2) continue;  // entry points, tools
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // #include "folder/...": the folder it reaches into.
            size_t at = line.find("#include \"");
            size_t slash = line.find('/', at);
            if (at != 0 || slash == std::string::npos) continue;
            std::string folder = line.substr(10, slash - 10);
            ++checked;
            EXPECT_TRUE(rule->second.count(folder)) << "src/" << rel.generic_string() << ":" << number << " includes "
                                                    << folder << "/, above " << rule->first << "/";
        }
    }
    EXPECT_GT(checked, 50) << "the sources were found";
}

}  // namespace
}  // namespace lesson::testing
