#pragma once
// The smallest scene an animation test needs: a world, one character object and a helper
// that turns a JSON controller into a shared controller, failing the test on bad data.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/world.h"

namespace anim_test {

constexpr double kFrame = 1.0 / 60.0;

inline std::shared_ptr<const engine::anim::AnimatorController> controller(std::string_view json) {
    auto result = engine::anim::parseController(json, "test");
    EXPECT_TRUE(result) << result.error;
    return result.controller;
}

class AnimFixture : public ::testing::Test {
  protected:
    engine::anim::Animator& animate(std::string_view json) {
        auto& a = hero.addComponent<engine::anim::Animator>(controller(json));
        return a;
    }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i)
            world.frame(dt);
    }

    engine::World world;
    engine::GameObject& hero = world.createObject("Hero");
};

}  // namespace anim_test
