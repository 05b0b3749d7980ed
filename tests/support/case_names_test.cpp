// Every parameterised case carries a readable name of its own, given by its
// suite's name generator, so a failure and the test list say which case it is
// in every build (an index or a parameter's printed bytes say nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace lesson::testing {
namespace {

TEST(CaseNames, EveryParameterisedCaseIsNamedByWhatItTests) {
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    std::set<std::string> seen;
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            std::string full = std::string(suite.name()) + "." + info.name();
            EXPECT_TRUE(seen.insert(full).second) << full << " twice";
            if (!info.value_param()) continue;
            std::string name = info.name();
            std::string last = name.substr(name.rfind('/') + 1);
            EXPECT_FALSE(std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); }))
                << full << " is named by its index";
            EXPECT_EQ(std::string(info.value_param()).find("-byte object"), std::string::npos)
                << full << ": give its parameter a PrintTo that names the case";
        }
    }
}

}  // namespace
}  // namespace lesson::testing
