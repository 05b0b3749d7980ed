// The exercises screen as a learner meets it.
#include <gtest/gtest.h>

#include <librsvg/rsvg.h>

#include "support/lesson_session.h"
#include "text/utf.h"

namespace lesson::testing {
namespace {

// The stage box that the element with `id` of a full-stage backdrop of the
// content covers when drawn.
RsvgRectangle svgElementBox(const std::string& asset, const std::string& id) {
    Bytes bytes = embeddedAssets().find(asset);
    RsvgRectangle ink{0, 0, 0, 0}, logical{0, 0, 0, 0};
    GError* error = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    // On unreadable data the test records a failure and the caller gets an all-zero box, so its
    // check for a positive width fails too.
    if (!h) {
        ADD_FAILURE() << asset << ": " << (error ? error->message : "unreadable");
        if (error) g_error_free(error);
        return ink;
    }
    // The viewport has the stage's own size, so the box comes back in stage coordinates and can be
    // compared directly with text positions.
    const RsvgRectangle stage{0, 0, 1024, 768};
    // librsvg wants the id with its leading "#". The ink box, not the logical one, is returned
    // because it bounds what is actually painted, strokes included.
    EXPECT_TRUE(rsvg_handle_get_geometry_for_layer(h, ("#" + id).c_str(), &stage, &ink, &logical, nullptr))
        << asset << " has no element #" << id;
    g_object_unref(h);
    return ink;
}

// The instruction line reads «اختر الإجابة الصحيحة مما يلى:», its colon at the left
// end, and its first letter stands clear of the green accent bar at its right.
TEST(ExercisesScreen, InstructionLineIsSpeltRightAndClearOfTheAccentBar) {
    Session s;
    s.run({"click sce2", "tick 1"});
    nlohmann::json layout = s.print("layout " + instructionLine());
    ASSERT_EQ(layout["lines"].size(), 1u);
    const nlohmann::json& line = layout["lines"][0];
    std::u32string words = text::decodeUtf8("اختر الإجابة الصحيحة مما يلى").value();
    // The expected text is the phrase reversed code point by code point. That equals visual order
    // here because the phrase is purely right-to-left, with no digits or Latin runs that would
    // keep their own direction.
    EXPECT_EQ(line["text"], std::string(":").append(text::encodeUtf8(std::u32string(words.rbegin(), words.rend()))))
        << "visual order, left to right: the colon, then the words read from the right";
    // Ink positions are relative to the block, so its stage x is added before comparing with the
    // bar.
    double inkRight = layout["stage_origin"][0].get<double>() + line["ink"][2].get<double>();
    RsvgRectangle bar = svgElementBox("exercises/art/page-back.svg", "accent");
    EXPECT_GT(bar.width, 0) << bar.x << " " << bar.y << " " << bar.width << " " << bar.height;
    EXPECT_GE(bar.x - inkRight, 4) << "clear room between the line's first letter and the accent bar; bar " << bar.x << "," << bar.y << " " << bar.width << "x" << bar.height;
}

TEST(ExercisesScreen, ReenteringStartsAtPageOneWithFreshControls) {
    Session s;
    s.run("click sce2");
    // From page 1, 27 presses reach page 28, the last, where N is dimmed.
    for (int i = 0; i < 27; ++i) s.run({"press N", "tick 1"});
    ASSERT_EQ(s.frame(), 28);
    EXPECT_EQ(s.control("N")["opacity"], 0.5);
    // Answering before leaving gives the widget a state that must not survive: without a fresh
    // start it would come back in its feedback frames.
    s.run({"click Options/MQ_True", "click MainB", "tick 3", "click sce2", "tick 1"});
    EXPECT_EQ(s.scene(), "q1");
    EXPECT_EQ(s.frame(), 1);
    EXPECT_EQ(s.control("N")["opacity"], 1.0);
    EXPECT_EQ(s.control("P")["opacity"], 0.5);
    EXPECT_EQ(s.clip("Options")["frame"], 2) << "a fresh widget, one tick into its entry";
}

TEST(ExercisesScreen, PreviousOnPageOneDoesNotRestartTheWidget) {
    Session s;
    // MQ_B jumps to frame 15 and two ticks bring it to 17, so a restart to frame 1 could not go
    // unnoticed.
    s.run({"click sce2", "tick 6", "click Options/MQ_B", "tick 2"});
    int frame = s.clip("Options")["frame"];
    s.run("press P");
    EXPECT_EQ(s.frame(), 1);
    EXPECT_EQ(s.clip("Options")["frame"], frame);
    // The contrast case: a press that really changes the page does restart the widget.
    s.run("press N");
    EXPECT_EQ(s.frame(), 2);
    EXPECT_EQ(s.clip("Options")["frame"], 1);
}

TEST(ExercisesScreen, MainButtonActsOnTheClickOnly) {
    Session s;
    // The button is pressed but released elsewhere, which must not count as a click.
    s.run({"click sce2", "tick 2", "press MainB", "up 600 400"});
    EXPECT_EQ(s.scene(), "q1");
    s.run("click MainB");
    EXPECT_EQ(s.scene(), "main");
}

TEST(ExercisesScreen, NextAndExitActOnThePress) {
    Session s;
    s.run({"click sce2", "tick 2", "press N"});
    EXPECT_EQ(s.frame(), 2) << "paged at the press, before any release";
    s.run("up 600 400");
    EXPECT_EQ(s.frame(), 2);
    s.run("press ExitB");
    EXPECT_TRUE(s.state()["quit"]);
}

TEST(ExercisesScreen, StateNamesTheRowsOfEveryPage) {
    Session s;
    s.run("click sce2");
    for (int page = 1; page <= 28; ++page) {
        nlohmann::json ex = s.state()["exercises"];
        EXPECT_EQ(ex["page"], page);
        std::vector<int> rows = {ex["rows"]["MQ_True"], ex["rows"]["MQ_A"], ex["rows"]["MQ_B"]};
        // Sorting accepts the rows in any order but rejects a repeated one: 5, 1, 3 passes, while
        // 1, 1, 5 fails.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<int>{1, 3, 5})) << "page " << page;
        s.run({"tick 1", "press N"});
    }
    // The loop's last press of N came on page 28, and the exercises must still be open after it.
    EXPECT_TRUE(s.state()["exercises"].is_object());
    s.run("click MainB");
    EXPECT_FALSE(s.state().contains("exercises"));
}

}  // namespace
}  // namespace lesson::testing

namespace lesson::testing {
namespace {

// A held page whose widget waits changes nothing on screen, so nothing is
// redrawn; an answer marks the stage for one redraw per changed frame.
TEST(ExercisesScreen, NoRedrawWhileAPageIsHeldAndTheWidgetWaits) {
    Session s;
    s.run({"click sce2", "tick 10"});
    // Entering the page has marked the stage, so the flag is cleared to make it report only the
    // ticks that follow.
    s.stage().clearDirty();
    s.run("tick 24");
    EXPECT_FALSE(s.stage().dirty());
    s.run("click Options/MQ_True");
    EXPECT_TRUE(s.stage().dirty());
    s.stage().clearDirty();
    s.run("tick 1");
    EXPECT_TRUE(s.stage().dirty()) << "the feedback animates";
    // MQ_True's segment ends on frame 9, four ticks after the click, so these ticks run well past
    // it before the hold is checked.
    s.run("tick 10");
    s.stage().clearDirty();
    s.run("tick 24");
    EXPECT_FALSE(s.stage().dirty()) << "the feedback holds its last frame";
}

}  // namespace
}  // namespace lesson::testing
