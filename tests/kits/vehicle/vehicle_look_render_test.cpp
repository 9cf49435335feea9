// The committed vehicle models drawn in a real window (Xvfb, or SDL's offscreen driver): the
// police car shows its red and blue light bar from the front, no placeholder magenta shows,
// and a row of every vehicle is written out as a picture for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "kits/vehicle/vehicle_builders.h"

namespace kits::vehicle::test {
namespace {

using namespace engine;

// Builds real vehicles from model files, renders them in a window and judges the captured pixels
// and draw counts. Each test places vehicles through the fixture, then asks for a shot, which runs
// one world frame and hands back the image that the pixel counters scan. World, window and camera
// are shared by the fixture's helpers, and the camera is made on the first shot. Model paths start
// at SUPERHERO_SOURCE_DIR, or at the working directory when that is unset.
std::filesystem::path model(const char* name) {
    const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "data/assets/vehicles" / name;
}

class VehicleShowroom : public ::testing::Test {
  protected:
    void SetUp() override {
        WorldOptions wo;
        wo.headless = false;
        world = std::make_unique<World>(wo);
        world->device().setResolution(480, 270, false);
        render::WindowOptions o;
        o.title = "vehicle looks";
        o.vsync = false;
        o.allowOffscreen = true;
        std::string error;
        window = render::GameWindow::open(*world, o, &error);
        // Only a video start failure skips the test; any other reason for a missing window fails
        // at the assertion below.
        if (!window && error.starts_with("cannot start video"))
            GTEST_SKIP() << "SDL video cannot start here: " << error;
        ASSERT_TRUE(window) << error;
        GameObject& sun = world->createObject("Sun");
        sun.transform().setEulerAngles({50, -30, 0});
        sun.addComponent<render::Light>();
        GameObject& road = world->createObject("Road");
        road.transform().setPosition({0, -0.81f, 0});
        road.addComponent<render::MeshRenderer>(
            render::Mesh::plane(80, 80), render::Material::coloured({0.35f, 0.36f, 0.38f, 1}));
    }
    // The window was opened on a reference to the world, so it has to go first.
    void TearDown() override {
        window.reset();
        world.reset();
    }

    GameObject& vehicle(const char* file, Vec3 at, float yaw, bool isBike = false) {
        GameObject& v = world->createObject(file);
        v.transform().setPosition(at);
        v.transform().setEulerAngles({0, yaw, 0});
        VehicleBuild b = isBike ? bikeDefaults() : VehicleBuild{};
        b.traffic = false;
        b.despawner = false;
        b.look = model(file);
        isBike ? buildBike(v, b) : buildCar(v, b);
        return v;
    }

    // Runs exactly one frame per call. The eye must differ from the target, or normalising their
    // difference gives no valid direction.
    render::Image shot(Vec3 eye, Vec3 target, const char* file) {
        if (!camera) {
            camera = &world->createObject("Camera");
            auto& c = camera->addComponent<render::Camera>();
            c.setClearFlags(render::Camera::ClearFlags::SolidColour);
            c.setBackgroundColour({0.55f, 0.7f, 0.9f, 1});
            c.setFieldOfView(40);
        }
        camera->transform().setPosition(eye);
        camera->transform().setForward(glm::normalize(target - eye));
        // The capture has to be requested before the frame is run, since takeCapture() then
        // collects what that frame drew.
        window->renderer().captureNextFrame();
        window->pumpEvents();
        world->frame(1.0 / 60);
        auto img = window->renderer().takeCapture();
        EXPECT_TRUE(img.has_value());
        // An ASSERT_ macro cannot be used in a function that returns a value, so failure is
        // recorded above and an empty image goes back.
        if (!img) return {};
        const auto path = std::filesystem::path(::testing::TempDir()) / file;
        EXPECT_TRUE(render::writePng(path, *img));
        std::printf("vehicle picture: %s\n", path.string().c_str());
        return *img;
    }

    std::unique_ptr<World> world;
    std::unique_ptr<render::GameWindow> window;
    // Owned by the world; null until the first shot, then moved and reused by later ones.
    GameObject* camera = nullptr;
};

int countPixels(const render::Image& img, bool (*pred)(glm::u8vec4)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            n += pred(img.at(x, y)) ? 1 : 0;
    return n;
}

TEST_F(VehicleShowroom, PoliceCarShowsItsLightBarAndNoPlaceholder) {
    vehicle("police_car.glb", {0, 0, 0}, 0);
    const render::Image img = shot({3.5f, 2.6f, 6.5f}, {0, 0, 0}, "police_car.png");
    // The limits keep the three colours apart: pure magenta (255, 0, 255) fails red on its blue
    // channel and blue on its red channel. The background, about (140, 179, 230) as bytes, passes
    // the blue minimum but has too much red to count as a beacon.
    auto beaconRed = [](glm::u8vec4 p) { return p.x > 200 && p.y < 90 && p.z < 90; };
    auto beaconBlue = [](glm::u8vec4 p) { return p.z > 200 && p.x < 90 && p.y < 160; };
    auto magenta = [](glm::u8vec4 p) { return p.x > 200 && p.z > 200 && p.y < 80; };
    EXPECT_GT(countPixels(img, beaconRed), 20);
    EXPECT_GT(countPixels(img, beaconBlue), 20);
    EXPECT_EQ(countPixels(img, magenta), 0);
    // The other side, for looking at: its lettering must read the right way round too.
    shot({-3.5f, 2.6f, 6.5f}, {0, 0, 0}, "police_car_left.png");
}

TEST_F(VehicleShowroom, EveryVehicleInARow) {
    vehicle("police_car.glb", {-6, 0, 0}, 20);
    vehicle("saloon.glb", {-3, 0, 0}, 20);
    vehicle("hatchback.glb", {0, 0, 0}, 20);
    vehicle("van.glb", {3, 0, 0}, 20);
    vehicle("bike.glb", {6, -0.09f, 0}, 20, true);
    const render::Image img = shot({2, 4, 13}, {0, 0, 0}, "vehicles.png");
    auto magenta = [](glm::u8vec4 p) { return p.x > 200 && p.z > 200 && p.y < 80; };
    EXPECT_EQ(countPixels(img, magenta), 0);
}

// Cars of one kind share their model's meshes and materials through the asset cache, so a
// street of them costs no more draw calls than one.
TEST_F(VehicleShowroom, CarsOfOneKindDrawInTheSameCallsAsOne) {
    // Five to a row, 2.5 apart in x from -5 to 5, with rows 5 apart in z. For example i = 7 gives
    // column 2, row 1, so x = 0 and z = 5.
    auto place = [&](int i) {
        vehicle("saloon.glb", {static_cast<float>(i % 5) * 2.5f - 5, 0, (i / 5) * 5.0f}, 0);
    };
    place(0);
    shot({3.5f, 20, 16}, {0, 0, 2.5f}, "one_saloon.png");
    // Held by reference, so the checks after the second shot read that frame's figures, while the
    // first count is copied into an int before then.
    const auto& stats = window->renderer().lastFrame();
    const int one = stats.drawCalls - stats.uiDrawCalls;
    for (int i = 1; i < 10; ++i)
        place(i);
    shot({3.5f, 20, 16}, {0, 0, 2.5f}, "ten_saloons.png");
    EXPECT_EQ(stats.drawCalls - stats.uiDrawCalls, one);
    // Guards the equality above from passing merely because the added saloons were out of view:
    // more than 40 visible renderers means over four per saloon, each having a body and four
    // wheels.
    EXPECT_GT(stats.renderersVisible, 10 * 4);
}

}  // namespace
}  // namespace kits::vehicle::test
