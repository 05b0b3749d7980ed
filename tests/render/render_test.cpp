// Drawing, probed pixel by pixel on the frame the driver renders: the stage
// stands centred in its letterbox, and a dimmed control's opacity group keeps
// all of its ink.
#include <gtest/gtest.h>

#include <cairo.h>

#include "support/named_cases.h"
#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// A root of one white frame holding each button twice, side by side, so one
// copy can be dimmed and compared with the other.
const char* kPairsRoot = R"({"classes": [
  {"class": "LessonRoot", "type": "clip", "scenes": [{"name": "main", "frames": 1}],
   "timeline": [
     {"scene": "main", "child": "next", "class": "NextB_10", "at": [100, 100]},
     {"scene": "main", "child": "dimNext", "class": "NextB_10", "at": [400, 100]},
     {"scene": "main", "child": "menu", "class": "Symbol4_3", "at": [100, 300]},
     {"scene": "main", "child": "dimMenu", "class": "Symbol4_3", "at": [500, 300]}]}
]})";

const EditedContent& pairs() {
    static const EditedContent c({{"shell/root.json", std::string(kPairsRoot)}});
    return c;
}

// One drawn frame of the stage at a pixel size, as the driver's screenshot takes it.
class Frame {
public:
    Frame(Session& s, int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
        cairo_t* cr = cairo_create(surface_);
        s.driver().renderer().draw(cr, s.stage(), width, height);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }
    ~Frame() { cairo_surface_destroy(surface_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    std::uint32_t at(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }

private:
    cairo_surface_t* surface_;
};

struct LetterboxCase {
    const char* name;
    int width, height;
};

void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.name; }

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

// The white stage between black bands of equal width, on the middle row and
// on the middle column.
TEST_P(Letterbox, CentresTheStage) {
    Session s(pairs());
    Frame f(s, GetParam().width, GetParam().height);
    double scale = std::min(f.width() / 1024.0, f.height() / 768.0);
    auto whiteSpan = [&](int count, auto pixel) {
        int first = -1, last = -1;
        for (int i = 0; i < count; ++i)
            if (pixel(i) == 0xFFFFFF) {
                if (first < 0) first = i;
                last = i;
            }
        return std::pair{first, count - 1 - last};  // the black margins before and after
    };
    auto [left, right] = whiteSpan(f.width(), [&](int x) { return f.at(x, f.height() / 2); });
    auto [top, bottom] = whiteSpan(f.height(), [&](int y) { return f.at(f.width() / 2, y); });
    EXPECT_NEAR(left, (f.width() - 1024 * scale) / 2, 1) << "left band";
    EXPECT_NEAR(right, (f.width() - 1024 * scale) / 2, 1) << "right band";
    EXPECT_NEAR(top, (f.height() - 768 * scale) / 2, 1) << "top band";
    EXPECT_NEAR(bottom, (f.height() - 768 * scale) / 2, 1) << "bottom band";
    EXPECT_EQ(f.at(0, 0), 0x000000u) << "the bands are black";
}

INSTANTIATE_TEST_SUITE_P(Window, Letterbox,
                         ::testing::Values(LetterboxCase{"WiderThanTheStage", 1200, 768},
                                           LetterboxCase{"TallerThanTheStage", 1024, 868},
                                           LetterboxCase{"TwiceTheStageAndWider", 2248, 1536},
                                           LetterboxCase{"SmallerAndTaller", 512, 500}),
                         byName);

struct DimCase {
    const char* name;
    const char* full;
    const char* dimmed;
    int scale;
};

void PrintTo(const DimCase& c, std::ostream* os) { *os << c.name; }

class DimmedControl : public ::testing::TestWithParam<DimCase> {};

// Dimmed to 0.5 over the white stage, every pixel of a control is halfway
// between its undimmed pixel and white: ink cut off by a too small group would
// stay white where the undimmed copy has ink.
TEST_P(DimmedControl, IsItsUndimmedPictureHalfwayToWhite) {
    const DimCase& c = GetParam();
    Session s(pairs());
    s.stage().find(c.dimmed)->asButton()->setActive(false);
    Frame f(s, 1024 * c.scale, 768 * c.scale);
    double fx, fy, dx, dy;
    ASSERT_TRUE(Driver::controlCentre(*s.stage().find(c.full), fx, fy));
    ASSERT_TRUE(Driver::controlCentre(*s.stage().find(c.dimmed), dx, dy));
    int shift = int(std::lround((dx - fx) * c.scale));
    ASSERT_EQ(dy, fy);
    // The control's box with room for glyphs reaching beyond it, in device pixels.
    const auto& hit = s.stage().find(c.full)->asButton()->hitArea();
    int margin = 30 * c.scale;
    int x0 = int((fx - hit[2] / 2) * c.scale) - margin, x1 = int((fx + hit[2] / 2) * c.scale) + margin;
    int y0 = int((fy - hit[3] / 2) * c.scale) - margin, y1 = int((fy + hit[3] / 2) * c.scale) + margin;
    int inked = 0, wrong = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t full = f.at(x, y), dim = f.at(x + shift, y);
            if (full != 0xFFFFFF) ++inked;
            for (int ch = 0; ch < 24; ch += 8) {
                int expected = (int((full >> ch) & 0xFF) + 255) / 2, got = int((dim >> ch) & 0xFF);
                if (std::abs(expected - got) > 2) {
                    if (wrong++ < 5) ADD_FAILURE() << "at " << x << "," << y << ": undimmed " << std::hex << full
                                                   << ", dimmed " << dim;
                    break;
                }
            }
        }
    EXPECT_GT(inked, 500) << "the control draws something";
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Drawing, DimmedControl,
                         ::testing::Values(DimCase{"NextWithItsLabel", "next", "dimNext", 1},
                                           DimCase{"NextWithItsLabelAtTwiceTheScale", "next", "dimNext", 2},
                                           DimCase{"MenuButtonWithItsLabel", "menu", "dimMenu", 1}),
                         byName);

}  // namespace
}  // namespace lesson::testing
