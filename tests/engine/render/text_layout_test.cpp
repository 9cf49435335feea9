// Text layout over a made-up font where every character is half its size wide.

#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine::render {
namespace {

// A placed piece with its text copied out. PlacedText holds just an offset and a length into the
// displayed string, and that string ends with lay(), so tests could not read it afterwards.
struct Laid {
    std::string text;
    float size;
    Vec2 topLeft;
};

// Parses the markup and lays out what is left with fixed metrics, so expected positions can be
// worked out by hand: at size 10 a character is 5 wide and the baseline lies 8 below the top. Y
// grows upward, as the top of a rectangle is its y plus its height.
std::vector<Laid> lay(std::string_view source, ui::Rect rect, ui::TextAlignment alignment,
                      float unitScale = 1, float baseSize = 10) {
    ui::RichTextParser parser;
    std::string displayed;
    std::vector<ui::TextRun> runs;
    // The runs and the placed pieces count characters in the displayed string, after the tags are
    // gone, so the pieces below are cut from that and not from the source.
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

// With y upward, UpperRight gives x = 10 + 100 - 20 = 90 and top = 20 + 50 = 70. MiddleCenter
// gives x = 10 + (100 - 20) / 2 = 50 and top = 20 + (50 + 10) / 2 = 50. LowerLeft puts the top one
// line height above the bottom edge, 20 + 10 = 30.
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
    // "aa bb" is 25 wide and "aa bb cc" would be 40. The space at the break belongs to neither
    // line.
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0].text, "aa bb");
    EXPECT_EQ(laid[1].text, "cc");
    EXPECT_FLOAT_EQ(laid[1].topLeft.x, 0);
    EXPECT_FLOAT_EQ(laid[1].topLeft.y, laid[0].topLeft.y - 10);
}

// The long word is 40 wide in a rectangle of 20. It is not split, and neither neighbour shares its
// line.
TEST(TextLayout, AWordWiderThanTheRectangleOverflowsOnItsOwnLine) {
    const auto laid = lay("a abcdefgh b", {0, 0, 20, 100}, A::UpperLeft);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_EQ(laid[0].text, "a");
    EXPECT_EQ(laid[1].text, "abcdefgh");
    EXPECT_EQ(laid[2].text, "b");
}

// Centring is by line and not by block: (100 - 10) / 2 = 45 for the short line, (100 - 20) / 2 =
// 40 for the long one.
TEST(TextLayout, BreaksLinesAtNewlinesAndCentresEachLine) {
    const auto laid = lay("ab\nabcd", {0, 0, 100, 100}, A::UpperCenter);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_FLOAT_EQ(laid[0].topLeft.x, 45);
    EXPECT_FLOAT_EQ(laid[1].topLeft.x, 40);
    EXPECT_FLOAT_EQ(laid[0].topLeft.y, 100);
    EXPECT_FLOAT_EQ(laid[1].topLeft.y, 90);
}

// The larger run touches the rectangle's top at 100, so the shared baseline is 100 - 24 = 76 and
// the small run's top is 76 + 8 = 84.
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

// Blanks have a width in this font, so the second case shows that they are dropped for being
// blank, not for being narrow.
TEST(TextLayout, EmptyOrBlankTextPlacesNothing) {
    EXPECT_TRUE(lay("", {0, 0, 100, 100}, A::UpperLeft).empty());
    EXPECT_TRUE(lay("   ", {0, 0, 100, 100}, A::UpperLeft).empty());
}

// The cache measures again only when something that moves the ink changes, and forgets texts
// that were not drawn in a frame.
TEST(TextLayoutCache, LaysOutAgainOnlyOnChange) {
    World world;
    auto& text = world.createObject("label").addComponent<ui::Text>();
    text.setFontSize(10);
    text.setText("coins 12");
    // Counts calls to the width function, which is how the test tells a fresh layout from a
    // remembered one.
    int measured = 0;
    TextMetrics metrics;
    metrics.width = [&](float size, std::string_view t) {
        ++measured;
        return size * 0.5f * static_cast<float>(t.size());
    };
    TextLayoutCache cache;
    const ui::Rect rect{0, 0, 200, 40};
    struct Step {
        const char* what;
        std::function<void()> change;
        bool laidOut;
    };
    // The steps run in order on one text and one cache, each starting from what the last one left.
    // Setting an equal text must not count as a change.
    const std::vector<Step> steps = {
        {"first draw", [] {}, true},
        {"nothing changed", [] {}, false},
        {"the same text set again", [&] { text.setText("coins 12"); }, false},
        {"a new balance", [&] { text.setText("coins 13"); }, true},
        {"another alignment", [&] { text.setAlignment(ui::TextAlignment::MiddleCenter); }, true},
        {"another size", [&] { text.setFontSize(20); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        measured = 0;
        const auto& placed = cache.layout(text, rect, 1, metrics);
        cache.endFrame();
        EXPECT_EQ(measured > 0, step.laidOut) << step.what;
        ASSERT_FALSE(placed.empty()) << step.what;
        // At size 20 the text is 8 * 10 = 80 wide, within the 200 available, so one piece holds
        // all of it, whether remembered or new.
        EXPECT_EQ(text.displayedText().substr(placed[0].begin, placed[0].length),
                  text.displayedText())
            << step.what;
    }
    measured = 0;
    cache.layout(text, {0, 0, 300, 40}, 1, metrics);
    EXPECT_GT(measured, 0) << "a new rectangle";
    // This ends a frame in which the text was drawn, so its entry stays. The next call ends a
    // frame without a draw and drops it.
    cache.endFrame();
    EXPECT_EQ(cache.size(), 1u);
    cache.endFrame();
    EXPECT_EQ(cache.size(), 0u) << "a text not drawn for a frame is forgotten";
}

}  // namespace
}  // namespace engine::render
