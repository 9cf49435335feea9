// What the player sees change with the quality settings: the 3D scene drawn at the render
// resolution and stretched over the window while the interface stays sharp, and the quality
// level's draw distance and particle detail.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/quality.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/game_window.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "pixel_checks.h"

namespace engine::render {
namespace {

constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 240;

class RenderQuality : public testing::Test {
  protected:
    // Skipping or failing here keeps the test body from running, so the tests can use the window
    // without checking it. TearDown still runs, and resetting a null window does no harm.
    void SetUp() override {
        WorldOptions wo;
        wo.headless = false;
        world = std::make_unique<World>(wo);
        world->device().setResolution(kSceneWidth, kSceneHeight, false);
        WindowOptions o;
        o.title = "quality test";
        o.vsync = false;
        o.allowOffscreen = true;
        std::string error;
        window = GameWindow::open(*world, o, &error);
        if (!window && error.starts_with("cannot start video"))
            GTEST_SKIP() << "SDL video cannot start here: " << error;
        ASSERT_TRUE(window) << error;
        GameObject& cam = world->createObject("Camera");
        auto& c = cam.addComponent<Camera>();
        c.setClearFlags(Camera::ClearFlags::SolidColour);
        c.setBackgroundColour({0, 0, 1, 1});
        // The far plane lies well beyond the wall at 200 that one test puts up, so if the wall
        // vanishes it is the quality level's doing and not the camera's.
        c.setClipPlanes(0.3f, 1000);
        world->createObject("Sun").addComponent<Light>();
    }
    void TearDown() override {
        // The window was opened on the world, so it has to go first; the members are declared in
        // the order that gives the same result by default.
        window.reset();
        world.reset();
    }

    void addBox(Vec3 position, Vec3 size) {
        GameObject& o = world->createObject("Box");
        o.transform().setPosition(position);
        o.transform().setLocalScale(size);
        o.addComponent<MeshRenderer>(Mesh::box(), Material::coloured({1, 0, 0, 1}));
    }

    // Draws one frame and returns its picture. The request must come before the world's frame and
    // the collection after it. A missing capture is recorded as a failure without stopping, since
    // a function that returns a value cannot use ASSERT, and an empty image comes back.
    Image frame() {
        window->renderer().captureNextFrame();
        window->pumpEvents();
        world->frame(1.0 / 60);
        auto img = window->renderer().takeCapture();
        EXPECT_TRUE(img.has_value());
        return img ? *img : Image{};
    }
    // Describes the latest frame drawn, so call it after frame().
    const FrameStats& stats() { return window->renderer().lastFrame(); }

    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> window;
};

TEST_F(RenderQuality, TheSceneIsDrawnAtTheRenderResolutionAndTheInterfaceAtTheWindows) {
    addBox({0, 0, 5}, {1, 1, 1});
    // A white interface bar one pixel wide: a stretched picture would smear it.
    auto& canvas = world->createObject("Canvas").addComponent<ui::Canvas>();
    GameObject& bar = world->createObject("Bar", &canvas.transform());
    auto& rt = bar.addComponent<ui::RectTransform>();
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    // With the corner anchors and pivot, the bar covers exactly column 40 over the full height.
    rt.setAnchoredPosition({40, 0});
    rt.setSizeDelta({1, static_cast<float>(kSceneHeight)});
    bar.addComponent<ui::Image>().setColour({1, 1, 1, 1});

    // This is 0.6 of the window each way, so a scene pixel spreads over about 1.67 window pixels.
    // A bar drawn into the scene would therefore leak into columns 39 and 41.
    world->device().setRenderResolution({192, 144});
    Image img = frame();
    EXPECT_EQ(stats().sceneWidth, 192);
    EXPECT_EQ(stats().sceneHeight, 144);
    // The capture has the window's size although the scene was drawn smaller.
    ASSERT_EQ(img.width, kSceneWidth);
    EXPECT_TRUE(redDominant(img.at(kSceneWidth / 2, kSceneHeight / 2)));
    // The blue background has no red, so the red channel alone tells white bar from background on
    // both sides of its edges.
    EXPECT_GT(img.at(40, 10).x, 245);
    EXPECT_LT(img.at(39, 10).x, 10);
    EXPECT_LT(img.at(41, 10).x, 10);

    // Larger than the screen draws at the screen's size; {0, 0} is the screen's size.
    world->device().setRenderResolution({4000, 4000});
    frame();
    EXPECT_EQ(stats().sceneWidth, kSceneWidth);
    world->device().setRenderResolution({0, 0});
    frame();
    EXPECT_EQ(stats().sceneWidth, kSceneWidth);
    EXPECT_EQ(stats().sceneHeight, kSceneHeight);
}

TEST_F(RenderQuality, LowQualityDrawsLessFarAndFewerParticles) {
    // A wall 200 m off fills the view's centre: beyond the low and medium draw distances.
    addBox({0, 0, 200}, {300, 300, 1});
    GameObject& o = world->createObject("Smoke");
    // Placed above the axis, so the particles stay clear of the centre pixel that is tested for
    // the wall.
    o.transform().setPosition({0, 3, 10});
    auto& ps = o.addComponent<fx::ParticleSystem>();
    // With no speed, no further emission and a life of 10 seconds, the same 100 particles last
    // through the three frames of a sixtieth of a second.
    ps.setStartSpeed(0);
    ps.setStartSize(0.2f);
    ps.setStartLifetime(10);
    ps.setEmissionRate(0);
    ps.emit(100);

    auto& quality = world->ensureSystem<Quality>();
    struct Case {
        int level;
        bool wallSeen;
        int particles;
    };
    // The levels draw a quarter, a half and all of the 100. They run upwards on purpose: level 2
    // must still find all 100 after level 0 drew 25, so a low level may only thin what is drawn,
    // not remove particles.
    for (const Case c : {Case{0, false, 25}, Case{1, false, 50}, Case{2, true, 100}}) {
        quality.setLevel(c.level);
        const Image img = frame();
        const auto p = img.at(kSceneWidth / 2, kSceneHeight / 2);
        EXPECT_EQ(redDominant(p), c.wallSeen)
            << "level " << c.level << ": " << int(p.x) << " " << int(p.y) << " " << int(p.z);
        EXPECT_EQ(stats().particles, c.particles) << "level " << c.level;
    }
}

TEST(QualityLevels, ALevelOutsideTheTableIsHeldAtTheNearestWithOneLine) {
    World world;
    auto& quality = world.ensureSystem<Quality>();
    EXPECT_EQ(quality.level(), kDefaultQualityLevel);
    // Taken from the table itself, so adding a level does not break the cases.
    const int last = static_cast<int>(qualityLevels().size()) - 1;
    struct Case {
        int asked, held;
        bool reported;
    };
    // Both ends of the table are accepted silently and the steps just past them are held. The
    // extremes of int guard against overflow; the lowest is written as a subtraction because
    // 2147483648 does not fit an int.
    for (const Case c :
         {Case{0, 0, false}, Case{last, last, false}, Case{-1, 0, true}, Case{last + 1, last, true},
          Case{2147483647, last, true}, Case{-2147483647 - 1, 0, true}}) {
        // Counting from here makes each case answer only for its own line, since the log keeps
        // those of the cases before it.
        const auto before = world.log().lines().size();
        EXPECT_EQ(quality.setLevel(c.asked), c.held) << c.asked;
        EXPECT_EQ(quality.level(), c.held);
        EXPECT_EQ(world.log().lines().size() - before, c.reported ? 1u : 0u) << c.asked;
    }
}

}  // namespace
}  // namespace engine::render
