/*
 * Checks the camera's mapping between world, viewport and screen space, its frustum test, its
 * settings and the lookup of cameras in a world. The tests start from a fixture holding one
 * untagged camera on a 1280 by 720 screen, then move, turn or configure it and compare results
 * with positions worked out by hand. Screen x and y are in pixels, measured from the lower left,
 * and z carries the depth along the view direction. Two parameterised suites join the fixture to
 * tables of cases, so a new view or box needs just a new row.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"

namespace engine::render {
namespace {

// Applied to pixels for x and y but to world units for z, so one tolerance covers two scales.
constexpr float kEps = 1e-3f;

// The axes are compared one by one without stopping, so a failure shows which of them are off,
// with the label of the case beside it.
void expectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A 1280x720 screen and one camera.
class CameraTest : public testing::Test {
  protected:
    // Declaration order matters: the object is made from the world and the camera from the object,
    // so the world must come first.
    World world;
    GameObject& object = world.createObject("Main Camera");
    Camera& camera = object.addComponent<Camera>();
};

// The viewport is in fractions of the screen and the angles are in degrees.
struct CentreCase {
    const char* name;
    ScreenRect viewport;
    Vec3 position;
    Vec3 euler;
};

class CentreOfView : public CameraTest, public testing::WithParamInterface<CentreCase> {};

TEST_P(CentreOfView, APointStraightAheadMapsToTheViewportCentre) {
    const CentreCase& c = GetParam();
    camera.setViewport(c.viewport);
    object.transform().setPosition(c.position);
    object.transform().setEulerAngles(c.euler);
    // Forward has length 1, so a point 25 units along it must come back with depth 25 wherever the
    // camera stands and however it is turned.
    const Vec3 ahead = c.position + object.transform().forward() * 25.0f;
    const Vec3 s = camera.worldToScreenPoint(ahead);
    // SplitRight gives (0.52 + 0.24) * 1280 = 972.8 across, and BottomQuarterRolled gives 0.125 *
    // 720 = 90 up.
    const float cx = (c.viewport.x + c.viewport.width / 2) * 1280;
    const float cy = (c.viewport.y + c.viewport.height / 2) * 720;
    expectNear(s, Vec3(cx, cy, 25), kEps, c.name);
    // Viewport coordinates are relative to the camera's own rectangle, so the centre is (0.5, 0.5)
    // whatever part of the screen it covers.
    const Vec3 v = camera.worldToViewportPoint(ahead);
    expectNear(v, Vec3(0.5f, 0.5f, 25), 1e-4f, c.name);
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Views, CentreOfView,
    testing::Values(CentreCase{"FullScreen", {0, 0, 1, 1}, {0, 0, 0}, {0, 0, 0}},
                    CentreCase{"SplitRight", {0.52f, 0, 0.48f, 1}, {0, 0, 0}, {0, 0, 0}},
                    CentreCase{"SplitLeftTurned", {0, 0, 0.5f, 1}, {10, 5, -3}, {20, 135, 0}},
                    CentreCase{
                        "BottomQuarterRolled", {0, 0, 1, 0.25f}, {-4, 2, 9}, {-30, 270, 15}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CameraTest, RightIsRightAndUpIsUpOnTheScreen) {
    // The camera stands at height 1, so the points below lie one unit to its right and one unit
    // above its axis, not above the world's origin.
    object.transform().setPosition({0, 1, 0});
    const Vec3 right = camera.worldToScreenPoint({1, 1, 10});
    const Vec3 up = camera.worldToScreenPoint({0, 2, 10});
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(right.y, 360, kEps);
    EXPECT_GT(up.y, 360);
    EXPECT_NEAR(up.x, 640, kEps);
    // At half the vertical field of view above the axis a point sits on the top edge.
    camera.setFieldOfView(90);
    // Half of 90 degrees has a tangent of 1, so at depth 10 the view reaches 10 above the camera's
    // height of 1, and y = 11 lands on 720.
    expectNear(camera.worldToScreenPoint({0, 1 + 10, 10}), Vec3(640, 720, 10), kEps, "top edge");
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepth) {
    object.transform().setEulerAngles({0, 90, 0});  // looking along +X
    EXPECT_NEAR(camera.worldToScreenPoint({-5, 0, 0}).z, -5, kEps);
    EXPECT_NEAR(camera.worldToScreenPoint({5, 0, 0}).z, 5, kEps);
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    object.transform().setPosition({3, 4, 5});
    object.transform().setEulerAngles({15, 40, 0});
    camera.setViewport({0.52f, 0, 0.48f, 1});
    const Vec3 point{7, 2, 20};
    // The z of this result is the depth, which the way back needs: a pixel alone stands for a
    // whole line of points.
    const Vec3 screen = camera.worldToScreenPoint(point);
    expectNear(camera.screenToWorldPoint(screen), point, 1e-3f, "back to the world");
    // Dropping z leaves just the pixel, so the ray has to find the point's line without knowing
    // its depth.
    const Ray ray = camera.screenPointToRay(Vec2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
    // Because the direction has length 1, this dot product is the distance along the ray at which
    // it passes closest to the point.
    const float along = glm::dot(point - ray.origin, ray.direction);
    expectNear(ray.at(along), point, 1e-3f, "the ray passes through the point");
    // Measured along forward, not as a straight distance: a ray through a pixel off the centre
    // starts farther from the eye than the near clip, yet at that depth.
    EXPECT_NEAR(glm::dot(ray.origin - object.transform().position(), object.transform().forward()),
                camera.nearClip(), 1e-4)
        << "rays start on the near plane";
}

TEST_F(CameraTest, OrthographicCamerasMapTheirHalfHeightToTheTopEdge) {
    camera.setOrthographic(true);
    camera.setOrthographicSize(10);
    // The size is half the view's height and depth plays no part, so y = 10 reaches the top edge
    // at 50 units as it would at any other.
    expectNear(camera.worldToScreenPoint({0, 10, 50}), Vec3(640, 720, 50), kEps, "top");
    // Half the width is 10 * 1280 / 720, about 17.78, and viewport x = 1 is that far right of the
    // axis.
    expectNear(camera.viewportToWorldPoint({1, 0.5f, 3}), Vec3(10 * 1280.0f / 720, 0, 3), kEps,
               "right edge");
}

struct BoxCase {
    const char* name;
    Vec3 min;
    Vec3 max;
    bool visible;
};

class FrustumTest : public CameraTest, public testing::WithParamInterface<BoxCase> {};

// The far plane is fixed at 100 so that BeyondFar, which starts at 150, is outside by a clear
// margin. GivenUpsideDown is the InFront box with its corners swapped, and must give the same
// answer.
TEST_P(FrustumTest, SeesBoxesInFrontAndNotBehindOrOutside) {
    object.transform().setPosition({0, 0, 0});
    camera.setClipPlanes(0.3f, 100);
    const BoxCase& c = GetParam();
    EXPECT_EQ(camera.isVisible(c.min, c.max), c.visible) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Boxes, FrustumTest,
                         testing::Values(BoxCase{"InFront", {-1, -1, 9}, {1, 1, 11}, true},
                                         BoxCase{"Behind", {-1, -1, -11}, {1, 1, -9}, false},
                                         BoxCase{"AroundTheCamera", {-1, -1, -1}, {1, 1, 1}, true},
                                         BoxCase{"BeyondFar", {-1, -1, 150}, {1, 1, 160}, false},
                                         BoxCase{
                                             "FarOffToTheSide", {50, -1, 9}, {52, 1, 11}, false},
                                         BoxCase{"CornerInView", {5, 3, 9}, {50, 50, 11}, true},
                                         BoxCase{"GivenUpsideDown", {1, 1, 11}, {-1, -1, 9}, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world), nullptr) << "untagged";
    GameObject& second = world.createObject("Second");
    Camera& other = second.addComponent<Camera>();
    second.setTag("MainCamera");
    EXPECT_EQ(Camera::main(world), &other);
    // The fixture's camera was made first but is tagged second, and it still wins: tagging order
    // does not decide.
    object.setTag("MainCamera");
    EXPECT_EQ(Camera::main(world), &camera);
    // A disabled component and an inactive object both take a camera out of the running, and with
    // none left the answer is null.
    camera.setEnabled(false);
    EXPECT_EQ(Camera::main(world), &other);
    second.setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

TEST_F(CameraTest, AllCamerasComeLowestDepthFirst) {
    Camera& driver = world.createObject("Driver").addComponent<Camera>();
    Camera& hud = world.createObject("Hud").addComponent<Camera>();
    // Only the driver has a lower depth, so it moves to the front although it was made after the
    // fixture's camera; the two at 0 stay as they were made.
    camera.setDepth(0);
    driver.setDepth(-1);
    hud.setDepth(0);
    const auto& all = Camera::allCameras(world);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &driver);
    EXPECT_EQ(all[1], &camera) << "equal depths keep their order";
    EXPECT_EQ(all[2], &hud);
    world.destroy(driver.gameObject());
    // A frame runs before the count, so nothing is demanded of the list between the destroy call
    // and that frame.
    world.frame(1 / 60.0);
    EXPECT_EQ(Camera::allCameras(world).size(), 2u);
}

TEST_F(CameraTest, SettingsStayUsable) {
    // Both edges are clipped to the screen: x runs from 0.8 to 1.3 and keeps 0.2 of width, y runs
    // from -0.5 to 1.5 and keeps the full height from 0 to 1.
    camera.setViewport({0.8f, -0.5f, 0.5f, 2});
    const ScreenRect v = camera.viewport();
    EXPECT_FLOAT_EQ(v.x, 0.8f);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_NEAR(v.width, 0.2f, 1e-6) << "clipped at the right edge";
    EXPECT_FLOAT_EQ(v.height, 1);
    // Both planes are negative and in the wrong order; the checks ask only for a usable pair, not
    // for particular values.
    camera.setClipPlanes(-1, -5);
    EXPECT_GT(camera.nearClip(), 0);
    EXPECT_GT(camera.farClip(), camera.nearClip());
    // The limit lies below 180 degrees, where the tangent of the half angle has no finite value
    // and a perspective projection cannot be built.
    camera.setFieldOfView(500);
    EXPECT_EQ(camera.fieldOfView(), 179);
}

}  // namespace
}  // namespace engine::render
