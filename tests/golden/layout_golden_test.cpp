// The layout of every block shown, screen by screen, against the traces kept in
// tests/golden/layout/: any change to what a screen lays out (a line broken
// elsewhere, a baseline moved, a run in another typeface, other glyphs) fails
// here and shows as a diff of those files in review.
//
// After an intended change: scripts/update-layout-goldens.sh rewrites them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/lesson_session.h"
#include "support/named_cases.h"
#include "text/layout.h"
#include "text/utf.h"

namespace lesson::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(LESSON_SOURCE_DIR) / "tests/golden/layout";
constexpr const char* kRegenerate = "scripts/update-layout-goldens.sh";

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return std::string(buf) == "-0.00" ? "0.00" : buf;
}

std::string hex(std::uint32_t colour) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", unsigned(colour & 0xFFFFFF));
    return buf;
}

// One block: where it stands on the stage, its box, and each line with its
// baseline, its extent and its runs (typeface, size, colour, extent, glyphs).
void traceBlock(std::ostream& out, const Stage& stage, const Element& e, const Matrix& toStage,
                const std::string& holder) {
    const text::Layout& l = *stage.layouts().get(*e.block);
    double x = 0, y = 0;
    toStage.apply(x, y);
    out << "block " << (e.name.empty() ? "(art text)" : e.name) << " in " << holder << " at " << num(x) << " "
        << num(y);
    if (toStage.xx != 1 || toStage.yy != 1 || toStage.xy != 0 || toStage.yx != 0)
        out << " matrix " << num(toStage.xx) << " " << num(toStage.yx) << " " << num(toStage.xy) << " "
            << num(toStage.yy);
    out << " box " << num(l.width) << " x " << num(l.height) << " stored " << num(l.storedWidth) << " x "
        << num(l.storedHeight) << "\n";
    for (const text::Line& line : l.lines) {
        out << "  line paragraph " << line.paragraph + 1 << " baseline " << num(line.baseline) << " from "
            << num(line.left) << " to " << num(line.right) << " \"" << text::encodeUtf8(line.visual) << "\"\n";
        for (const text::LineRun& r : line.runs) {
            out << "    run " << r.typeface << " " << num(r.size) << " " << hex(r.color) << (r.shift == text::BaselineShift::Subscript ? " subscript" : r.shift == text::BaselineShift::Superscript ? " superscript" : "")
                << " from " << num(r.x) << " width " << num(r.width) << " glyphs";
            for (const text::PlacedGlyph& g : r.glyphs) out << " " << g.glyph;
            out << "\n";
        }
    }
}

Matrix times(const Matrix& local, const Matrix& up) { return local.then(up); }

// Every block a clip shows on its current frame, in stacking order, its
// children's included; a button's label blocks on each of its faces.
void traceClip(std::ostream& out, const Stage& stage, const Clip& clip) {
    Matrix here = clip.stageMatrix();
    std::string holder = clip.path().empty() ? clip.cls().name : clip.path() + " (" + clip.cls().name + ")";
    for (const Element& e : clip.cls().timeline) {
        if (!e.shownOn(clip.frame())) continue;
        if (e.block && (e.kind == ElementKind::Block || e.kind == ElementKind::ArtText)) {
            traceBlock(out, stage, e, times(placementMatrix(clip.placementOf(e)), here), holder);
            continue;
        }
        std::shared_ptr<DisplayObject> child = e.kind == ElementKind::Child ? clip.childFor(e) : nullptr;
        if (!child) continue;
        if (const Clip* c = child->asClip()) {
            traceClip(out, stage, *c);
        } else if (const Button* b = child->asButton()) {
            for (Face f : {Face::Up, Face::Over, Face::Down})
                for (const Element& fe : b->cls().faces[int(f)])
                    if (fe.block && fe.kind == ElementKind::Block)
                        traceBlock(out, stage, fe, times(placementMatrix(fe.placementAt(1)), b->stageMatrix()),
                                   b->path() + " (" + b->cls().name + ", " + faceName(f) + " face)");
        }
    }
}

struct Screen {
    std::string name;  // also the golden file's name, without ".txt"
    std::vector<std::string> script;
    friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every screen the learner can reach: the main menu once its title is held,
// each exercise page and each summary page.
std::vector<Screen> screens() {
    std::vector<Screen> out = {{"main-menu", {"tick 41"}}};
    std::vector<std::string> paging = {"click sce2", "tick 1"};
    for (int page = 1; page <= 28; ++page) {
        out.push_back({"exercises-page-" + twoDigits(page), paging});
        paging.insert(paging.end(), {"press N", "tick 1"});
    }
    const ClassDesc* summary = realLesson().find("Summary1_46");
    int pages = summary ? summary->frames : 0;
    paging = {"click s", "tick 1"};
    for (int page = 1; page <= pages; ++page) {
        out.push_back({"summary-page-" + twoDigits(page), paging});
        paging.insert(paging.end(), {"press summary/N", "tick 1"});
    }
    return out;
}

std::string traceOf(const Screen& screen) {
    Session s;
    s.run({"move 2000 2000"});  // the pointer away from every button
    for (const std::string& line : screen.script) s.run(line);
    std::ostringstream out;
    out << "# " << screen.name << ": scene " << s.scene() << ", frame " << s.frame();
    if (nlohmann::json summary = s.clip("summary"); !summary.is_null()) out << ", summary page " << summary["frame"];
    out << "\n";
    traceClip(out, s.stage(), s.stage().root());
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool updating() { return std::getenv("LESSON_UPDATE_GOLDENS") != nullptr; }

class LayoutGolden : public ::testing::TestWithParam<Screen> {};

TEST_P(LayoutGolden, MatchesItsTrace) {
    const fs::path file = kGoldenDir / (GetParam().name + ".txt");
    const std::string shown = "tests/golden/layout/" + file.filename().string();
    std::string now = traceOf(GetParam());
    if (updating()) {
        fs::create_directories(kGoldenDir);
        std::ofstream(file, std::ios::binary) << now;
        return;
    }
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
    if (updating()) return;
    std::set<std::string> expected;
    for (const Screen& s : screens()) expected.insert(s.name + ".txt");
    for (const auto& entry : fs::directory_iterator(kGoldenDir))
        EXPECT_TRUE(expected.count(entry.path().filename().string()))
            << "tests/golden/layout/" << entry.path().filename().string() << " names no screen: run " << kRegenerate;
}

}  // namespace
}  // namespace lesson::testing
