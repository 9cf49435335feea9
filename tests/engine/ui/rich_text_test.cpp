/*
 * Checks how size tags in a string turn into displayed text plus runs of characters with one size
 * each. A table of sources goes through the parser directly, and a further test drives the same
 * markup through the Text component. A tag takes effect only when it is well formed and has its
 * partner; otherwise its characters are shown as they stand.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

struct MarkupCase {
    const char* name;
    const char* source;
    const char* displayed;
    // A run is start, length and size, counted in the displayed string and not in the source. In
    // "Surrounded" the tags vanish, so "bc" is {1, 2, 20}, and the text around it keeps the base
    // size.
    std::vector<TextRun> runs;  // at a base size of 14
};

class SizeMarkup : public testing::TestWithParam<MarkupCase> {};

TEST_P(SizeMarkup, ParsesIntoRunsOrShowsLiterally) {
    const MarkupCase& c = GetParam();
    RichTextParser parser;
    std::string displayed;
    std::vector<TextRun> runs;
    parser.parse(c.source, 14, displayed, runs);
    EXPECT_EQ(displayed, c.displayed);
    EXPECT_EQ(runs, c.runs);
}

// Failed tags count as ordinary text at the surrounding size. In "InnerUnclosed" the one closing
// tag pairs with the inner opening tag, so the outer one stays visible: 9 characters at 14, then
// "a" at 20.
INSTANTIATE_TEST_SUITE_P(
    Texts, SizeMarkup,
    testing::Values(
        MarkupCase{"Plain", "Mission 3", "Mission 3", {{0, 9, 14}}},
        MarkupCase{"Empty", "", "", {}},
        MarkupCase{"LoadingPercent", "<size=35>37%</size>", "37%", {{0, 3, 35}}},
        MarkupCase{
            "Surrounded", "a<size=20>bc</size>d", "abcd", {{0, 1, 14}, {1, 2, 20}, {3, 1, 14}}},
        MarkupCase{"Nested",
                   "<size=10>a<size=20>b</size>c</size>",
                   "abc",
                   {{0, 1, 10}, {1, 1, 20}, {2, 1, 10}}},
        MarkupCase{"Decimal", "<size=12.5>x</size>", "x", {{0, 1, 12.5f}}},
        MarkupCase{"EmptyInside", "<size=35></size>", "", {}},
        MarkupCase{"Unclosed", "<size=35>37%", "<size=35>37%", {{0, 12, 14}}},
        MarkupCase{"StrayClose", "37%</size>", "37%</size>", {{0, 10, 14}}},
        MarkupCase{"ExtraClose", "<size=35>a</size></size>", "a</size>", {{0, 1, 35}, {1, 7, 14}}},
        MarkupCase{"BadNumber", "<size=abc>x</size>", "<size=abc>x</size>", {{0, 18, 14}}},
        MarkupCase{"NoNumber", "<size=>x</size>", "<size=>x</size>", {{0, 15, 14}}},
        MarkupCase{"Negative", "<size=-5>x</size>", "<size=-5>x</size>", {{0, 17, 14}}},
        MarkupCase{"HugeNumber", "<size=99999>x</size>", "<size=99999>x</size>", {{0, 20, 14}}},
        MarkupCase{"NoClosingBracket", "<size=35 x</size>", "<size=35 x</size>", {{0, 17, 14}}},
        MarkupCase{"OtherTags", "<b>bold</b>", "<b>bold</b>", {{0, 11, 14}}},
        MarkupCase{"LoneBracket", "a < b", "a < b", {{0, 5, 14}}},
        MarkupCase{
            "InnerUnclosed", "<size=10><size=20>a</size>", "<size=10>a", {{0, 9, 14}, {9, 1, 20}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TextComponent, KeepsTheSourceAndShowsTheTextWithoutTags) {
    World world;
    Text& t = world.createObject("Label").addComponent<Text>();
    t.setText("<size=35>100%</size>");
    EXPECT_EQ(t.text(), "<size=35>100%</size>");
    EXPECT_EQ(t.displayedText(), "100%");
    ASSERT_EQ(t.runs().size(), 1u);
    EXPECT_EQ(t.runs()[0].size, 35);

    // Replacing the text must drop the old runs, and a later change of font size must reach the
    // run of untagged text.
    t.setText("Hello");
    t.setFontSize(20);
    ASSERT_EQ(t.runs().size(), 1u);
    EXPECT_EQ(t.runs()[0].size, 20) << "plain text follows the font size";

    t.setText("<size=35>x</size>");
    // Switching the markup off has to update the displayed text by itself, without the text being
    // set again.
    t.setRichText(false);
    EXPECT_EQ(t.displayedText(), "<size=35>x</size>") << "markup off shows the tags";
}

}  // namespace
}  // namespace engine::ui
