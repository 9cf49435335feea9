// The same drawing on an OpenGL ES 3.0 context, as a phone gives: a lit box, the sky behind it
// and an interface rectangle over them, in a real window (Xvfb, or SDL's offscreen driver).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::render {
namespace {

// The pixel positions checked below rest on this size: the centre is (160, 120) and the corner
// sample (317, 237).
constexpr int kWidth = 320;
constexpr int kHeight = 240;

TEST(GlesWindow, DrawsTheSceneAndTheInterfaceOnAnEsContext) {
    WorldOptions wo;
    wo.headless = false;
    World world(wo);
    world.device().setResolution(kWidth, kHeight, false);
    WindowOptions o;
    o.title = "render test (ES)";
    o.vsync = false;
    o.allowOffscreen = true;
    // This is a preference, so the window may still open with another kind of context; the check
    // of gles() after opening decides whether the test has anything to say.
    o.preferGles = true;
    std::string error;
    // A machine without video skips the test, while any other reason for a null window fails it
    // with the reported error.
    auto window = GameWindow::open(world, o, &error);
    if (!window && error.starts_with("cannot start video"))
        GTEST_SKIP() << "SDL video cannot start here: " << error;
    ASSERT_TRUE(window) << error;
    if (!window->window().gles()) GTEST_SKIP() << "this display offers no OpenGL ES context";

    GameObject& cam = world.createObject("Camera");
    auto& camera = cam.addComponent<Camera>();
    // A plain blue clear makes the background easy to tell from the red box and the green
    // rectangle by one channel each.
    camera.setClearFlags(Camera::ClearFlags::SolidColour);
    camera.setBackgroundColour({0, 0, 1, 1});
    world.createObject("Sun").addComponent<Light>();
    GameObject& box = world.createObject("Box");
    box.transform().setPosition({0, 0, 5});
    box.addComponent<MeshRenderer>(Mesh::box(), Material::coloured({1, 0, 0, 1}));
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    GameObject& widget = world.createObject("Widget", &canvas.transform());
    auto& rt = widget.addComponent<ui::RectTransform>();
    // With both anchors and the pivot at (0, 0), the rectangle covers 10 to 50 across and 10 to 40
    // up from the lower left corner, so the sample at (25, 20) falls well inside.
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    rt.setAnchoredPosition({10, 10});
    rt.setSizeDelta({40, 30});
    widget.addComponent<ui::Image>().setColour({0, 1, 0, 1});

    // The capture has to be asked for before the frame that should be kept; the picture is then
    // collected after the world has run that frame.
    window->renderer().captureNextFrame();
    window->pumpEvents();
    world.frame(1.0 / 60);
    auto img = window->renderer().takeCapture();
    ASSERT_TRUE(img);
    // The red limit is loose because light sets the shade, and the low blue limit rules out the
    // clear colour.
    const auto centre = img->at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.x, 120);
    EXPECT_LT(centre.z, 60) << "the red box, lit";
    const auto corner = img->at(kWidth - 3, kHeight - 3);
    EXPECT_GT(corner.z, 200) << "the sky colour";
    const auto button = img->at(25, 20);
    EXPECT_GT(button.y, 200) << "the interface rectangle";
    EXPECT_LT(button.x, 60);

    // Saving goes to the test run's temporary directory and also checks that a captured picture
    // can be written as a PNG.
    const auto path = std::filesystem::path(testing::TempDir()) / "render_gles.png";
    ASSERT_TRUE(writePng(path, *img, &error)) << error;
}

}  // namespace
}  // namespace engine::render
