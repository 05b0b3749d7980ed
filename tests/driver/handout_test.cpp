// The printable handout (`lesson --export-pdf`): the PDF read back with
// poppler's tools, as a teacher's reader would see it, and the command's
// refusals with the target left as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/answer_sheet.h"
#include "driver/handout.h"
#include "runtime/display.h"
#include "runtime/focus.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"
#include "text/utf.h"

namespace lesson {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch directory of its own for each test, removed after it.
class Scratch {
public:
    Scratch() : dir_(fs::temp_directory_path() / ("lesson-handout-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter()++))) {
        fs::create_directories(dir_);
    }
    ~Scratch() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }

    // Runs a shell command line (a program and its arguments).
    Outcome run(const std::string& command) const {
        std::string cmd = command + " >" + (dir_ / ".out").string() + " 2>" + (dir_ / ".err").string();
        int raw = std::system(cmd.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir_ / ".out");
        r.err = slurp(dir_ / ".err");
        fs::remove(dir_ / ".out");
        fs::remove(dir_ / ".err");
        return r;
    }

    // Every entry of the directory with its size, for "left as it was".
    std::string listing() const {
        std::vector<std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            if (e.path().filename().string().rfind(".", 0) == 0) continue;
            std::string line = fs::relative(e.path(), dir_).string();
            if (e.is_regular_file()) line += " " + std::to_string(e.file_size()) + " " + slurp(e.path()).substr(0, 16);
            entries.push_back(line);
        }
        std::sort(entries.begin(), entries.end());
        std::string out;
        for (const std::string& e : entries) out += e + "\n";
        return out;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path dir_;
};

std::string lessonCommand(const std::string& args) { return std::string(LESSON_BINARY) + " " + args; }

// What pdftotext reads on the pages, without the embedding marks it puts
// around right-to-left words, so that a sentence reads as it is written.
std::string textOf(const Scratch& s, const fs::path& pdf, int first, int last) {
    Outcome r = s.run("pdftotext -enc UTF-8 -f " + std::to_string(first) + " -l " + std::to_string(last) + " " +
                  pdf.string() + " -");
    EXPECT_EQ(r.status, 0) << r.err;
    std::u32string text = text::decodeUtf8(r.out).value_or(U"");
    text.erase(std::remove_if(text.begin(), text.end(), [](char32_t c) { return c >= 0x202A && c <= 0x202E; }),
               text.end());
    return text::encodeUtf8(text);
}

int pageCount(const Scratch& s, const fs::path& pdf) {
    Outcome r = s.run("pdfinfo " + pdf.string());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("Pages:");
    int pages = -1;
    if (at == std::string::npos || std::sscanf(r.out.c_str() + at, "Pages: %d", &pages) != 1) return -1;
    return pages;
}

// The whole handout with its answer sheet, made once for the tests that read it.
class HandoutFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new Scratch;
        Outcome r = scratch_->run(lessonCommand("--export-pdf " + pdf().string() + " --answers"));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path pdf() { return scratch_->dir() / "handout.pdf"; }
    static Scratch* scratch_;
};
Scratch* HandoutFile::scratch_ = nullptr;

// The contents, 36 summary pages and the second pages of the two two-page
// viewers, the glossary's pages; 28 exercise pages; the answer sheet.
// The glossary's pages follow the number of key terms the summary marks: the
// build makes it (summary/study-index.json among the embedded content).
int glossaryPages() {
    nlohmann::json index = nlohmann::json::parse(embeddedAssets().text("summary/study-index.json"), nullptr, false);
    if (index.is_object())
        for (const nlohmann::json& c : index.value("classes", nlohmann::json::array()))
            if (c.value("class", "") == "Glossary_115") return c.value("frames", 0);
    return 0;
}
const int kSummaryPages = 1 + 36 + 2 + glossaryPages();
constexpr int kExercisePages = 28;
const int kFirstSummaryPage = 2, kFirstExercisePage = kSummaryPages + 1;
const int kAnswerSheetPage = kSummaryPages + kExercisePages + 1;

struct PagesCase {
    const char* name;
    const char* args;
    int pages;
    friend void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.name; }
};

class HandoutPageCount : public ::testing::TestWithParam<PagesCase> {};

TEST_P(HandoutPageCount, OnePdfPagePerStage) {
    Scratch s;
    Outcome r = s.run(lessonCommand(std::string("--export-pdf ") + (s.dir() / "h.pdf").string() + " " + GetParam().args));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(pageCount(s, s.dir() / "h.pdf"), GetParam().pages);
    // Nothing is written but the handout: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HandoutPageCount,
    ::testing::Values(PagesCase{"AllByDefault", "", kSummaryPages + kExercisePages},
                      PagesCase{"Summary", "--pages summary", kSummaryPages},
                      PagesCase{"Exercises", "--pages exercises", kExercisePages},
                      PagesCase{"All", "--pages all", kSummaryPages + kExercisePages},
                      PagesCase{"ExercisesWithAnswers", "--pages exercises --answers", kExercisePages + 1},
                      PagesCase{"AllWithAnswers", "--answers --pages all", kSummaryPages + kExercisePages + 1}),
    lesson::testing::byName);

TEST_F(HandoutFile, IsA4LandscapeWithTheLessonsTitle) {
    Outcome r = scratch_->run("pdfinfo " + pdf().string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Title:           الأحياء: التغذية والهضم\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Page size:       841.89 x 595.28 pts (A4)"), std::string::npos) << r.out;
}

TEST_F(HandoutFile, NamesItsLanguageInTheNewestCatalog) {
    const std::string file = slurp(pdf());
    const std::string tail = file.substr(file.rfind("trailer"));
    const std::size_t root = tail.find("/Root ");
    int number = 0;
    ASSERT_TRUE(root != std::string::npos && std::sscanf(tail.c_str() + root, "/Root %d 0 R", &number) == 1) << tail;
    const std::size_t catalog = file.rfind("\n" + std::to_string(number) + " 0 obj");
    ASSERT_NE(catalog, std::string::npos);
    const std::string object = file.substr(catalog, file.find("endobj", catalog) - catalog);
    EXPECT_NE(object.find("/Type /Catalog"), std::string::npos) << object;
    EXPECT_NE(object.find("/Lang (ar)"), std::string::npos) << object;
    // poppler reads the updated file whole.
    EXPECT_EQ(pageCount(*scratch_, pdf()), kAnswerSheetPage);
}

TEST_F(HandoutFile, EmbedsEveryFaceAsASubsetWithItsCharacters) {
    Outcome r = scratch_->run("pdffonts " + pdf().string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream rows(r.out);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);  // the heading and its rule
    int fonts = 0;
    std::set<std::string> families;
    while (std::getline(rows, row)) {
        ++fonts;
        // name type... encoding emb sub uni object generation: the name is a
        // subset's (six capitals and "+"), the last five columns are fixed.
        std::istringstream words(row);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        ASSERT_GE(w.size(), 7u) << row;
        const std::string& name = w[0];
        const bool subsetName = name.size() > 7 && name[6] == '+' &&
                                std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
        ASSERT_TRUE(subsetName) << "not an embedded subset: " << row;
        families.insert(name.substr(7));
        const std::size_t n = w.size();
        EXPECT_EQ(w[n - 5], "yes") << row;  // embedded
        EXPECT_EQ(w[n - 4], "yes") << row;  // a subset
        EXPECT_EQ(w[n - 3], "yes") << row;  // with a map to its characters
        EXPECT_EQ(row.find("Type 3"), std::string::npos) << "a face drawn as bitmaps: " << row;
    }
    EXPECT_GT(fonts, 0);
    for (const char* face : {"FreeSerifBold", "FreeSerif", "DejaVuSans-Bold", "Amiri-Bold"})
        EXPECT_EQ(families.count(face), 1u) << face << " is not embedded";
}

struct TextCase {
    const char* name;
    int page;
    const char* sentence;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class HandoutText : public HandoutFile, public ::testing::WithParamInterface<TextCase> {};

TEST_P(HandoutText, ReadsInTheOrderItIsWritten) {
    const std::string text = textOf(*scratch_, pdf(), GetParam().page, GetParam().page);
    EXPECT_NE(text.find(GetParam().sentence), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, HandoutText,
    ::testing::Values(
        TextCase{"ContentsTitle", 1, "المحتويات"},
        TextCase{"SummaryProse", kFirstSummaryPage, "هى مجموعة العمليات التى يحصل بها الكائن الحى على"},
        TextCase{"SummaryHeading", kFirstSummaryPage, "التغذية وأنواعها"},
        TextCase{"ImprintLine", kFirstSummaryPage, "دار الوسائط التعليمية"},
        TextCase{"QuestionStem", kFirstExercisePage, "تسمى الكائنات الحية التى تصنع غذاءها بنفسها من مواد غير"},
        TextCase{"Choice", kFirstExercisePage, "رمية التغذية"},
        // (poppler gives the two letters of a lam-alef ligature in reverse: the
        // sentences here have none)
        TextCase{"AnswerSheetHeading", kAnswerSheetPage, "الصحيحة للتدريبات"},
        TextCase{"AnswerOfTheFirstQuestion", kAnswerSheetPage, "كائنات ذاتية التغذية"}),
    lesson::testing::byName);

TEST_F(HandoutFile, LeavesOutTheButtonsLabels) {
    const std::string text = textOf(*scratch_, pdf(), kFirstExercisePage, kFirstExercisePage);
    for (const char* label : {"خروج", "الرئيسية", "تـالـى"}) EXPECT_EQ(text.find(label), std::string::npos) << label;
}

// Artwork stays vectors: no picture is rasterised into the file, and no
// page falls back to a raster of itself (which would be larger than any
// artwork, the stage's size and more).
TEST_F(HandoutFile, HoldsNoRasterLargerThanAnArtwork) {
    Outcome r = scratch_->run("pdfimages -list " + pdf().string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream rows(r.out);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        int page = 0, num = 0, width = 0, height = 0;
        std::string type;
        fields >> page >> num >> type >> width >> height;
        EXPECT_LE(width, kStageWidth) << row;
        EXPECT_LE(height, kStageHeight) << row;
    }
}

// The first exercise page, rendered from the PDF at the stage's size, against
// the headless screenshot of the same page: alike but where a button stood.
// poppler renders it through cairo (pdftocairo), the rasteriser of the
// screenshot; what is left of two renderings' antialiasing averages out over
// a block of 16 x 16 pixels, a button left out does not.
TEST_F(HandoutFile, PrintsThePageTheScreenShowsLessItsButtons) {
    // A4 landscape 768 px high is 1086 px wide; the stage stands in its middle.
    Outcome r = scratch_->run("pdftocairo -png -singlefile -scale-to-x 1086 -scale-to-y 768 -f " +
                              std::to_string(kFirstExercisePage) + " -l " + std::to_string(kFirstExercisePage) + " " +
                              pdf().string() + " " + (scratch_->dir() / "printed").string());
    ASSERT_EQ(r.status, 0) << r.err;
    testing::Session screen;
    screen.run({"tick 41", "click sce2", "tick 30", "screenshot " + (scratch_->dir() / "shown.png").string()});
    // The controls that are left out: every shown button but the answer rows.
    std::vector<StageBox> buttons;
    std::vector<Button*> rows = choiceRows(screen.stage());
    std::function<void(const Clip&)> walk = [&](const Clip& c) {
        for (const auto& child : c.children()) {
            if (Button* b = child->asButton(); b && std::find(rows.begin(), rows.end(), b) == rows.end())
                buttons.push_back(hitBoxOnStage(*b));
            if (const Clip* sub = child->asClip()) walk(*sub);
        }
    };
    walk(screen.stage().root());
    ASSERT_GE(buttons.size(), 4u);  // Exit, main menu, Previous, Next
    ASSERT_EQ(rows.size(), 3u);

    cairo_surface_t* printed = cairo_image_surface_create_from_png((scratch_->dir() / "printed.png").c_str());
    cairo_surface_t* shown = cairo_image_surface_create_from_png((scratch_->dir() / "shown.png").c_str());
    ASSERT_EQ(cairo_surface_status(printed), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(shown), CAIRO_STATUS_SUCCESS);
    ASSERT_GE(cairo_image_surface_get_height(printed), 768);
    const int dx = (cairo_image_surface_get_width(printed) - 1024) / 2;
    cairo_surface_flush(printed);
    cairo_surface_flush(shown);
    auto channel = [](cairo_surface_t* s, int x, int y, int shift) {
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return int((reinterpret_cast<const std::uint32_t*>(row)[x] >> shift) & 0xFF);
    };
    // How far the block's mean colours lie apart, the most of its three channels.
    constexpr int kBlock = 16;
    auto blockDifference = [&](int x0, int y0) {
        double most = 0;
        for (int shift : {0, 8, 16}) {
            long sum = 0;
            for (int y = y0; y < y0 + kBlock; ++y)
                for (int x = x0; x < x0 + kBlock; ++x) sum += channel(printed, x + dx, y, shift) - channel(shown, x, y, shift);
            most = std::max(most, std::abs(double(sum)) / (kBlock * kBlock));
        }
        return most;
    };
    // Room around a hit area for the button's own edge and shadow.
    constexpr double kMargin = 6;
    std::vector<double> mostIn(buttons.size(), 0);
    double mostOutside = 0;
    int outsideX = 0, outsideY = 0;
    for (int y = 0; y < 768; y += kBlock)
        for (int x = 0; x < 1024; x += kBlock) {
            double d = blockDifference(x, y);
            bool nearButton = false;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const StageBox& b = buttons[i];
                if (x + kBlock > b.x0 - kMargin && x < b.x1 + kMargin && y + kBlock > b.y0 - kMargin && y < b.y1 + kMargin) {
                    nearButton = true;
                    mostIn[i] = std::max(mostIn[i], d);
                }
            }
            if (!nearButton && d > mostOutside) mostOutside = d, outsideX = x, outsideY = y;
        }
    cairo_surface_destroy(printed);
    cairo_surface_destroy(shown);
    EXPECT_LT(mostOutside, 12) << "the print differs from the screen at " << outsideX << "," << outsideY;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const StageBox& b = buttons[i];
        if (b.x1 - b.x0 < kBlock) continue;  // a blank button paints nothing
        EXPECT_GT(mostIn[i], 16) << "a button still printed at " << b.x0 << "," << b.y0;
    }
}

struct RefusalCase {
    const char* name;
    // Arguments after the binary; DIR is the scratch directory.
    const char* args;
    const char* message;  // the one line, after "lesson: "
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class HandoutRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HandoutRefusal, SaysWhyOnOneLineAndLeavesTheTargetAsItWas) {
    Scratch s;
    std::ofstream(s.dir() / "old.pdf") << "a teacher's earlier handout";
    const std::string before = s.listing();
    std::string args = GetParam().args, message = GetParam().message;
    for (std::string* text : {&args, &message})
        for (std::size_t at; (at = text->find("DIR")) != std::string::npos;) text->replace(at, 3, s.dir().string());
    Outcome r = s.run(lessonCommand(args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lesson: " + message + "\n");
    EXPECT_EQ(s.listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, HandoutRefusal,
    ::testing::Values(
        RefusalCase{"MissingDirectory", "--export-pdf DIR/none/h.pdf",
                    "cannot write \"DIR/none/h.pdf\": no directory \"DIR/none\" (No such file or directory)"},
        // A place that takes no new file, whoever runs the test (root writes into a mode 555 directory).
        RefusalCase{"ReadOnlyPlace", "--export-pdf /proc/lesson-handout.pdf",
                    "cannot write \"/proc/lesson-handout.pdf\": cannot make a new file in \"/proc\" (No such file or "
                    "directory)"},
        RefusalCase{"ADirectoryThere", "--export-pdf DIR",
                    "cannot write \"DIR\": it is a directory, not a regular file; left as it is"},
        RefusalCase{"UnknownPages", "--export-pdf DIR/old.pdf --pages glossary",
                    "--pages takes summary, exercises or all, not \"glossary\""},
        RefusalCase{"AnswersWithTheSummaryOnly", "--export-pdf DIR/old.pdf --pages summary --answers",
                    "--answers lists the exercises' answers: use it with --pages exercises or --pages all"},
        RefusalCase{"PagesWithoutExport", "--pages summary", "--pages and --answers go with --export-pdf FILE"},
        RefusalCase{"WithTheHeadlessDriver", "--headless --export-pdf DIR/old.pdf",
                    "--export-pdf writes a file without a window: leave out --headless"}),
    lesson::testing::byName);

// The answer sheet reads the exercises' answer key: each question's correct
// choice among the three and the page that teaches it.
TEST(AnswerSheet, GivesEachQuestionItsChoiceAndTeachingPage) {
    ErrorOr<AnswerSheet> sheet = answerSheet(testing::realLesson(), kExercisePages);
    ASSERT_FALSE(sheet.isError()) << sheet.error().text();
    ASSERT_EQ(sheet.value().rows.size(), std::size_t(kExercisePages));
    const AnswerRow& first = sheet.value().rows[0];
    EXPECT_EQ(first.question, 1);
    EXPECT_EQ(first.choice, 2);  // the second row: «ذاتية التغذية»
    EXPECT_EQ(first.teachingPage, 1);
    for (const AnswerRow& row : sheet.value().rows) {
        EXPECT_GE(row.choice, 1);
        EXPECT_LE(row.choice, 3);
        EXPECT_FALSE(row.words.empty()) << row.question;
    }
}

struct KeyCase {
    const char* name;
    std::function<void(nlohmann::json& key)> edit;
    const char* message;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class AnswerSheetKey : public ::testing::TestWithParam<KeyCase> {};

// A key the sheet cannot be made from is refused by name, never printed half.
TEST_P(AnswerSheetKey, IsRefusedWhenItDoesNotAnswerEveryQuestion) {
    nlohmann::json key = nlohmann::json::parse(embeddedAssets().text("exercises/answer-key.json"));
    GetParam().edit(key);
    testing::EditedContent edited({{"exercises/answer-key.json", key.dump()}});
    ErrorOr<AnswerSheet> sheet = answerSheet(edited.lesson(), kExercisePages);
    ASSERT_TRUE(sheet.isError());
    EXPECT_EQ(sheet.error().text(), std::string("content/exercises/answer-key.json: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerSheetKey,
    ::testing::Values(
        KeyCase{"AQuestionLeftOut", [](nlohmann::json& k) { k["pages"].erase(4); }, "no answer for page 5"},
        KeyCase{"AQuestionTwice", [](nlohmann::json& k) { k["pages"][4]["page"] = 4; },
                "page 4 is not one of 1 to 28 given once"},
        KeyCase{"ACorrectRowThatIsNoChoice", [](nlohmann::json& k) { k["pages"][0]["correct"] = 2; },
                "page 1: the correct row is 1, 3 or 5"},
        KeyCase{"AReviewWithoutItsPage", [](nlohmann::json& k) { k["pages"][0]["review"] = {{"term", "x"}}; },
                "page 1: \"review\" names no page of 1 or more"}),
    lesson::testing::byName);

// The language is named in a catalog written after cairo's; a file with no
// trailer is left alone and said to be so.
TEST(DeclareLanguage, AddsLangToTheCatalogOnce) {
    std::string pdf =
        "%PDF-1.5\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\nxref\n0 2\n0000000000 65535 f \n"
        "0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n60\n%%EOF\n";
    ASSERT_TRUE(declareLanguage(pdf, "ar"));
    EXPECT_NE(pdf.find("1 0 obj\n<< /Lang (ar) /Type /Catalog /Pages 2 0 R >>\nendobj\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("/Prev 60"), std::string::npos) << pdf;
    const std::string once = pdf;
    ASSERT_TRUE(declareLanguage(pdf, "ar"));
    EXPECT_EQ(pdf, once);
    std::string truncated = "%PDF-1.5\n1 0 obj\n<< /Type /Catalog >>\n";
    EXPECT_FALSE(declareLanguage(truncated, "ar"));
}

}  // namespace
}  // namespace lesson
