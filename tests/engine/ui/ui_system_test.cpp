/*
 * Drives the interface as a player would: scripted pointer and touch events are queued, a world
 * frame delivers them, and the tests read back widget state, click counts or virtual axes. Boxes
 * are placed at known pixels, so expected hits and values follow from simple arithmetic. Hit
 * testing and layout are asked directly, without input. Events take effect only when a frame runs,
 * so each step of a gesture is followed by a frame before it is checked.
 */
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/script_input.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

// A 1280x720 screen, one canvas at one pixel per unit, and helpers to put boxes on it.
class Interface : public testing::Test {
  protected:
    // The order of the members matters: the world comes first, and the canvas is made by a member
    // function that uses it. The system lookups are dereferenced unchecked, so both systems must
    // exist by then.
    World world;
    input::ScriptInput script{world};
    GameObject& canvasObject = makeCanvas("Canvas", 0);
    UiSystem& ui = *world.system<UiSystem>();
    input::VirtualControls& kit = *world.system<input::VirtualControls>();

    GameObject& makeCanvas(const char* name, int sortOrder) {
        GameObject& g = world.createObject(name);
        g.addComponent<Canvas>().setSortOrder(sortOrder);
        return g;
    }
    // A box placed by its bottom-left corner, in canvas units.
    template <class W = Image>
    W& box(const char* name, GameObject& parent, Rect r) {
        GameObject& g = world.createObject(name, &parent.transform());
        auto& rt = g.addComponent<RectTransform>();
        // With anchors and pivot all at the bottom-left, the anchored position is simply the
        // offset from the parent's bottom-left corner. A box inside another is therefore given in
        // the parent's coordinates.
        rt.setAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setAnchoredPosition(r.min());
        rt.setSizeDelta(r.size());
        return g.addComponent<W>();
    }
    void frame() { world.frame(1 / 60.0); }
    // A miss becomes a readable word, so the string comparisons never receive a null pointer.
    static const char* nameOf(Widget* w) { return w ? w->name().c_str() : "nothing"; }
};

TEST_F(Interface, HitTestFindsTheTopMostLiveRaycastTarget) {
    // The point (120, 120) lies in all three boxes: Panel covers 0 to 400, A 50 to 150 and B 100
    // to 200. The second half takes them away one at a time, each in a different way, and expects
    // the next one down.
    Image& panel = box("Panel", canvasObject, {0, 0, 400, 400});
    Image& a = box("A", panel.gameObject(), {50, 50, 100, 100});
    Image& b = box("B", panel.gameObject(), {100, 100, 100, 100});
    EXPECT_STREQ(nameOf(ui.hitTest({120, 120})), "B") << "later siblings lie on top";
    EXPECT_STREQ(nameOf(ui.hitTest({60, 60})), "A") << "children lie on their parent";
    EXPECT_STREQ(nameOf(ui.hitTest({300, 300})), "Panel");
    EXPECT_STREQ(nameOf(ui.hitTest({500, 500})), "nothing");

    b.setRaycastTarget(false);
    EXPECT_STREQ(nameOf(ui.hitTest({120, 120})), "A");
    b.setRaycastTarget(true);
    b.gameObject().setActive(false);
    EXPECT_STREQ(nameOf(ui.hitTest({120, 120})), "A");
    a.setEnabled(false);
    EXPECT_STREQ(nameOf(ui.hitTest({120, 120})), "Panel");
    panel.gameObject().setActive(false);
    EXPECT_STREQ(nameOf(ui.hitTest({120, 120})), "nothing") << "an inactive parent hides all";
}

TEST_F(Interface, CanvasesStackBySortOrder) {
    GameObject& overlay = makeCanvas("Overlay", 5);
    // The names tell where each box ends up after the sort order changes. At first the overlay's 5
    // beats the other canvas's 0, so "Under" is on top.
    box("Under", overlay, {0, 0, 100, 100});
    box("Over", canvasObject, {0, 0, 100, 100});
    EXPECT_STREQ(nameOf(ui.hitTest({50, 50})), "Under");
    overlay.getComponent<Canvas>()->setSortOrder(-1);
    EXPECT_STREQ(nameOf(ui.hitTest({50, 50})), "Over");
    // A disabled canvas takes its boxes out of hit testing, which uncovers the lower canvas.
    canvasObject.getComponent<Canvas>()->setEnabled(false);
    EXPECT_STREQ(nameOf(ui.hitTest({50, 50})), "Under");
}

TEST_F(Interface, LayoutFollowsAnchorsPivotScaleAndTheScreen) {
    Canvas& canvas = *canvasObject.getComponent<Canvas>();
    canvas.setScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.setReferenceResolution({640, 360});
    world.device().setResolution(1280, 720, false);
    // Both ratios agree, 1280 / 640 and 720 / 360, so the scale is 2 however width and height are
    // weighted.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2);

    // A 100x50 button in the bottom-right corner, 10 units in from each edge.
    GameObject& g = world.createObject("Corner", &canvasObject.transform());
    auto& rt = g.addComponent<RectTransform>();
    rt.setAnchors({1, 0}, {1, 0});
    rt.setPivot({1, 0});
    rt.setAnchoredPosition({-10, 10});
    rt.setSizeDelta({100, 50});
    // Screen rectangles are in pixels, twice the canvas units: the 10 unit margin becomes 20 and
    // the size 200x100.
    EXPECT_EQ(rt.screenRect(), (Rect{1280 - 20 - 200, 20, 200, 100}));

    // A stretched child with an inset, scaled up 1.5 times about its centre.
    GameObject& inner = world.createObject("Inner", &g.transform());
    auto& irt = inner.addComponent<RectTransform>();
    irt.stretchToParent(5);
    // The inset of 5 units is 10 pixels on each side of the parent's {1060, 20, 200, 100}. The
    // size in the next check stays in canvas units, hence 90x40.
    EXPECT_EQ(irt.screenRect(), (Rect{1070, 30, 180, 80}));
    EXPECT_EQ(irt.size(), Vec2(90, 40));
    inner.transform().setLocalScale({1.5f, 1.5f, 1});
    // The centre (1160, 70) stays put while 180x80 grows to 270x120, so the corner moves to 1160 -
    // 135 = 1025 and 70 - 60 = 10.
    EXPECT_EQ(irt.screenRect(), (Rect{1025, 10, 270, 120}));

    // Matching height on a wide screen: the scale follows the height alone.
    canvas.setMatchWidthOrHeight(1);
    world.device().setResolution(2560, 720, false);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2);
    EXPECT_EQ(rt.screenRect(), (Rect{2560 - 20 - 200, 20, 200, 100}));

    // The draw list agrees with the rectangles asked for one by one.
    ui.layout();
    bool found = false;
    for (const UiNode& n : ui.drawList())
        if (n.object == &inner) {
            found = true;
            EXPECT_EQ(n.rect, irt.screenRect());
        }
    EXPECT_TRUE(found);
}

TEST_F(Interface, LocalPositionIsMeasuredFromTheParentCentre) {
    GameObject& g = world.createObject("Number", &canvasObject.transform());
    auto& rt = g.addComponent<RectTransform>();
    rt.setSizeDelta({20, 20});
    rt.setLocalPosition({-100, 50});
    // The canvas centre is (640, 360) at one pixel per unit, and y grows upwards.
    EXPECT_EQ(rt.screenCenter(), Vec2(640 - 100, 360 + 50));
    EXPECT_EQ(rt.localPosition(), Vec2(-100, 50));
}

TEST_F(Interface, PressAndReleaseOverTheSameButtonClicks) {
    Button& play = box<Button>("Play", canvasObject, {100, 100, 200, 80});
    Button& quit = box<Button>("Quit", canvasObject, {400, 100, 200, 80});
    int playClicks = 0;
    int quitClicks = 0;
    play.onClick().add([&] { ++playClicks; });
    quit.onClick().add([&] { ++quitClicks; });

    // A scripted click spans two frames, the press in the first and the release in the second,
    // which lets the pressed state be seen between them.
    script.click({150, 140});
    frame();
    EXPECT_EQ(playClicks, 0) << "the press alone is no click";
    EXPECT_EQ(play.state(), Button::State::Pressed);
    frame();
    EXPECT_EQ(playClicks, 1);
    EXPECT_EQ(play.state(), Button::State::Normal);

    // Down on one button, up on the other: neither clicks.
    script.pointerDown({150, 140});
    frame();
    script.pointerMove({450, 140});
    frame();
    script.pointerUp({450, 140});
    frame();
    EXPECT_EQ(playClicks, 1);
    EXPECT_EQ(quitClicks, 0);

    // A finger works the same.
    script.tapTouch(3, {450, 140});
    frame();
    frame();
    EXPECT_EQ(quitClicks, 1);
}

TEST_F(Interface, AButtonThatIsNotInteractableBlocksTheOneUnderIt) {
    Button& under = box<Button>("Under", canvasObject, {0, 0, 300, 300});
    Button& over = box<Button>("Over", canvasObject, {0, 0, 100, 100});
    int underClicks = 0;
    int overClicks = 0;
    under.onClick().add([&] { ++underClicks; });
    over.onClick().add([&] { ++overClicks; });
    // A button that is not interactable still takes the hit. It swallows the press instead of
    // letting it fall through to the button below.
    over.setInteractable(false);
    script.click({50, 50});
    frame();
    frame();
    EXPECT_EQ(overClicks, 0);
    EXPECT_EQ(underClicks, 0);
    over.setInteractable(true);
    script.click({50, 50});
    frame();
    frame();
    EXPECT_EQ(overClicks, 1);
}

TEST_F(Interface, ALabelOnAButtonPassesThePressToTheButton) {
    Button& b = box<Button>("Next", canvasObject, {0, 0, 200, 100});
    box<Text>("Label", b.gameObject(), {20, 20, 160, 60}).setText("Next");
    int clicks = 0;
    b.onClick().add([&] { ++clicks; });
    // The two queries differ on purpose: the hit test names the top-most box, while the pointer
    // target is the widget that will handle the press, here the label's parent.
    EXPECT_STREQ(nameOf(ui.hitTest({100, 50})), "Label");
    EXPECT_EQ(ui.pointerTarget({100, 50}), &b);
    script.click({100, 50});
    frame();
    frame();
    EXPECT_EQ(clicks, 1);
}

// The stick keeps its default axis names, so these tests also depend on those being
// HorizontalJoystick and VerticalJoystick.
class Sticks : public Interface {
  protected:
    // A stick centred at (200, 200) with a range of 100 units.
    OnScreenJoystick& walk = box<OnScreenJoystick>("Walk", canvasObject, {100, 100, 200, 200});
};

TEST_F(Sticks, DragMapsToTheAxesWithinTheUnitCircle) {
    // 50 units right of the centre over a range of 100 gives 0.5.
    script.touchDown(1, {250, 200});
    frame();
    EXPECT_FLOAT_EQ(kit.axis("HorizontalJoystick"), 0.5f);
    EXPECT_FLOAT_EQ(kit.axis("VerticalJoystick"), 0);
    // The offset from the centre is (300, 400), of length 500. It is shortened to length 1 with
    // its direction kept; limiting each axis separately would give (1, 1).
    script.touchMove(1, {200 + 300, 200 + 400});  // far outside, along (0.6, 0.8)
    frame();
    EXPECT_NEAR(kit.axis("HorizontalJoystick"), 0.6f, 1e-5);
    EXPECT_NEAR(kit.axis("VerticalJoystick"), 0.8f, 1e-5);
    script.touchUp(1, {500, 600});
    frame();
    EXPECT_EQ(kit.axis("HorizontalJoystick"), 0);
    EXPECT_EQ(kit.axis("VerticalJoystick"), 0);
}

TEST_F(Sticks, ReleaseCentresTheStickAtOnce) {
    auto& knobObject = world.createObject("Knob", &walk.gameObject().transform());
    auto& knob = knobObject.addComponent<RectTransform>();
    walk.setKnob(&knob);
    script.touchDown(1, {200, 280});
    frame();
    EXPECT_FLOAT_EQ(kit.axis("VerticalJoystick"), 0.8f);
    EXPECT_EQ(knob.anchoredPosition(), Vec2(0, 80));
    // The axis and the knob are checked with no frame in between, so the release itself must reset
    // both.
    walk.release();
    EXPECT_EQ(kit.axis("VerticalJoystick"), 0);
    EXPECT_EQ(knob.anchoredPosition(), Vec2(0, 0));
    // The finger that was steering no longer does.
    script.touchMove(1, {200, 150});
    frame();
    EXPECT_EQ(kit.axis("VerticalJoystick"), 0);
}

TEST_F(Sticks, HidingAStickWhileDraggedCentresIt) {
    script.touchDown(1, {150, 200});
    frame();
    EXPECT_FLOAT_EQ(kit.axis("HorizontalJoystick"), -0.5f);
    // No frame follows before the checks, so deactivating must centre the stick by itself;
    // otherwise the axis would stay stuck at -0.5.
    walk.gameObject().setActive(false);
    EXPECT_EQ(kit.axis("HorizontalJoystick"), 0);
    EXPECT_FALSE(walk.dragging());
}

TEST_F(Sticks, TwoFingersSteerTwoSticks) {
    auto& crawl = box<OnScreenJoystick>("Crawl", canvasObject, {900, 100, 200, 200});
    // Separate axis names keep the two sticks from writing to the same values. This one is centred
    // at (1000, 200), so the second finger at x = 1050 gives 0.5.
    crawl.setAxisNames("HCrawlJoystick", "VCrawlJoystick");
    script.touchDown(1, {200, 250});
    script.touchDown(2, {1050, 200});
    frame();
    EXPECT_FLOAT_EQ(kit.axis("VerticalJoystick"), 0.5f);
    EXPECT_FLOAT_EQ(kit.axis("HCrawlJoystick"), 0.5f);
    script.touchUp(2, {1050, 200});
    frame();
    EXPECT_EQ(kit.axis("HCrawlJoystick"), 0);
    EXPECT_FLOAT_EQ(kit.axis("VerticalJoystick"), 0.5f);
}

TEST_F(Interface, OnScreenButtonsPressTheKitInTheSameFrame) {
    auto& jump = box<OnScreenButton>("JumpButton", canvasObject, {1000, 50, 100, 100});
    jump.setButtonName("Jump");
    script.touchDown(4, {1050, 100});
    frame();
    // Pressed is true for the one frame in which the touch arrives, and held lasts until the
    // finger lifts. The press must reach the kit within the frame that delivered the touch, not
    // one later.
    EXPECT_TRUE(kit.buttonPressed("Jump"));
    EXPECT_TRUE(kit.buttonHeld("Jump"));
    frame();
    EXPECT_FALSE(kit.buttonPressed("Jump"));
    EXPECT_TRUE(kit.buttonHeld("Jump"));
    script.touchUp(4, {1050, 100});
    frame();
    EXPECT_TRUE(kit.buttonReleased("Jump"));
    // A tap inside one frame still shows as a press, then a release.
    script.tapTouch(5, {1050, 100});
    frame();
    EXPECT_TRUE(kit.buttonPressed("Jump"));
    frame();
    EXPECT_TRUE(kit.buttonReleased("Jump"));
}

TEST_F(Interface, AFingerSlidingOffAButtonLetsGoWhileTheStickFingerStaysOn) {
    auto& walk = box<OnScreenJoystick>("Walk", canvasObject, {100, 100, 200, 200});
    walk.setAxisNames("HorizontalJoystick", "VerticalJoystick");
    auto& punch = box<OnScreenButton>("PunchButton", canvasObject, {1000, 50, 100, 100});
    punch.setButtonName("Punch");
    script.touchDown(1, {200, 250});
    script.touchDown(2, {1050, 100});
    frame();
    EXPECT_TRUE(kit.buttonHeld("Punch"));
    EXPECT_FLOAT_EQ(kit.axis("VerticalJoystick"), 0.5f);
    // The button covers x from 1000 to 1100 and y from 50 to 150. This point is still inside,
    // while the next one at x = 1200 is outside.
    script.touchMove(2, {1060, 120});
    frame();
    EXPECT_TRUE(kit.buttonHeld("Punch")) << "moving on the button keeps it down";
    script.touchMove(2, {1200, 120});
    frame();
    EXPECT_FALSE(kit.buttonHeld("Punch")) << "slid off: let go";
    EXPECT_FLOAT_EQ(kit.axis("VerticalJoystick"), 0.5f) << "the other finger still steers";
    // The finger never lifted, so coming back over the button must not press it again; that takes
    // a new touch.
    script.touchMove(2, {1050, 100});
    frame();
    EXPECT_FALSE(kit.buttonHeld("Punch")) << "sliding back on is not a new press";
    script.touchUp(2, {1050, 100});
    script.touchUp(1, {200, 250});
    frame();
    EXPECT_EQ(kit.axis("VerticalJoystick"), 0);
}

TEST_F(Interface, TouchPadDragMovesItsAxisForThatFrame) {
    auto& pad = box<TouchPad>("Zoom", canvasObject, {0, 400, 200, 300});
    pad.setSensitivity(0.01f);
    auto& touch = *world.system<input::TouchControls>();
    script.touchDown(1, {100, 450});
    frame();
    // The drag of 100 units times the sensitivity of 0.01 gives 1. The value is the movement of
    // one frame, so it falls back to 0 once the finger rests.
    script.touchMove(1, {100, 550});
    frame();
    EXPECT_NEAR(touch.axis("Mouse ScrollWheel"), 1.0f, 1e-5);
    frame();
    EXPECT_EQ(touch.axis("Mouse ScrollWheel"), 0);
}

TEST_F(Interface, SliderFollowsTheDrag) {
    auto& s = box<Slider>("Quality", canvasObject, {100, 600, 400, 40});
    // Over a width of 400 starting at x = 100, each whole step takes 100 units: x = 200 gives 1,
    // and x = 490 gives 3.9, which rounds to 4.
    s.setMaxValue(4);
    s.setWholeNumbers(true);
    script.pointerDown({200, 620});
    frame();
    EXPECT_EQ(s.value(), 1);
    script.pointerMove({490, 620});
    frame();
    EXPECT_EQ(s.value(), 4);
    script.pointerUp({490, 620});
    frame();
}

TEST_F(Interface, AHandlerDestroyedWhilePressedIsForgotten) {
    Button& b = box<Button>("Gone", canvasObject, {0, 0, 100, 100});
    int clicks = 0;
    b.onClick().add([&] { ++clicks; });
    script.pointerDown({50, 50});
    frame();
    EXPECT_EQ(ui.pressedBy(kMousePointer), &b);
    // The button goes away while the pointer is still down on it. The interface must drop its
    // stored pointer in the frame that follows, or the release would be sent to a destroyed
    // object. The reference b must not be used from here on.
    world.destroy(b.gameObject());
    frame();
    script.pointerUp({50, 50});
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.pressedBy(kMousePointer), nullptr);
}

}  // namespace
}  // namespace engine::ui
