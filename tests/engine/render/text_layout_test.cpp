// Text layout over a made-up font where every character is half its size wide.

#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace engine::render {
namespace {

struct Laid {
    std::string text;
    float size;
    Vec2 topLeft;
};

std::vector<Laid> lay(std::string_view source, ui::Rect rect, ui::TextAlignment alignment,
                      float unitScale = 1, float baseSize = 10) {
    ui::RichTextParser parser;
    std::string displayed;
    std::vector<ui::TextRun> runs;
    parser.parse(source, baseSize, displayed, runs);
    TextMetrics metrics;
    metrics.width = [](float size, std::string_view text) {
        return size * 0.5f * static_cast<float>(text.size());
    };
    metrics.ascent = 0.8f;
    std::vector<PlacedText> placed;
    layoutText(displayed, runs, rect, unitScale, alignment, metrics, placed);
    std::vector<Laid> out;
    for (const PlacedText& p : placed)
        out.push_back({displayed.substr(p.begin, p.length), p.size, p.topLeft});
    return out;
}

struct AlignCase {
    const char* name;
    ui::TextAlignment alignment;
    Vec2 topLeft;  // of "abcd" (20 wide, 10 high) in a 100 x 50 rectangle at (10, 20)
};

class Alignment : public testing::TestWithParam<AlignCase> {};

TEST_P(Alignment, PlacesTheBlockInItsRectangle) {
    const auto laid = lay("abcd", {10, 20, 100, 50}, GetParam().alignment);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].text, "abcd");
    EXPECT_FLOAT_EQ(laid[0].topLeft.x, GetParam().topLeft.x);
    EXPECT_FLOAT_EQ(laid[0].topLeft.y, GetParam().topLeft.y);
}

using A = ui::TextAlignment;
INSTANTIATE_TEST_SUITE_P(Corners, Alignment,
                         testing::Values(AlignCase{"UpperLeft", A::UpperLeft, {10, 70}},
                                         AlignCase{"UpperRight", A::UpperRight, {90, 70}},
                                         AlignCase{"MiddleCenter", A::MiddleCenter, {50, 50}},
                                         AlignCase{"LowerLeft", A::LowerLeft, {10, 30}},
                                         AlignCase{"LowerCenter", A::LowerCenter, {50, 30}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TextLayout, WrapsWordsAtTheRectangleWidth) {
    // Each word is 10 wide with its space 5 more: two words fit in 30, three do not.
    const auto laid = lay("aa bb cc", {0, 0, 30, 100}, A::UpperLeft);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0].text, "aa bb");
    EXPECT_EQ(laid[1].text, "cc");
    EXPECT_FLOAT_EQ(laid[1].topLeft.x, 0);
    EXPECT_FLOAT_EQ(laid[1].topLeft.y, laid[0].topLeft.y - 10);
}

TEST(TextLayout, AWordWiderThanTheRectangleOverflowsOnItsOwnLine) {
    const auto laid = lay("a abcdefgh b", {0, 0, 20, 100}, A::UpperLeft);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_EQ(laid[0].text, "a");
    EXPECT_EQ(laid[1].text, "abcdefgh");
    EXPECT_EQ(laid[2].text, "b");
}

TEST(TextLayout, BreaksLinesAtNewlinesAndCentresEachLine) {
    const auto laid = lay("ab\nabcd", {0, 0, 100, 100}, A::UpperCenter);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_FLOAT_EQ(laid[0].topLeft.x, 45);
    EXPECT_FLOAT_EQ(laid[1].topLeft.x, 40);
    EXPECT_FLOAT_EQ(laid[0].topLeft.y, 100);
    EXPECT_FLOAT_EQ(laid[1].topLeft.y, 90);
}

TEST(TextLayout, RunsOfTwoSizesShareABaseline) {
    const auto laid = lay("ab<size=30>CD</size>", {0, 0, 200, 100}, A::UpperLeft);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_FLOAT_EQ(laid[0].size, 10);
    EXPECT_FLOAT_EQ(laid[1].size, 30);
    EXPECT_FLOAT_EQ(laid[1].topLeft.x, 10);
    // Tops differ by the difference of the ascents, so the baselines meet.
    EXPECT_FLOAT_EQ(laid[1].topLeft.y - 30 * 0.8f, laid[0].topLeft.y - 10 * 0.8f);
    EXPECT_FLOAT_EQ(laid[1].topLeft.y, 100);
}

TEST(TextLayout, SizesFollowTheCanvasScale) {
    const auto laid = lay("ab", {0, 0, 200, 100}, A::UpperLeft, 2.5f);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_FLOAT_EQ(laid[0].size, 25);
}

TEST(TextLayout, EmptyOrBlankTextPlacesNothing) {
    EXPECT_TRUE(lay("", {0, 0, 100, 100}, A::UpperLeft).empty());
    EXPECT_TRUE(lay("   ", {0, 0, 100, 100}, A::UpperLeft).empty());
}

}  // namespace
}  // namespace engine::render
