/*
 * Checks how the UI widgets hold their values and when they notify: fill amounts and slider values
 * are kept in range, and a click counts only when the widget can take it. Each widget test builds
 * its own World, adds one component to a new object, calls its setters or click(), then reads the
 * state back. Listeners capture locals by reference and record what reached them, so a missing or
 * an extra notification fails the test as well as a wrong value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

struct FillCase {
    float set;
    float expected;
};

class FillAmount : public testing::TestWithParam<FillCase> {};

TEST_P(FillAmount, IsClampedWheneverSet) {
    World world;
    Image& bar = world.createObject("Bar").addComponent<Image>();
    bar.setFillAmount(GetParam().set);
    EXPECT_EQ(bar.fillAmount(), GetParam().expected);
}

// NaN is the case to watch: it compares false with both limits, so a plain min/max clamp can let
// it through, yet the result must be 0.
INSTANTIATE_TEST_SUITE_P(Amounts, FillAmount,
                         testing::Values(FillCase{-1, 0}, FillCase{0, 0}, FillCase{0.5f, 0.5f},
                                         FillCase{1, 1}, FillCase{2, 1},
                                         FillCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                         FillCase{std::numeric_limits<float>::infinity(), 1}));

TEST(FillAmount, FrameByFrameAdditionsReachExactlyOne) {
    // A loading bar adds 0.01 per frame: the float sum stays below 1 after 100 frames and
    // the clamp makes it exactly 1 on the 101st.
    World world;
    Image& bar = world.createObject("Bar").addComponent<Image>();
    bar.setFillAmount(0);
    for (int i = 0; i < 100; ++i)
        bar.setFillAmount(bar.fillAmount() + 0.01f);
    EXPECT_LT(bar.fillAmount(), 1.0f);
    bar.setFillAmount(bar.fillAmount() + 0.01f);
    EXPECT_EQ(bar.fillAmount(), 1.0f);
}

TEST(FillAmount, CutsHorizontalAndVerticalFillsFromTheirOrigin) {
    World world;
    Image& bar = world.createObject("Bar").addComponent<Image>();
    const Rect full{10, 20, 200, 40};
    bar.setFillAmount(0.25f);
    EXPECT_EQ(bar.filledRect(full), full) << "no fill method shows it all";
    bar.setFillMethod(FillMethod::Horizontal);
    // A quarter of the 200 width is 50; x stays at 10, so the default origin is the left edge.
    EXPECT_EQ(bar.filledRect(full), (Rect{10, 20, 50, 40}));
    bar.setFillOrigin(fill_origin::Right);
    // From the right the cut starts at 10 + 200 - 50 = 160.
    EXPECT_EQ(bar.filledRect(full), (Rect{160, 20, 50, 40}));
    bar.setFillMethod(FillMethod::Vertical);
    bar.setFillOrigin(fill_origin::Top);
    // A quarter of the 40 height is 10, starting at 20 + 40 - 10 = 50: the top is the larger y.
    EXPECT_EQ(bar.filledRect(full), (Rect{10, 50, 200, 10}));
}

TEST(UiEvents, ListenersMayRemoveThemselvesAndAddOthersWhileCalled) {
    UiEvent<> e;
    std::vector<std::string> calls;
    // Declared before the listener because add() returns the id only after the lambda has captured
    // it by reference.
    UiEvent<>::Id self = 0;
    self = e.add("once", [&] {
        calls.push_back("once");
        e.remove(self);
        e.add("late", [&] { calls.push_back("late"); });
    });
    e.add([&] { calls.push_back("always"); });
    EXPECT_EQ(e.names(), (std::vector<std::string>{"once", "<unnamed>"}));
    e.invoke();
    // "always" still runs although the listener before it has just removed itself, and "late"
    // waits for the next invoke.
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "always"}));
    e.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "always", "always", "late"}));
    // Removing by name returns how many listeners went; only "always" is left.
    EXPECT_EQ(e.remove("late"), 1);
    EXPECT_EQ(e.size(), 1u);
}

TEST(Sliders, KeepTheValueInRangeAndReportRealChanges) {
    World world;
    Slider& s = world.createObject("Quality").addComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged().add([&](float v) { seen.push_back(v); });
    s.setMaxValue(5);
    s.setValue(7);
    EXPECT_EQ(s.value(), 5);
    s.setValue(5);
    s.setWholeNumbers(true);
    s.setValue(2.4f);
    EXPECT_EQ(s.value(), 2);
    // The silent 3 is missing from the record, but raising the minimum to 4 pushes the value up
    // and is reported. The repeated 5 adds nothing either.
    s.setValueWithoutNotify(3);
    s.setMinValue(4);
    EXPECT_EQ(s.value(), 4);
    EXPECT_EQ(seen, (std::vector<float>{5, 2, 4}));
    EXPECT_NEAR(s.normalizedValue(), 0, 1e-6);
}

TEST(Toggles, ClickFlipsOnlyWhileInteractable) {
    World world;
    Toggle& t = world.createObject("Music").addComponent<Toggle>();
    int changes = 0;
    t.onValueChanged().add([&](bool) { ++changes; });
    EXPECT_TRUE(t.click());
    EXPECT_TRUE(t.isOn());
    t.setInteractable(false);
    EXPECT_FALSE(t.click());
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(changes, 1);
}

// One widget state; clicks is the expected result both of click() and of the listener being
// called.
struct ClickCase {
    const char* name;
    bool interactable;
    bool enabled;
    bool active;
    bool clicks;
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, RespectsInteractableAndLiveness) {
    const ClickCase& c = GetParam();
    World world;
    GameObject& object = world.createObject("Play");
    Button& button = object.addComponent<Button>();
    int clicks = 0;
    button.onClick().add("count", [&] { ++clicks; });
    button.setInteractable(c.interactable);
    button.setEnabled(c.enabled);
    object.setActive(c.active);
    EXPECT_EQ(button.click(), c.clicks);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
}

// After "Live", each case turns off exactly one condition, so a failure names the check that
// broke. The names become part of the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(States, ButtonClick,
                         testing::Values(ClickCase{"Live", true, true, true, true},
                                         ClickCase{"NotInteractable", false, true, true, false},
                                         ClickCase{"Disabled", true, false, true, false},
                                         ClickCase{"Inactive", true, true, false, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace engine::ui
