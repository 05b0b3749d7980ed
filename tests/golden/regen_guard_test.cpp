// The guard of the generated files (scripts/regen.py --check, a case of ctest):
// an edit to a source in a copy of the repository makes it fail, naming the file
// that is now out of date and the command to run; once that command has run in
// the copy, the guard passes again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/named_cases.h"

namespace lesson::testing {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A copy of what the guard reads and writes: content, its sources, the scripts and the traces.
class RepositoryCopy {
public:
    RepositoryCopy() {
        std::string pattern = (fs::temp_directory_path() / "lesson-guard-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        const fs::path source(LESSON_SOURCE_DIR);
        for (const char* tree : {"content", "docs", "scripts", "tests/golden/layout"}) {
            fs::create_directories((root_ / tree).parent_path());
            fs::copy(source / tree, root_ / tree, fs::copy_options::recursive);
        }
    }
    ~RepositoryCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

    struct Run {
        int status;
        std::string output;
    };
    // scripts/regen.py of the copy, on the copy, with the built lesson-contentc.
    Run regen(const std::string& args) const {
        std::string command = "LESSON_CONTENTC='" LESSON_CONTENTC "' python3 '" + (root_ / "scripts/regen.py").string() +
                              "' --root '" + root_.string() + "' " + args + " 2>&1";
        Run run{-1, ""};
        FILE* p = popen(command.c_str(), "r");
        if (!p) return run;
        std::array<char, 4096> buf;
        for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) run.output.append(buf.data(), n);
        int status = pclose(p);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

private:
    fs::path root_;
};

// Inserts `text` right after the first `marker` that follows `after` in the
// copy's `file`; false when there is none.
bool insertAfter(const fs::path& root, const std::string& file, const std::string& after, const std::string& marker,
                 const std::string& text) {
    std::string s = readFile(root / file);
    size_t from = s.find(after);
    size_t at = from == std::string::npos ? from : s.find(marker, from + after.size());
    if (at == std::string::npos) return false;
    writeFile(root / file, s.insert(at + marker.size(), text));
    return true;
}

bool replaceText(const fs::path& root, const std::string& file, const std::string& from, const std::string& to) {
    std::string s = readFile(root / file);
    size_t at = s.find(from);
    if (at == std::string::npos) return false;
    writeFile(root / file, s.replace(at, from.size(), to));
    return true;
}

struct SourceEdit {
    const char* name;
    std::function<bool(const fs::path& root)> edit;
    const char* staleFile;  // a generated file the edit puts out of date
    friend void PrintTo(const SourceEdit& e, std::ostream* os) { *os << e.name; }
};

const SourceEdit kEdits[] = {
    // a word more at the start of summary page 3's prose
    {"SummaryWord",
     [](const fs::path& r) { return insertAfter(r, "docs/summary-pages.md", "=== 3 |", "@layout viewer\n", "أيضًا "); },
     "content/summary/pages.json"},
    // the first label of page 3's picture reads otherwise
    {"LabelText",
     [](const fs::path& r) {
         return insertAfter(r, "content/summary/viewers/labels.json", "\"Pictuer03_51\"", "{\"label\": \"", "طبقة ");
     },
     "content/summary/viewers/p03.json"},
    // page 6's outer-membrane label names the stroma instead (its leader's end lies in both)
    {"LabelTarget",
     [](const fs::path& r) {
         return replaceText(r, "content/summary/viewers/labels.json", "\"target\": \"outer-membrane\"",
                            "\"target\": \"stroma\"");
     },
     "content/summary/viewers/p06.json"},
    // a choice of the first question reads otherwise: only what its page lays out changes
    {"QuestionChoice",
     [](const fs::path& r) {
         return insertAfter(r, "content/exercises/questions.json", "\"text\": \"\"", "\"text\": \" ", "ال");
     },
     "tests/golden/layout/exercises-page-01.txt"},
};

class RegenGuard : public ::testing::TestWithParam<SourceEdit> {};

TEST_P(RegenGuard, FailsNamingTheFileUntilTheCommandRuns) {
    RepositoryCopy copy;
    ASSERT_FALSE(copy.root().empty());
    ASSERT_TRUE(GetParam().edit(copy.root())) << "the edit found no place in the sources";

    RepositoryCopy::Run stale = copy.regen("--check");
    EXPECT_EQ(stale.status, 1) << stale.output;
    EXPECT_NE(stale.output.find(std::string(GetParam().staleFile) + ": differs"), std::string::npos) << stale.output;
    EXPECT_NE(stale.output.find("run scripts/regen.sh"), std::string::npos) << stale.output;

    RepositoryCopy::Run regen = copy.regen("");
    ASSERT_EQ(regen.status, 0) << regen.output;
    RepositoryCopy::Run fresh = copy.regen("--check");
    EXPECT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(fresh.output, "");
}

INSTANTIATE_TEST_SUITE_P(Sources, RegenGuard, ::testing::ValuesIn(kEdits), byName);

// The checked-in tree itself is in sync (also a ctest case of its own, run by the test command).
TEST(RegenGuardTree, UneditedCopyPasses) {
    RepositoryCopy copy;
    RepositoryCopy::Run run = copy.regen("--check");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace lesson::testing
