// The free-roam city tour takes the main camera behind the pause panel and a mission's opening
// statement, gives the orbit camera back when the panel closes, and leaves a camera a cut
// scene holds alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "game/player/target_switching.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/camera/smooth_follow.h"
#include "scenes/freeroam/city_tour.h"

using namespace engine;

namespace {

// A quarter of a second is exact in binary, so the times used here divide into whole frames:
// run(0.5) is two.
constexpr double kTourFrame = 0.25;

// The world owns the objects and the pointers refer into it. It is declared first, so it exists
// before the constructor fills them.
struct TourScene {
    World world;
    GameObject* pause = nullptr;
    GameObject* statement = nullptr;
    GameObject* opening = nullptr;
    GameObject* camera = nullptr;
    GameObject* wreck = nullptr;
    kits::behaviour::OrbitCamera* orbit = nullptr;
    kits::camera::SmoothFollow* follow = nullptr;
    game::player::targetSwitching* switcher = nullptr;
    scenes::CityTour* tour = nullptr;

    // Leaves the camera with the hero: the orbit camera on, follow and switcher off, both panels
    // hidden.
    TourScene() {
        pause = &panel("pausePanel");
        statement = &panel("statementPanel");
        opening = &world.createObject("missionbottom", &statement->transform());
        GameObject& rig = world.createObject("PlayerCamera");
        orbit = &rig.addComponent<kits::behaviour::OrbitCamera>();
        camera = &world.createObject("Main Camera", &rig.transform());
        // onHero compares against this same offset, so change the two together.
        camera->transform().setLocalPosition({0.5f, 2, -4});
        follow = &camera->addComponent<kits::camera::SmoothFollow>();
        follow->setEnabled(false);
        switcher = &camera->addComponent<game::player::targetSwitching>();
        switcher->setEnabled(false);
        // The stops stand well away from the rig. The first, at (40, 0, 30), is 50 units from the
        // origin, while the camera's seat is about 4.5 from it.
        for (int i = 0; i < 5; ++i) {
            GameObject& p = world.createObject("start" + std::to_string(i));
            p.transform().setPosition({40.0f + 10.0f * static_cast<float>(i), 0, 30});
            switcher->targets.emplace_back(p);
        }
        // Stands for a cut scene's subject. It is not among the tour's stops, so a follow target
        // equal to it can't have come from the tour.
        wreck = &world.createObject("wreck");
        wreck->transform().setPosition({-30, 0, -30});
        tour = &world.createObject("CityTour").addComponent<scenes::CityTour>();
        tour->pausePanel = *pause;
        tour->statementPanel = *statement;
        tour->openingText = *opening;
        tour->tour = *switcher;
        tour->follow = *follow;
        tour->orbit = *orbit;
    }
    GameObject& panel(const std::string& name) {
        GameObject& o = world.createObject(name);
        o.setActive(false);
        return o;
    }
    // Truncates to whole frames, so pass multiples of 0.25; run(0.6) would run only two.
    void run(double seconds) {
        for (int i = static_cast<int>(seconds / kTourFrame); i > 0; --i)
            world.frame(kTourFrame);
    }
    // Checks the camera's place as well as the three switches, because a tour that restored the
    // components but not the offset would leave the view out of its seat.
    bool onHero() const {
        return orbit->enabled() && !follow->enabled() && !switcher->enabled() &&
               glm::length(camera->transform().localPosition() - Vec3(0.5f, 2, -4)) < 1e-4f;
    }
};

}  // namespace

// With the time scale at 0 the tour must still start and travel, so it can't depend on game time.
// The limit of 30 lies between the hero's seat at about 4.5 and the first stop at 50.
TEST(CityTour, BehindThePausePanelItToursInRealTimeAndResumingGivesTheHeroBack) {
    TourScene s;
    s.run(1);
    ASSERT_TRUE(s.onHero());
    s.pause->setActive(true);
    s.world.setTimeScale(0);
    s.run(0.5);
    EXPECT_TRUE(s.tour->touring());
    EXPECT_FALSE(s.orbit->enabled());
    s.run(3.5);
    EXPECT_EQ(s.follow->target.get(), s.switcher->targets[0].get());
    EXPECT_GT(glm::length(s.camera->transform().position()), 30) << "the camera is at the start";
    s.pause->setActive(false);
    s.world.setTimeScale(1);
    s.run(0.5);
    EXPECT_FALSE(s.tour->touring());
    EXPECT_TRUE(s.onHero());
}

// The panel is the same for each statement; the tour depends on whether the opening text inside it
// is active. Switching that text on while the panel is already open starts the tour as well.
TEST(CityTour, OnlyAMissionsOpeningStatementShowsTheTour) {
    TourScene s;
    s.opening->setActive(false);  // a later step's statement
    s.statement->setActive(true);
    s.run(1);
    EXPECT_FALSE(s.tour->touring());
    EXPECT_TRUE(s.onHero());
    s.opening->setActive(true);
    s.run(0.5);
    EXPECT_TRUE(s.tour->touring());
    s.statement->setActive(false);
    s.run(0.5);
    EXPECT_TRUE(s.onHero());
}

TEST(CityTour, ACameraACutSceneHoldsIsLeftToIt) {
    {
        // Held before the panel opens: no tour at all.
        TourScene s;
        // These three lines are how a cut scene holds the camera: follow on with its own target,
        // orbit off. The tour must recognise that state and stay out for the whole time the panel
        // is open.
        s.follow->setTarget(s.wreck);
        s.follow->setEnabled(true);
        s.orbit->setEnabled(false);
        s.pause->setActive(true);
        s.run(5);
        EXPECT_FALSE(s.tour->touring());
        EXPECT_EQ(s.follow->target.get(), s.wreck);
        s.pause->setActive(false);
        s.run(0.5);
        EXPECT_TRUE(s.follow->enabled());
        EXPECT_FALSE(s.orbit->enabled());
    }
    {
        // Taken while touring: closing the panel hands nothing back over the shot.
        TourScene s;
        // The opening text starts active, so showing the panel is enough to begin the tour.
        s.statement->setActive(true);
        s.run(1);
        ASSERT_TRUE(s.tour->touring());
        s.statement->setActive(false);
        // The target changes in the gap between closing the panel and the next frame, so the tour
        // finds a subject that isn't its own when it ends. It must stop its switcher yet leave
        // follow and orbit as they are.
        s.follow->setTarget(s.wreck);
        s.run(0.5);
        EXPECT_FALSE(s.switcher->enabled());
        EXPECT_TRUE(s.follow->enabled());
        EXPECT_EQ(s.follow->target.get(), s.wreck);
        EXPECT_FALSE(s.orbit->enabled());
    }
}
