// The follow camera closes on its place behind the target over time, or, with reduced motion,
// keeps that place rigidly so the view never swings after the hero.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "kits/camera/motion_comfort.h"
#include "kits/camera/smooth_follow.h"

using namespace engine;
using kits::camera::SmoothFollow;

namespace {

float lagAfterAStep(bool reduceMotion) {
    World world;
    world.ensureSystem<kits::camera::MotionComfort>().reduceMotion = reduceMotion;
    GameObject& hero = world.createObject("hero");
    auto& follow = world.createObject("camera").addComponent<SmoothFollow>();
    follow.setTarget(&hero);
    world.frame(1.0 / 60);
    hero.transform().setPosition({0, 0, 5});
    world.frame(1.0 / 60);
    return glm::distance(follow.transform().position(), follow.desiredPosition());
}

TEST(SmoothFollow, ReducedMotionHoldsItsPlaceInsteadOfSwingingAfterTheTarget) {
    EXPECT_GT(lagAfterAStep(false), 1.0f) << "a normal camera eases after the step";
    EXPECT_LT(lagAfterAStep(true), 1e-4f);
}

}  // namespace
