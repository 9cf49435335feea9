// The city tour: five places on a fixed real-time timetable that repeats, running on while the
// game's time stands still, and starting afresh when its camera is enabled again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "game/player/target_switching.h"
#include "kits/camera/smooth_follow.h"

using namespace engine;
using game::player::targetSwitching;

namespace {

constexpr double kFrame = 0.25;  // quarter seconds land exactly on every step of the timetable

struct Tour {
    World world;
    kits::camera::SmoothFollow* follow = nullptr;
    targetSwitching* tour = nullptr;
    std::vector<GameObject*> places;
    double elapsed = 0;

    explicit Tour(int placeCount = 5) {
        for (int i = 0; i < placeCount; ++i) {
            GameObject& p = world.createObject("place" + std::to_string(i));
            p.transform().setPosition({20.0f * static_cast<float>(i), 0, 0});
            places.push_back(&p);
        }
        GameObject& cam = world.createObject("Main Camera");
        follow = &cam.addComponent<kits::camera::SmoothFollow>();
        tour = &cam.addComponent<targetSwitching>();
        for (GameObject* p : places)
            tour->targets.emplace_back(*p);
    }
    // Runs frames until `seconds` of real time have passed since the tour object was built.
    void runTo(double seconds) {
        while (elapsed + 1e-9 < seconds) {
            world.frame(kFrame);
            elapsed += kFrame;
        }
    }
    // The index of the place followed, -1 for none.
    int shown() const {
        for (std::size_t i = 0; i < places.size(); ++i)
            if (follow->target.get() == places[i]) return static_cast<int>(i);
        return -1;
    }
};

struct Sample {
    double at;           // real seconds since the first frame
    int place;           // expected place followed
    bool repeat = true;  // a tour running
};

// The first frame (ending at 0.25 s) starts the tour. Lead-in 3 s, then places shown 6, 9, 12,
// 15 and 18 s: switches at 3.25, 9.25, 18.25, 30.25, 45.25 and the tour ends at 63.25. The next
// starts one frame later, at 63.5, so the last place stays until 66.5, and a third tour starts
// at 126.75.
constexpr Sample kTimetable[] = {
    {0.25, -1}, {3, -1},   {3.25, 0},  {9, 0},    {9.25, 1},  {18, 1},
    {18.25, 2}, {30, 2},   {30.25, 3}, {45, 3},   {45.25, 4}, {63.25, 4, false},
    {66.25, 4}, {66.5, 0}, {72.25, 0}, {72.5, 1}, {129.5, 4}, {129.75, 0},
};

void checkTimetable(Tour& t) {
    for (const Sample& s : kTimetable) {
        t.runTo(s.at);
        EXPECT_EQ(t.shown(), s.place) << "at " << s.at << " s";
        EXPECT_EQ(t.tour->repeat, s.repeat) << "at " << s.at << " s";
    }
}

}  // namespace

TEST(TargetSwitching, ToursTheFivePlacesOnItsTimetableAndRepeats) {
    Tour t;
    EXPECT_FALSE(t.tour->repeat);
    checkTimetable(t);
}

TEST(TargetSwitching, TheTimetableRunsOnWhileTheGameTimeStandsStill) {
    Tour t;
    t.world.setTimeScale(0);
    checkTimetable(t);
}

TEST(TargetSwitching, EnabledAgainItStartsAFreshTourFromItsLeadIn) {
    Tour t;
    t.runTo(20);
    ASSERT_EQ(t.shown(), 2);
    t.tour->setEnabled(false);
    EXPECT_FALSE(t.tour->repeat);
    t.runTo(40);
    EXPECT_EQ(t.shown(), 2) << "a disabled tour moves the camera on";
    t.tour->setEnabled(true);
    t.runTo(42.75);  // enabled frame at 40.25 starts the tour; lead-in until 43.25
    EXPECT_EQ(t.shown(), 2);
    t.runTo(43.5);
    EXPECT_EQ(t.shown(), 0);
}

TEST(TargetSwitching, MissingPlacesAreSkippedWithALogLine) {
    Tour t(3);
    t.places[1]->world().destroy(*t.places[1]);
    t.runTo(10);
    EXPECT_EQ(t.shown(), 0) << "a destroyed place keeps the camera where it was";
    t.runTo(40);
    EXPECT_EQ(t.shown(), 2);
    t.runTo(62.75);
    EXPECT_EQ(t.shown(), 2) << "places past the list keep the last one";
    t.runTo(66.5);
    EXPECT_EQ(t.shown(), 0);
    bool logged = false;
    for (const auto& line : t.world.log().lines())
        logged = logged || line.find("3 of 5 places") != std::string::npos;
    EXPECT_TRUE(logged);
}
