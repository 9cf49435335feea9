/*
 * Takes the hero onto walls, along them and off again, and across the street on the zip, in a
 * scene with the real camera and joysticks. A jump towards a near face, or a zip landing, puts him
 * in crawl mode, which turns gravity off and swaps the walk stick for the crawl stick. Jumping
 * off, climbing over the roof edge or starting a zip ends that mode, each leaving its own traces
 * in the camera rig, the mode and the pose. Walls are boxes on the climbable layer, placed so that
 * their near face lies at a known z.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/ui.h"
#include "kits/behaviour/orbit_camera.h"
#include "scenes/hero/hero_controls.h"
#include "third_person_character_scene.h"

namespace heroscene {
namespace {

// A building face on the climbable layer across the hero's way: its near face at z = `face`,
// 10 m tall, roof at y = 10.
GameObject& building(HeroScene& scene, float face, const std::string& name = "Building") {
    // The box is 10 deep, so its centre goes 5 behind the face: a face at 3 gives a block from z =
    // 3 to 13. It is 30 wide, from x = -15 to 15, which leaves room to crawl sideways.
    return scene.box(name, Vec3(0, 5, face + 5), Vec3(30, 10, 10), layer::CrawlerGround);
}

// The hero with the real camera and controls: the camera rig and the joysticks are there.
class CrawlScene : public HeroScene {
  public:
    CrawlScene() {
        camera = &scenes::hero::buildPlayerCamera(world, *hero);
        GameObject& canvas = world.createObject("Canvas");
        canvas.addComponent<ui::Canvas>();
        scenes::hero::buildHeroControls(world, canvas);
        // Looked up by name after the builders have run; the tests read its local position to tell
        // which camera offset is in force.
        rig = world.find("CameraRig");
    }
    // The first step latches the press and the second acts on it, so on return he has either
    // snapped onto a wall or taken off.
    void jump() {
        kit().pressButton("Jump");
        step();
        kit().releaseButton("Jump");
        step();
    }
    bool crawling() const { return character->CameraMode == CharacterCameraMode::Crawller; }
    GameObject* camera = nullptr;
    GameObject* rig = nullptr;
};

struct RangeCase {
    const char* name;
    // The hero starts at z = 0 facing +Z, so the z of the face is also his distance from it.
    float face;  // distance of the wall face ahead of the hero
    bool reaches;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class WallJumpRange : public testing::TestWithParam<RangeCase> {};

TEST_P(WallJumpRange, SnapsOntoAFaceWithinReachElseJumpsAsUsual) {
    const RangeCase& c = GetParam();
    CrawlScene scene;
    building(scene, c.face);
    scene.settle();
    scene.jump();
    EXPECT_EQ(scene.crawling(), c.reaches);
    if (c.reaches) {
        const Vec3 at = scene.hero->transform().position();
        // Placed off the face by the box's half height and a half metre more.
        EXPECT_NEAR(at.z, c.face - (scene.character->distGround + 0.5f), 0.3f);
        // On the wall his up axis points out of it, along the face's normal (0, 0, -1); a dot
        // product of 1 means the two agree.
        EXPECT_NEAR(glm::dot(scene.hero->transform().up(), Vec3(0, 0, -1)), 1, 0.05f);
        EXPECT_FALSE(scene.body().useGravity());
        // The ordinary jump logs this text, so its absence shows that the snap took the place of
        // the jump and was not added to it.
        EXPECT_FALSE(scene.world.log().contains("check ground"));
        EXPECT_TRUE(scene.world.find("CrawlJoystick"));
        EXPECT_FALSE(scene.world.find("WalkJoystick"));
    } else {
        EXPECT_TRUE(scene.world.log().contains("check ground")) << "the ordinary jump ran";
        EXPECT_GT(scene.body().velocity().y, 5);
        EXPECT_TRUE(scene.body().useGravity());
    }
}

// The reach is ten units with the end included: 10 still snaps, 10.5 does not.
INSTANTIATE_TEST_SUITE_P(Cases, WallJumpRange,
                         testing::Values(RangeCase{"CloseBy", 3, true},
                                         RangeCase{"AtTheFullTenUnits", 10, true},
                                         RangeCase{"HalfAUnitTooFar", 10.5f, false}),
                         [](const testing::TestParamInfo<RangeCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST(WallCrawl, TheCrawlStickMovesHimUpTheFaceAndStaysOnIt) {
    CrawlScene scene;
    building(scene, 3);
    scene.settle();
    scene.jump();
    ASSERT_TRUE(scene.crawling());
    EXPECT_EQ(scene.rig->transform().localPosition(), Vec3(0, 1.5f, -1));
    // The snap leaves him a little off the face. This half second lets him be pressed onto it, so
    // the distance measured next is climbing alone.
    scene.run(0.5);
    const Vec3 before = scene.hero->transform().position();
    scene.kit().setAxis("VCrawlJoystick", 0.5f);
    scene.run(0.5);
    const Vec3 after = scene.hero->transform().position();
    // Half stick at speed 10 for half a second is 0.5 * 10 * 0.5 = 2.5 metres, well short of the
    // roof at 10.
    EXPECT_NEAR(after.y - before.y, 0.5f * 10 * 0.5f, 0.3f) << "half stick, moveSpeed 10";
    EXPECT_TRUE(scene.crawling());
    EXPECT_NEAR(after.z, 3, 0.2f) << "pressed onto the face";
    EXPECT_TRUE(scene.animator().getBool("Crawl"));
}

TEST(WallCrawl, JumpingOffKeepsTheCrawlCameraUntilTheLevelExit) {
    CrawlScene scene;
    building(scene, 3);
    scene.settle();
    scene.jump();
    ASSERT_TRUE(scene.crawling());
    scene.run(0.3);
    // The same button that put him on the wall lets go of it when he is already crawling.
    scene.jump();
    EXPECT_FALSE(scene.crawling());
    EXPECT_EQ(scene.character->CameraMode, CharacterCameraMode::Standard);
    EXPECT_TRUE(scene.world.log().contains("called"));
    // The offset is still the one set for crawling; climbing onto the roof is the exit that
    // changes it.
    EXPECT_EQ(scene.rig->transform().localPosition(), Vec3(0, 1.5f, -1));
    EXPECT_NEAR(glm::dot(scene.hero->transform().up(), Vec3(0, 1, 0)), 1, 1e-3f);
    EXPECT_TRUE(scene.world.find("WalkJoystick"));
    EXPECT_TRUE(scene.body().useGravity());
    scene.run(2);
    EXPECT_TRUE(scene.character->m_IsGrounded) << "back down in the street";
}

TEST(WallCrawl, CrawlingOverTheTopOntoTheRoofEndsCrawlMode) {
    CrawlScene scene;
    building(scene, 3);
    scene.settle();
    scene.jump();
    ASSERT_TRUE(scene.crawling());
    scene.kit().setAxis("VCrawlJoystick", 1);
    // At speed 10 the 10 metre face takes about a second, or 50 steps; the limit of 200 stops the
    // loop if crawl mode never ends.
    for (int i = 0; i < 200 && scene.crawling(); ++i)
        scene.step();
    EXPECT_FALSE(scene.crawling());
    EXPECT_EQ(scene.rig->transform().localPosition(), Vec3(0.75f, 3.8f, 0.3f));
    EXPECT_TRUE(scene.world.find("WalkJoystick"));
    EXPECT_TRUE(scene.body().useGravity());
    // The stick is let go first, so that he comes to rest instead of being driven on across the
    // roof.
    scene.kit().setAxis("VCrawlJoystick", 0);
    scene.run(1);
    EXPECT_TRUE(scene.character->m_IsGrounded);
    EXPECT_NEAR(scene.hero->transform().position().y, 10, 0.1f) << "standing on the roof";
    // The edge is at z = 3, so this places him on the roof itself and not on its rim.
    EXPECT_GT(scene.hero->transform().position().z, 3.5f);
}

TEST(WallCrawl, CrawlingSidewaysAlongAWallKeepsHoldOfIt) {
    CrawlScene scene;
    building(scene, 3);
    scene.settle();
    scene.jump();
    ASSERT_TRUE(scene.crawling());
    // Turn a quarter round on the face, then crawl along it, level with the ground.
    scene.kit().setAxis("HCrawlJoystick", 1);
    scene.run(0.5);
    scene.kit().setAxis("HCrawlJoystick", 0);
    scene.kit().setAxis("VCrawlJoystick", 0.5f);
    // About 2.5 metres along the face at half stick, far from its ends at x = -15 and 15, so
    // losing hold could not be blamed on running out of wall.
    scene.run(0.5);
    EXPECT_TRUE(scene.crawling());
}

TEST(WallCrawl, PlacedOnAFaceBesideHimHeCrawlsUpItNotAlongIt) {
    CrawlScene scene;
    building(scene, 3);
    scene.settle();
    // Facing along the street, the face on his left: his right lies along its normal.
    scene.hero->transform().setEulerAngles(Vec3(0, 90, 0));
    auto* crawler = scene.hero->getComponent<WallCrawler>();
    ASSERT_NE(crawler, nullptr);
    // JumpToWall is called without a jump press, so the mode is set here by hand.
    scene.character->CameraMode = CharacterCameraMode::Crawller;
    // The point (0, 2, 3) lies on the near face, 2 metres up, and the normal points back to the
    // street.
    crawler->JumpToWall(Vec3(0, 2, 3), Vec3(0, 0, -1));
    EXPECT_GT(scene.hero->transform().forward().y, 0.99f) << "forward is up the face";
    const Vec3 before = scene.hero->transform().position();
    scene.kit().setAxis("VCrawlJoystick", 1);
    scene.run(0.5);
    const Vec3 after = scene.hero->transform().position();
    // Full stick for half a second is about 5 metres, from 2 up to about 7, so he stays below the
    // roof and clears the 3 metres easily.
    EXPECT_GT(after.y - before.y, 3.0f);
    EXPECT_NEAR(after.x, before.x, 0.3f) << "not sideways";
}

// ---- the zip ----

TEST(Zip, FromCrawlingTurnsHimRoundAndLandsOnTheFarFaceAfterAboutOneSecond) {
    CrawlScene scene;
    building(scene, 3);
    // A second face behind him, across the street, for the zip.
    scene.box("Opposite", Vec3(0, 5, -25), Vec3(30, 10, 10), layer::CrawlerGround);
    scene.settle();
    scene.jump();
    ASSERT_TRUE(scene.crawling());
    scene.run(0.2);
    // The camera looks back across the street, level, at a height of about 4 m.
    scene.world.find("PlayerCamera")
        ->getComponent<kits::behaviour::OrbitCamera>()
        ->setEnabled(false);
    // The orbit camera is off by now, or it would move the camera away from this pose. From (0, 4,
    // 0) looking along -Z, the view meets the far face at (0, 4, -20).
    GameObject& cam = *scene.world.find("Main Camera");
    cam.transform().setPosition(Vec3(0, 4, 0));
    cam.transform().setRotation(lookRotation(Vec3(0, 0, -1)));

    // Taken before the zip starts, since leaving the wall turns him half round the vertical and
    // the check compares against this pose.
    const Quat before = scene.hero->transform().rotation();
    scene.kit().pressButton("Dock");
    scene.step();
    scene.kit().releaseButton("Dock");
    scene.step();
    EXPECT_TRUE(scene.character->jumping);
    EXPECT_EQ(scene.character->CameraMode, CharacterCameraMode::Standard);
    EXPECT_LT(
        angleBetween(scene.hero->transform().rotation(), angleAxis(180, Vec3(0, 1, 0)) * before),
        2.0f);
    EXPECT_TRUE(scene.animator().currentStateInfo(0).isName("DockFly"));
    EXPECT_TRUE(scene.hero->transform().find("Rope")->gameObject().activeSelf());
    EXPECT_FALSE(scene.body().useGravity());

    int frames = 0;
    while (!scene.crawling() && frames < 200) {
        scene.step();
        ++frames;
    }
    // The step that began the flight lies outside the loop, hence the one added: 50 frames counted
    // give 51 * 0.02 = 1.02 seconds.
    const double seconds = (frames + 1) * kStep;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 1.1);
    EXPECT_FALSE(scene.character->jumping);
    EXPECT_FALSE(scene.hero->transform().find("Rope")->gameObject().activeSelf());
    const Vec3 at = scene.hero->transform().position();
    // He stops in front of the face on the street side, distGround + 1 away from it, which is half
    // a metre more than a wall jump leaves.
    EXPECT_NEAR(at.z, -20 + scene.character->distGround + 1, 0.05f);
    // The landing height follows the camera's view at 4 metres, not the height he crawled at.
    EXPECT_NEAR(at.y, 4, 0.3f);
}

TEST(Zip, DockHeldDuringAZipIsIgnoredAndANewOneStartsFromTheFace) {
    CrawlScene scene;
    // Its near face is at z = 20, beyond the ten units of a wall jump, so he can get there only by
    // the zip.
    scene.box("Opposite", Vec3(0, 5, 25), Vec3(30, 10, 10), layer::CrawlerGround);
    scene.settle();
    // Switched off so that the pose given to the camera below stays put and its view keeps meeting
    // the face.
    scene.world.find("PlayerCamera")
        ->getComponent<kits::behaviour::OrbitCamera>()
        ->setEnabled(false);
    GameObject& cam = *scene.world.find("Main Camera");
    cam.transform().setPosition(Vec3(0, 3, -2));
    cam.transform().setRotation(lookRotation(Vec3(0, 0, 1)));
    scene.kit().pressButton("Dock");
    // Dock is not released anywhere in this test; the hold has to last through the flight and past
    // the landing.
    scene.step(2);
    ASSERT_TRUE(scene.character->jumping);
    EXPECT_EQ(scene.character->CameraMode, CharacterCameraMode::Adventure) << "only crawl turns";
    scene.run(0.5);
    EXPECT_TRUE(scene.character->jumping) << "the held button does not restart it";
    EXPECT_TRUE(scene.world.find("WalkJoystick")) << "still the walk stick in flight";
    int frames = 0;
    // 100 frames are 2 seconds, about twice the length of a zip, so a flight that never lands ends
    // in the failed check below.
    while (!scene.crawling() && frames < 100) {
        scene.step();
        ++frames;
    }
    ASSERT_TRUE(scene.crawling());
    EXPECT_TRUE(scene.world.find("CrawlJoystick"));
    // Landed with the button still held: the camera's view still meets the face, so the
    // next step zips again, from crawling this time.
    scene.step();
    EXPECT_TRUE(scene.character->jumping);
    // This zip began from crawling, so the mode went to Standard, where the first one, begun on
    // foot, left it at Adventure.
    EXPECT_EQ(scene.character->CameraMode, CharacterCameraMode::Standard);
}

}  // namespace
}  // namespace heroscene
