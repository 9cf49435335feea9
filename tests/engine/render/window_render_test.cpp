// Draws small scenes into a real window (Xvfb, or SDL's offscreen driver) and checks the
// picture: objects where the camera should see them, interface widgets where they are laid
// out, and the window following the device's resolution.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/quality.h"
#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "pixel_checks.h"

namespace engine::render {
namespace {

// The tests below give pixel positions for this size. Captured images count rows from the bottom,
// so row kWindowHeight - 1 is the top of the picture.
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;

// Compares red, green and blue one by one and ignores alpha. The tolerance is inclusive: with 40,
// a channel of 215 matches 255 and one of 214 does not.
bool near(glm::u8vec4 pixel, glm::u8vec4 want, int tolerance = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(pixel[i]) - static_cast<int>(want[i])) > tolerance)
            return false;
    return true;
}

// Gives each test its own world with a real window on it, helpers that fill the scene, and frame()
// to run one step and bring back the picture. A test adds its camera first, as SetUp creates none.
class WindowScene : public testing::Test {
  protected:
    void SetUp() override {
        WorldOptions wo;
        wo.headless = false;
        world = std::make_unique<World>(wo);
        // Set before the window opens, so that the first captured frame already has the size the
        // tests count on.
        world->device().setResolution(kWindowWidth, kWindowHeight, false);
        WindowOptions o;
        o.title = "render test";
        o.vsync = false;
        o.allowOffscreen = true;
        std::string error;
        window = GameWindow::open(*world, o, &error);
        // Just a failure to start video skips the test, and it is known by the start of its
        // message, so that wording has to stay in step with GameWindow. Other errors fail at the
        // assertion below. In both cases GoogleTest leaves out the test body but still runs
        // TearDown.
        if (!window && error.starts_with("cannot start video"))
            GTEST_SKIP() << "SDL video cannot start here: " << error;
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        // The window was opened on this world, so it goes first. After a skipped SetUp it is null,
        // and resetting it does nothing.
        window.reset();
        world.reset();
    }

    // A camera that is not turned looks along +Z, so things placed at positive z are in front of
    // it. The viewport is in fractions of the window. The camera comes back by reference so that a
    // test can change it further, for example to a sky instead of the plain background.
    Camera& addCamera(Vec3 position, Vec4 background, ScreenRect viewport = {}, float depth = 0) {
        GameObject& o = world->createObject("Camera");
        o.transform().setPosition(position);
        auto& c = o.addComponent<Camera>();
        c.setClearFlags(Camera::ClearFlags::SolidColour);
        c.setBackgroundColour(background);
        c.setViewport(viewport);
        c.setDepth(depth);
        return c;
    }

    // The size is applied as a scale on the box mesh. Boxes given the same material pointer share
    // that material, which the draw call test depends on.
    MeshRenderer& addBox(Vec3 position, MaterialPtr material, Vec3 size = {1, 1, 1}) {
        GameObject& o = world->createObject("Box");
        o.transform().setPosition(position);
        o.transform().setLocalScale(size);
        return o.addComponent<MeshRenderer>(Mesh::box(), std::move(material));
    }

    // Turning 30 degrees about X tips the light downward while it still travels along +Z, so it
    // reaches the box faces that the camera sees.
    void addLight() {
        GameObject& o = world->createObject("Sun");
        o.transform().setEulerAngles({30, 0, 0});
        o.addComponent<Light>();
    }

    ui::Canvas& addCanvas() { return world->createObject("Canvas").addComponent<ui::Canvas>(); }

    // A child of the canvas at a pixel rectangle from the bottom-left.
    GameObject& addWidgetObject(ui::Canvas& canvas, ui::Rect r) {
        GameObject& o = world->createObject("Widget", &canvas.transform());
        auto& rt = o.addComponent<ui::RectTransform>();
        // With anchors and pivot all at the bottom-left corner, the anchored position is the
        // widget's own corner and the size delta is its whole size. So {200, 140, 100, 60} covers
        // x from 200 to 300 and y from 140 to 200.
        rt.setAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setAnchoredPosition({r.x, r.y});
        rt.setSizeDelta({r.width, r.height});
        return o;
    }

    // Runs one step of 1/60 s and returns its picture. The capture is requested before the world
    // runs, because the drawing happens within that step, and events are pumped first so that
    // anything a test has pushed takes effect in the same step. Without a capture it records a
    // failure and returns an empty image; a fatal assertion cannot be used in a function that
    // returns a value.
    Image frame() {
        window->renderer().captureNextFrame();
        window->pumpEvents();
        world->frame(1.0 / 60);
        auto img = window->renderer().takeCapture();
        EXPECT_TRUE(img.has_value());
        return img ? *img : Image{};
    }

    // Declared before the window, so the window is also destroyed first when members are destroyed
    // in reverse order.
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> window;
};

TEST_F(WindowScene, RedBoxInFrontOfTheCameraCoversTheCentre) {
    addCamera({0, 0, 0}, {0, 0, 1, 1});
    addLight();
    addBox({0, 0, 5}, Material::coloured({1, 0, 0, 1}));
    const Image img = frame();
    ASSERT_EQ(img.width, kWindowWidth);
    ASSERT_EQ(img.height, kWindowHeight);
    // Lighting changes how bright the red is, so this asks which channel dominates, while the
    // unlit background can be compared with an exact colour.
    EXPECT_TRUE(redDominant(img.at(kWindowWidth / 2, kWindowHeight / 2)));
    EXPECT_TRUE(near(img.at(2, 2), {0, 0, 255, 255}));
    EXPECT_TRUE(near(img.at(kWindowWidth - 3, kWindowHeight - 3), {0, 0, 255, 255}));

    // The same picture then goes out to a PNG and back. PNG loses nothing, so the pixels must
    // match exactly and need no tolerance.
    const auto path = std::filesystem::path(testing::TempDir()) / "render_red_box.png";
    std::string error;
    ASSERT_TRUE(writePng(path, img, &error)) << error;
    auto back = readPng(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixels, img.pixels);
}

// Ten boxes stand in a row at x from -5 to 4, all in view and all with one material, so they can
// share a draw call. The eleventh is behind the camera and must be counted as culled, not drawn.
TEST_F(WindowScene, BoxesOfOneMaterialDrawInOneCallAndHiddenOnesAreCulled) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    auto red = Material::coloured({1, 0, 0, 1});
    for (int i = 0; i < 10; ++i)
        addBox({static_cast<float>(i - 5), 0, 12}, red);
    addBox({0, 0, -5}, red);  // behind the camera
    frame();
    const FrameStats& s = window->renderer().lastFrame();
    // The interface's draw calls are part of the total, so they are taken off to leave those of
    // the scene.
    EXPECT_EQ(s.drawCalls - s.uiDrawCalls, 1);
    EXPECT_EQ(s.renderersVisible, 10);
    EXPECT_EQ(s.renderersCulled, 1);
    // A box has six faces of two triangles, so ten boxes make at least 120.
    EXPECT_GE(s.triangles, 10 * 12);
}

// Both cameras stand in the same place and see the same box, but each has half the window: columns
// 0 to 159 show red behind it and 160 to 319 show green.
TEST_F(WindowScene, SplitScreenDrawsEachCameraInItsOwnViewport) {
    addCamera({0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0.5f, 1});
    addCamera({0, 0, 0}, {0, 1, 0, 1}, {0.5f, 0, 0.5f, 1});
    auto white = Material::coloured({1, 1, 1, 1});
    // There is no light in this scene. An unlit material shows its own colour, so the box can be
    // checked against pure white.
    white->unlit = true;
    addBox({0, 0, 5}, white, {0.5f, 0.5f, 0.5f});
    const Image img = frame();
    EXPECT_EQ(window->renderer().lastFrame().cameras, 2);
    EXPECT_TRUE(near(img.at(5, kWindowHeight / 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(kWindowWidth - 5, kWindowHeight / 2), {0, 255, 0, 255}));
    // The box is in the middle of each half.
    EXPECT_TRUE(near(img.at(kWindowWidth / 4, kWindowHeight / 2), {255, 255, 255, 255}));
    EXPECT_TRUE(near(img.at(3 * kWindowWidth / 4, kWindowHeight / 2), {255, 255, 255, 255}));
    // Just left of the dividing line there must be background. A box drawn once across the whole
    // window would show white here.
    EXPECT_TRUE(near(img.at(kWindowWidth / 2 - 2, kWindowHeight / 2), {255, 0, 0, 255}));
}

struct DepthCase {
    float firstDepth;
    float secondDepth;
    glm::u8vec4 seen;
};

// WindowScene already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class CameraDepthOrder : public WindowScene, public testing::WithParamInterface<DepthCase> {};

// Both cameras fill the window with a plain background, so the colour left at the centre belongs
// to the one drawn last.
TEST_P(CameraDepthOrder, TheDeeperCameraDrawsLastOverTheOther) {
    addCamera({0, 0, 0}, {1, 0, 0, 1}, {}, GetParam().firstDepth);
    addCamera({0, 0, 0}, {0, 1, 0, 1}, {}, GetParam().secondDepth);
    const Image img = frame();
    EXPECT_TRUE(near(img.at(kWindowWidth / 2, kWindowHeight / 2), GetParam().seen));
}

// The second case gives the camera created first the greater depth, which shows that depth decides
// and not the order of creation. The third checks that a negative depth sorts below a positive
// one.
INSTANTIATE_TEST_SUITE_P(Depths, CameraDepthOrder,
                         testing::Values(DepthCase{0, 1, {0, 255, 0, 255}},
                                         DepthCase{1, 0, {255, 0, 0, 255}},
                                         DepthCase{-2, 5, {0, 255, 0, 255}}));

// The camera looks level, so the middle row is the horizon and the top row is as high as it sees.
TEST_F(WindowScene, TheSkyFadesFromTheBackgroundOverheadToTheFogAtTheHorizon) {
    addCamera({0, 0, 0}, {0, 0, 1, 1}).setClearFlags(Camera::ClearFlags::Skybox);
    auto& settings = world->system<RenderScene>()->settings();
    settings.fog = FogMode::Linear;
    settings.fogColour = {1, 1, 1};
    const Image img = frame();
    const auto horizon = img.at(kWindowWidth / 2, kWindowHeight / 2);
    const auto overhead = img.at(kWindowWidth / 2, kWindowHeight - 1);
    EXPECT_TRUE(near(horizon, {255, 255, 255, 255}, 12)) << int(horizon.x) << " " << int(horizon.z);
    EXPECT_GT(overhead.z, 240);
    // White fog and blue background both have full blue, so it is the drop in red that shows the
    // sky has changed between the two rows.
    EXPECT_LT(overhead.x, horizon.x - 100);
}

// A block over white ground in a slanting sun, seen from straight above: the ground where
// its shadow falls is dark, the ground as far on the other side is lit, and with shadows off
// both are lit alike, as at the lowest quality level.
TEST_F(WindowScene, TheSunCastsShadowsOnTheGround) {
    // From 14 m up, turned 90 degrees about X, the camera looks straight down, and the two ground
    // points compared below lie on opposite sides of the picture's centre.
    Camera& camera = addCamera({0, 14, 0}, {0, 0, 0, 1});
    camera.transform().setEulerAngles({90, 0, 0});
    GameObject& sun = world->createObject("Sun");
    sun.transform().setEulerAngles({45, 0, 0});
    sun.addComponent<Light>(Vec3(1), 1.0f);
    // Some ambient light keeps the shaded ground from being plain black, so the comparison is
    // between two real brightness values.
    world->system<RenderScene>()->settings().ambientColour = Vec3(0.2f);
    addBox({0, -0.1f, 0}, Material::coloured({1, 1, 1, 1}), {30, 0.2f, 30});
    addBox({0, 2.5f, 0}, Material::coloured({1, 0, 0, 1}), {1.5f, 1.5f, 1.5f});
    // The sun travels down and along +Z, so the block's shadow lies 2.5 m along +Z.
    const Vec3 shade = camera.worldToScreenPoint({0, 0, 2.5f});
    // The mirror image of the shaded point: equally far from the block and from the camera, so
    // that the shadow is what sets them apart.
    const Vec3 open = camera.worldToScreenPoint({0, 0, -2.5f});
    // Adds the three channels, giving 0 to 765. The screen point can index the image directly, as
    // both count pixels from the bottom-left.
    auto brightness = [&](const Image& img, const Vec3& at) {
        const auto p = img.at(static_cast<int>(at.x), static_cast<int>(at.y));
        return static_cast<int>(p.x) + p.y + p.z;
    };
    const Image lit = frame();
    EXPECT_LT(brightness(lit, shade), brightness(lit, open) / 2)
        << brightness(lit, shade) << " " << brightness(lit, open);
    world->system<RenderScene>()->settings().shadows = false;
    const Image flat = frame();
    EXPECT_NEAR(brightness(flat, shade), brightness(flat, open), 12);
    // The lowest quality level draws no shadows where the scene asks for them.
    world->system<RenderScene>()->settings().shadows = true;
    // The scene asks for shadows again by now, so if both points are equally bright it is the
    // quality level that has turned them off.
    world->ensureSystem<Quality>().setLevel(0);
    const Image low = frame();
    EXPECT_NEAR(brightness(low, shade), brightness(low, open), 12);
}

// The sun stands in the sky where its light comes from: a bright disc straight ahead of a
// camera looking into the light, plain sky well away from it.
TEST_F(WindowScene, TheSunShowsInTheSkyWhereItsLightComesFrom) {
    addCamera({0, 0, 0}, {0.1f, 0.2f, 0.6f, 1}).setClearFlags(Camera::ClearFlags::Skybox);
    GameObject& sun = world->createObject("Sun");
    sun.transform().setEulerAngles({10, 180, 0});  // shining back at the camera, from above
    sun.addComponent<Light>(Vec3(1, 0.95f, 0.85f), 1.0f);
    const Image img = frame();
    // Searches the upper half of the picture for its brightest pixel. Because the comparison is
    // strict, a tie keeps the first one found, from the lowest row and then from the left, so the
    // result can sit at the disc's edge; the few columns of tolerance below allow for that.
    int brightest = 0, bx = 0, by = 0;
    for (int y = kWindowHeight / 2; y < kWindowHeight; ++y)
        for (int x = 0; x < kWindowWidth; ++x) {
            const auto p = img.at(x, y);
            if (p.x + p.y + p.z > brightest) brightest = p.x + p.y + p.z, bx = x, by = y;
        }
    // That is 705 of 765, close to white, and far above the sky colour set on the camera.
    EXPECT_GT(brightest, 3 * 235);
    EXPECT_NEAR(bx, kWindowWidth / 2, 4);
    EXPECT_GT(by, kWindowHeight / 2);  // above the horizon
    // A top corner, well off to the side of the sun, must stay clearly darker, or the whole sky
    // would pass as a disc.
    const auto corner = img.at(2, kWindowHeight - 3);
    EXPECT_LT(corner.x + corner.y + corner.z, 3 * 200);
}

TEST_F(WindowScene, FarObjectsFadeIntoTheFog) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    addLight();
    auto& fog = world->system<RenderScene>()->settings();
    fog.fog = FogMode::Linear;
    fog.fogColour = {0.5f, 0.5f, 0.5f};
    // Fog starts at 10 and is complete at 100. The big box at 150 is past the end and must take
    // the fog's colour entirely, 0.5 * 255 or about 128, while the small one at 5 is nearer than
    // the start and keeps its red.
    fog.fogStart = 10;
    fog.fogEnd = 100;
    addBox({0, 0, 150}, Material::coloured({1, 0, 0, 1}), {60, 60, 1});
    addBox({0, 0, 5}, Material::coloured({1, 0, 0, 1}), {0.2f, 0.2f, 0.2f});
    const Image img = frame();
    // The small near box covers the centre, so the far one is sampled 25 pixels to its side.
    const auto fogged = img.at(kWindowWidth / 2 + 25, kWindowHeight / 2);
    EXPECT_TRUE(near(fogged, {128, 128, 128, 255}, 10))
        << int(fogged.x) << " " << int(fogged.y) << " " << int(fogged.z);
    EXPECT_TRUE(redDominant(img.at(kWindowWidth / 2, kWindowHeight / 2)));
}

TEST_F(WindowScene, ParticlesShowAsCameraFacingPuffs) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    GameObject& o = world->createObject("Sparks");
    o.transform().setPosition({0, 0, 6});
    auto& ps = o.addComponent<fx::ParticleSystem>();
    // These settings make the picture predictable: no speed keeps the puffs at the emitter, a 10 s
    // lifetime outlasts the single frame, and equal start and end colours take age out of it. With
    // the emission rate at zero, the three from emit() are all there are.
    ps.setStartSpeed(0);
    ps.setStartSize(2);
    ps.setStartLifetime(10);
    ps.setStartColour({1, 1, 0, 1});
    ps.setEndColour({1, 1, 0, 1});
    ps.setEmissionRate(0);
    ps.emit(3);
    const Image img = frame();
    EXPECT_EQ(window->renderer().lastFrame().particles, 3);
    EXPECT_TRUE(near(img.at(kWindowWidth / 2, kWindowHeight / 2), {255, 255, 0, 255}));
    EXPECT_TRUE(near(img.at(5, 5), {0, 0, 0, 255}));
}

// The line runs from x = -3 to 3 at a distance of 5. The sample a quarter of the way across shows
// that it has length, and those 12 rows above and below the middle show that its width is limited.
TEST_F(WindowScene, ALineIsARibbonOfItsWidthAcrossTheView) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    auto& line = world->createObject("Beam").addComponent<fx::LineRenderer>();
    const Vec3 ends[2] = {{-3, 0, 5}, {3, 0, 5}};
    line.setPositions(ends);
    line.setWidth(0.4f);
    line.setColour({0, 1, 1, 1});
    const Image img = frame();
    EXPECT_EQ(window->renderer().lastFrame().lines, 1);
    EXPECT_TRUE(near(img.at(kWindowWidth / 2, kWindowHeight / 2), {0, 255, 255, 255}));
    EXPECT_TRUE(near(img.at(kWindowWidth / 4, kWindowHeight / 2), {0, 255, 255, 255}));
    // 0.4 wide at 5 away is about 7 pixels of 240 at this field of view.
    EXPECT_TRUE(near(img.at(kWindowWidth / 2, kWindowHeight / 2 + 12), {0, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(kWindowWidth / 2, kWindowHeight / 2 - 12), {0, 0, 0, 255}));
}

TEST_F(WindowScene, TextIsDrawnInsideItsRectangle) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    ui::Canvas& canvas = addCanvas();
    // The rectangle and the captured image both count pixels from the bottom-left, so each pixel
    // can be tested against the rectangle directly.
    const ui::Rect rect{20, 20, 200, 60};
    auto& text = addWidgetObject(canvas, rect).addComponent<ui::Text>();
    text.setText("HELLO <size=40>BIG</size>");
    text.setFontSize(24);
    text.setColour({0, 1, 0, 1});
    const Image img = frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto p = img.at(x, y);
            // Keeps just the clearly green pixels. The faint edges of smoothed letters fall under
            // 128 and are counted on neither side.
            if (p.y < 128 || p.x > 100 || p.z > 100) continue;
            (rect.contains({static_cast<float>(x), static_cast<float>(y)}) ? inside : outside)++;
        }
    // The exact number depends on the font, so a modest minimum shows that text was drawn at all.
    // Without it, an empty picture would pass the check for stray pixels.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(WindowScene, ImagesShowTheirFillAmount) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    ui::Canvas& canvas = addCanvas();
    auto& bar = addWidgetObject(canvas, {0, 200, 100, 20}).addComponent<ui::Image>();
    bar.setColour({1, 1, 1, 1});
    bar.setFillMethod(ui::FillMethod::Horizontal);
    bar.setFillOrigin(ui::fill_origin::Left);
    // The bar is 100 wide from x = 0, so 0.3 of it ends at x = 30: column 15 is filled and column
    // 60 is not.
    bar.setFillAmount(0.3f);
    auto& dial = addWidgetObject(canvas, {100, 50, 100, 100}).addComponent<ui::Image>();
    dial.setColour({1, 0, 0, 1});
    dial.setFillMethod(ui::FillMethod::Radial360);
    dial.setFillOrigin(ui::fill_origin::RadialBottom);
    dial.setFillClockwise(true);
    dial.setFillAmount(0.5f);
    const Image img = frame();
    EXPECT_TRUE(near(img.at(15, 210), {255, 255, 255, 255}));
    EXPECT_TRUE(near(img.at(60, 210), {0, 0, 0, 255}));
    // From the bottom, clockwise, half way round: the left half.
    EXPECT_TRUE(near(img.at(125, 100), {255, 0, 0, 255}));
    // The dial's centre is (150, 100) and this point is about 57 pixels from it, beyond a circle
    // of radius 50. It is red all the same, because the sweep fills the square rectangle and not a
    // disc.
    EXPECT_TRUE(near(img.at(110, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(near(img.at(175, 100), {0, 0, 0, 255}));
}

struct PointerCase {
    const char* name;
    bool touch;
};

// Takes its parameter the way CameraDepthOrder does, to keep a single testing::Test base.
class ButtonPress : public WindowScene, public testing::WithParamInterface<PointerCase> {};

// The window's own events, as SDL delivers them, must reach the button's click.
TEST_P(ButtonPress, ClickingAButtonThroughTheWindowCallsItsBindings) {
    addCamera({0, 0, 0}, {0, 0, 0, 1});
    ui::Canvas& canvas = addCanvas();
    GameObject& o = addWidgetObject(canvas, {200, 140, 100, 60});
    o.addComponent<ui::Image>().setColour({0.2f, 0.2f, 0.8f, 1});
    int clicks = 0;
    o.addComponent<ui::Button>().onClick().add([&] { ++clicks; });
    // One frame passes before the press, so that the button has been laid out and drawn when the
    // pointer arrives.
    frame();

    // The button's centre, in window coordinates from the top-left.
    const int x = 250, y = kWindowHeight - 170;
    auto push = [&](bool down) {
        SDL_Event e{};
        if (GetParam().touch) {
            e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
            // SDL gives finger positions as fractions of the window, here 250 / 320 and 70 / 240,
            // while mouse positions are in pixels. Both kinds of event therefore name the same
            // spot.
            e.tfinger.fingerId = 7;
            e.tfinger.x = static_cast<float>(x) / kWindowWidth;
            e.tfinger.y = static_cast<float>(y) / kWindowHeight;
        } else {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on error. A failed assertion leaves just this lambda, not the test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    push(true);
    frame();
    // Pressing alone must not click. The click comes with the release, one frame later and at the
    // same place, and it comes once.
    EXPECT_EQ(clicks, 0);
    push(false);
    frame();
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Pointers, ButtonPress,
                         testing::Values(PointerCase{"Mouse", false}, PointerCase{"Touch", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WindowScene, TheWindowFollowsTheDevicesResolution) {
    addCamera({0, 0, 0}, {0, 0, 1, 1});
    // Changed after the window is open: the next frame has to be drawn, and captured, at the new
    // size.
    world->device().setResolution(400, 300, false);
    const Image img = frame();
    EXPECT_EQ(window->window().size(), (Resolution{400, 300}));
    EXPECT_EQ(img.width, 400);
    EXPECT_EQ(img.height, 300);
    // This pixel lies outside the old 320 x 240 area, so finding the background here shows that
    // the drawn area has grown along with the window.
    const auto corner = img.at(399, 299);
    EXPECT_TRUE(near(corner, {0, 0, 255, 255}))
        << int(corner.x) << " " << int(corner.y) << " " << int(corner.z);
}

TEST_F(WindowScene, ASizeTheSystemImposesIsToldToTheDevice) {
    // The other direction: the window is resized behind the device's back, through SDL itself, and
    // the device has to learn of it from the pumped events.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window->window().nativeWindow()), 300, 200);
    // The window system answers in its own time.
    for (int i = 0; i < 100 && world->device().screen() != Resolution{300, 200}; ++i) {
        // Waits up to 100 rounds of 5 ms, about half a second, and stops as soon as the device has
        // the new size. Running out is not an error here; the check after the loop reports it.
        SDL_Delay(5);
        window->pumpEvents();
    }
    EXPECT_EQ(world->device().screen(), (Resolution{300, 200}));
    EXPECT_EQ(frame().width, 300);
}

TEST_F(WindowScene, FullScreenFollowsTheDeviceAndF11) {
    world->device().setResolution(kWindowWidth, kWindowHeight, true);
    // Holds straight after the device call, without pumping events. The key presses below do need
    // a pump to be noticed.
    EXPECT_TRUE(window->window().fullScreen());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    window->pumpEvents();
    EXPECT_FALSE(window->window().fullScreen());
    EXPECT_FALSE(world->device().fullScreen());
    // SDL copies the event into its queue, so the same one can be pushed again. The second press
    // must undo the first, and window and device are both checked each time because they must not
    // drift apart.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    window->pumpEvents();
    EXPECT_TRUE(window->window().fullScreen());
    EXPECT_TRUE(world->device().fullScreen());
}

// A virtual pad stands in for one plugged in while the game runs.
TEST_F(WindowScene, AControllerPluggedInPlaysAndLetsGoWhenPulled) {
    // SDL drops pad events while no window has focus, and an offscreen window never does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    // The index is negative when SDL could not attach the virtual pad.
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad) << SDL_GetError();
    // Pumps events until the condition holds, for up to 100 rounds of 2 ms. It reports nothing on
    // running out, so each use is followed by a check of its own.
    auto pump = [&](auto done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            SDL_Delay(2);
            window->pumpEvents();
        }
    };
    pump([&] { return window->controllerCount() == 1; });
    ASSERT_EQ(window->controllerCount(), 1);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // A virtual button's new state becomes an event when SDL updates its joysticks, so this has to
    // follow the change above.
    SDL_JoystickUpdate();
    auto& input = *world->system<input::Input>();
    pump([&] {
        // The condition runs a world frame itself before it looks, so that each round lets the
        // input system take in what the previous pump delivered.
        world->frame(1.0 / 60);
        return input.gamepadHeld(input::GamepadButton::A);
    });
    EXPECT_TRUE(input.gamepadHeld(input::GamepadButton::A));

    // The test's own handle is closed before the pad is detached, which is done by device index
    // and not by handle.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    pump([&] { return window->controllerCount() == 0; });
    EXPECT_EQ(window->controllerCount(), 0);
    world->frame(1.0 / 60);
    // No release was ever sent for the button, so a pad pulled out while it is held must let go of
    // it, or the game would see it pressed for good.
    EXPECT_FALSE(input.gamepadHeld(input::GamepadButton::A));
}

// A second window on the same world is refused: open() returns null and gives the reason in words.
// The fixture's own window is the first.
TEST_F(WindowScene, AWorldHasOneWindowAtMost) {
    std::string error;
    EXPECT_FALSE(GameWindow::open(*world, {}, &error));
    EXPECT_EQ(error, "this world already has a window");
}

TEST_F(WindowScene, ClosingTheWindowAsksTheDeviceToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // A false return tells the caller to stop. The request is also kept on the device, and the
    // window and the world stay alive until TearDown.
    EXPECT_FALSE(window->pumpEvents());
    EXPECT_TRUE(world->device().quitRequested());
}

}  // namespace
}  // namespace engine::render
