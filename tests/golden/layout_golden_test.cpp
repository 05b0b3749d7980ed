// The layout of every block shown, screen by screen, against the traces kept in
// tests/golden/layout/: any change to what a screen lays out (a line broken
// elsewhere, a baseline moved, a run in another typeface, other glyphs) fails
// here and shows as a diff of those files in review.
//
// After an intended change: scripts/regen.sh rewrites them (with every generated
// file), through `lesson-contentc --traces`, from the same code as here. The same
// command records the typefaces they were laid out with (typefaces.sums): when an
// embedded face differs from it, one case says so and the traces are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "driver/layout_trace.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson {
// A failing case names its screen, not the bytes of its script.
void PrintTo(const TracedScreen& s, std::ostream* os) { *os << s.name; }
}  // namespace lesson

namespace lesson::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(LESSON_SOURCE_DIR) / "tests/golden/layout";
constexpr const char* kRegenerate = "scripts/regen.sh";

const Lesson& lesson() { return realLesson(); }

std::vector<TracedScreen> screens() { return tracedScreens(lesson()); }

std::string traceOf(const TracedScreen& screen) {
    ErrorOr<std::string> trace = layoutTrace(lesson(), embeddedAssets(), screen);
    EXPECT_FALSE(trace.isError()) << (trace.isError() ? trace.error().text() : "");
    return trace.isError() ? "" : trace.release();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string readKept(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The embedded typefaces that differ from those the traces were laid out with
// (empty when the record is missing: the traces are then compared as they are).
const std::vector<std::string>& typefacesNotAsTraced() {
    static const std::vector<std::string> changed = [] {
        const fs::path file = kGoldenDir / kTypefaceRecordFile;
        ErrorOr<std::string> now = typefaceRecord(embeddedAssets());
        if (!fs::exists(file) || now.isError()) return std::vector<std::string>{};
        return typefacesChanged(readKept(file), now.value());
    }();
    return changed;
}

std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ", ") + id;
    return out;
}

// A font package that changed a face fails here once, naming the face and the
// command, instead of in every trace that holds its glyphs.
TEST(LayoutGoldenFiles, TracesWereMadeWithTheEmbeddedTypefaces) {
    const fs::path file = kGoldenDir / kTypefaceRecordFile;
    ErrorOr<std::string> now = typefaceRecord(embeddedAssets());
    ASSERT_FALSE(now.isError()) << now.error().text();
    ASSERT_TRUE(fs::exists(file)) << "tests/golden/layout/" << kTypefaceRecordFile << " is missing: run "
                                  << kRegenerate << " and commit it";
    const std::vector<std::string> changed = typefacesChanged(readKept(file), now.value());
    EXPECT_TRUE(changed.empty()) << "the typefaces " << joined(changed)
                                 << " differ from those the layout traces were made with (a font package changed?): run "
                                 << kRegenerate << ", review the diff of tests/golden/layout/ and commit it";
}

class LayoutGolden : public ::testing::TestWithParam<TracedScreen> {};

TEST_P(LayoutGolden, MatchesItsTrace) {
    if (!typefacesNotAsTraced().empty())
        GTEST_SKIP() << "laid out with other typefaces than its trace (" << joined(typefacesNotAsTraced())
                     << "): see LayoutGoldenFiles.TracesWereMadeWithTheEmbeddedTypefaces";
    const fs::path file = kGoldenDir / (GetParam().name + ".txt");
    const std::string shown = "tests/golden/layout/" + file.filename().string();
    std::string now = traceOf(GetParam());
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << shown << " is missing: run " << kRegenerate << " and commit it";
    std::stringstream golden;
    golden << in.rdbuf();
    if (golden.str() == now) return;
    std::vector<std::string> want = linesOf(golden.str()), got = linesOf(now);
    size_t n = 0;
    while (n < want.size() && n < got.size() && want[n] == got[n]) ++n;
    FAIL() << shown << ":" << n + 1 << ": the layout differs from its trace\n"
           << "  kept: " << (n < want.size() ? want[n] : "(end of file)") << "\n"
           << "  now:  " << (n < got.size() ? got[n] : "(end of trace)") << "\n"
           << "If the change is intended, run " << kRegenerate << " and review the diff of tests/golden/layout/.";
}

// Which faces two records tell apart.
struct RecordCase {
    const char* name;
    const char* kept;
    const char* now;
    std::vector<std::string> changed;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class TypefaceRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TypefaceRecords, NameTheFacesThatDiffer) {
    EXPECT_EQ(typefacesChanged(GetParam().kept, GetParam().now), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(
    LayoutGoldenFiles, TypefaceRecords,
    ::testing::Values(
        RecordCase{"Same", "# a\nA a.ttf p 10 01\nB b.ttf p 20 02\n", "# b\nA a.ttf p 10 01\nB b.ttf p 20 02\n", {}},
        RecordCase{"OneChecksum", "A a.ttf p 10 01\nB b.ttf p 20 02\n", "A a.ttf p 10 01\nB b.ttf p 20 03\n", {"B"}},
        RecordCase{"OneSizeAndFile", "A a.ttf p 10 01\nB b.ttf p 20 02\n", "A a2.ttf p 11 01\nB b.ttf p 20 02\n",
                   {"A"}},
        RecordCase{"AFaceAdded", "A a.ttf p 10 01\n", "A a.ttf p 10 01\nC c.ttf p 5 09\n", {"C"}},
        RecordCase{"AFaceGone", "A a.ttf p 10 01\nB b.ttf p 20 02\n", "A a.ttf p 10 01\n", {"B"}}),
    byName);

INSTANTIATE_TEST_SUITE_P(Screens, LayoutGolden, ::testing::ValuesIn(screens()), [](const auto& info) {
    std::string name;
    bool up = true;
    for (char c : info.param.name) {
        if (c == '-') {
            up = true;
            continue;
        }
        name += up ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        up = false;
    }
    return name;  // "ExercisesPage07"
});

// Every trace kept belongs to a screen that is still there.
TEST(LayoutGoldenFiles, NoTraceOutlivesItsScreen) {
    std::set<std::string> expected = {kTypefaceRecordFile};
    for (const TracedScreen& s : screens()) expected.insert(s.name + ".txt");
    for (const auto& entry : fs::directory_iterator(kGoldenDir))
        EXPECT_TRUE(expected.count(entry.path().filename().string()))
            << "tests/golden/layout/" << entry.path().filename().string() << " names no screen: run " << kRegenerate;
}

// Every text block of the lesson stands in at least one trace, so no change to
// one can pass unseen (a viewer's second page, the subject title's last frame).
TEST(LayoutGoldenFiles, EveryTextBlockIsTraced) {
    std::set<std::string> traced;
    for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
        std::istringstream in(readKept(entry.path()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("block ", 0) == 0) traced.insert(line.substr(6, line.find(' ', 6) - 6));
    }
    int blocks = 0;
    auto expectTraced = [&](const Element& e, const std::string& cls) {
        if (e.kind != ElementKind::Block) return;
        ++blocks;
        EXPECT_TRUE(traced.count(e.name)) << e.name << " of " << cls << " is in no layout trace";
    };
    for (const auto& [name, c] : lesson().classes) {
        for (const Element& e : c.timeline) expectTraced(e, name);
        for (const auto& face : c.faces)
            for (const Element& e : face) expectTraced(e, name);
    }
    EXPECT_GE(blocks, 243);
}

}  // namespace
}  // namespace lesson::testing
