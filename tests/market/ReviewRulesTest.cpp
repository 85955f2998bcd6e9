// The star and average rules of the reviews page and its cards.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "market/PageReview.h"
#include "market/ReplyNode.h"

using namespace qv;

// Feeds tables of sums and single ratings to the static star functions, which need no scene, and
// compares the five star fills, each from 0 to 1, with the texts and keys made beside them.
TEST(ReviewRules, AverageStarsAndText) {
    struct Case {
        const char* name;
        float sum;
        int count;
        std::array<float, 5> fills;
        const char* text;
    } cases[] = {
        {"4.5 and 3.0", 7.5f, 2, {1, 1, 1, 0.75f, 0}, "3.75"},
        {"average 0.4", 0.4f, 1, {0.4f, 0, 0, 0, 0}, ".4"},
        {"no reviews", 0, 0, {0, 0, 0, 0, 0}, ""},
        {"all fives", 15, 3, {1, 1, 1, 1, 1}, "5"},
        {"one third", 10, 3, {1, 1, 1, 0.333333f, 0}, "3.33"},
        {"broken sum stays on five stars", 1e30f, 1, {1, 1, 1, 1, 1}, ""},
    };
    for (const auto& c : cases) {
        std::array<float, 5> fills{};
        std::string text;
        // The average fills the stars from the left: 7.5 / 2 = 3.75 gives three full stars, 0.75
        // of the fourth and none of the fifth.
        PageReview::AverageFills(c.sum, c.count, fills, text);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(fills[static_cast<std::size_t>(i)], c.fills[static_cast<std::size_t>(i)], 1e-4) << c.name << " star " << i;
        // Skips the text for the broken sum only; its fills are still checked.
        if (c.sum < 1e20f) { EXPECT_EQ(text, c.text) << c.name; }
    }
}

TEST(ReviewRules, CardStarsAndCommentKey) {
    struct Case {
        float r;
        int t;
        std::array<float, 5> fills;
    } cases[] = {{5, 5, {1, 1, 1, 1, 1}}, {3.5f, 3, {1, 1, 1, 0.5f, 0}}, {1, 1, {1, 0, 0, 0, 0}}, {4.99f, 4, {1, 1, 1, 1, 0.99f}}};
    for (const auto& c : cases) {
        std::array<float, 5> fills{};
        // Returns the whole stars, cut and not rounded: 4.99 gives 4, and the rest fills 0.99 of
        // the fifth star.
        EXPECT_EQ(ReplyNode::StarFills(c.r, fills), c.t) << c.r;
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(fills[static_cast<std::size_t>(i)], c.fills[static_cast<std::size_t>(i)], 1e-4) << c.r;
    }
    EXPECT_EQ(ReplyNode::CommentKey(3, 4), "Hero_Review_3_4");
}
