// Any sequence of pointer input and ticks, anywhere on or off the stage, keeps
// the lesson in a sound state: a known scene, a frame inside it, one handler
// per control and event, one per-tick check.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

void expectSound(Session& s, const std::string& where) {
    nlohmann::json st = s.state();
    static const std::map<std::string, int> lengths = {{"main", 42}, {"q1", 28}, {"summary", 1},
                                                               {"contents", 1}, {"glossary", 1}};
    ASSERT_TRUE(lengths.count(st["scene"])) << where;
    int frame = st["frame"];
    EXPECT_GE(frame, 1) << where;
    EXPECT_LE(frame, lengths.at(st["scene"])) << where;
    EXPECT_LE(st["tick_handlers"].get<int>(), 1) << where;
    for (auto& [path, c] : st["controls"].items()) {
        EXPECT_LE(c["press"].get<int>(), 1) << path << " " << where;
        EXPECT_LE(c["click"].get<int>(), 1) << path << " " << where;
        double o = c["opacity"];
        EXPECT_TRUE((o == 1.0 && c["enabled"] == true) || (o == 0.5 && c["enabled"] == false)) << path << " " << where;
    }
    for (auto& [path, c] : st["clips"].items()) {
        EXPECT_GE(c["frame"].get<int>(), 1) << path << " " << where;
    }
}

TEST(RandomInput, KeepsTheLessonSound) {
    std::set<std::string> scenes;
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        Session s;
        std::mt19937 rng(seed);
        // Mostly on the stage, sometimes well outside it; presses cluster on buttons
        // by aiming at the bottom bar and the menu row now and then.
        std::uniform_real_distribution<double> x(-100, 1124), y(-100, 868), bar(690, 760), row(540, 640);
        for (int step = 0; step < 3000 && !s.state()["quit"]; ++step) {
            double px = x(rng), py = rng() % 3 == 0 ? bar(rng) : rng() % 4 == 0 ? row(rng) : y(rng);
            // Exit buttons sit at the left of the bar: keep clear of them so the run goes on.
            if (py > 690 && px < 120) px += 200;
            std::string at = std::to_string(px) + " " + std::to_string(py);
            switch (rng() % 5) {
            case 0: s.run("move " + at); break;
            case 1: s.run("down " + at); break;
            case 2: s.run("up " + at); break;
            case 3: s.run({"down " + at, "up " + at}); break;
            default: s.run("tick " + std::to_string(rng() % 30)); break;
            }
            scenes.insert(s.scene());
            if (step % 50 == 0) expectSound(s, "seed " + std::to_string(seed) + " step " + std::to_string(step));
        }
        expectSound(s, "seed " + std::to_string(seed) + " end");
    }
    for (const char* screen : {"main", "q1", "summary"})
        EXPECT_TRUE(scenes.count(screen)) << screen << ": the runs reach every screen";
}

}  // namespace
}  // namespace lesson::testing
