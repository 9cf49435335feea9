#pragma once
// What the scenario steps `go` and `face` do: play the hero's movement stick and the camera's
// look input the way a player would, and never move the hero or the camera themselves.
//
// HeroWalk follows a navigation-mesh path to its goal, re-planned every half second, when
// the hero strays from it, and when he is stuck (then it also leans the stick sideways for a
// moment to slip round what holds him). The stick is worked out against the camera's view, so
// the hero, who walks relative to his camera, goes where the path goes. It writes the input
// of the control mode in force: the engine's "Horizontal" and "Vertical" axes with the
// keyboard, the joystick kit's walking stick with the touch controls.
//
// ViewTurn turns the view with the mouse axes until the camera looks at its goal.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class World;
class GameObject;
namespace input {
class ScriptInput;
}
}  // namespace engine

namespace app {

// How near the hero must stand to a goal that has no trigger volume he can step into.
inline constexpr float kArriveDistance = 1.5f;

// The hero stands within kArriveDistance of the goal (on the ground plan, within his height
// above or below it), or touches one of its trigger volumes.
bool heroArrived(engine::World& world, const engine::GameObject& hero,
                 const engine::GameObject& goal);

enum class Steering { Going, Done, Failed };

class HeroWalk {
  public:
    HeroWalk(engine::World& world, engine::input::ScriptInput& script, engine::GameObject& hero,
             engine::GameObject& goal, std::string goalName);
    HeroWalk(const HeroWalk&) = delete;
    HeroWalk& operator=(const HeroWalk&) = delete;
    ~HeroWalk();

    // Looks where the hero stands and sets the stick for the next frame of `dt` seconds.
    Steering update(float dt);
    // Why it failed, or where the hero is, for a message.
    const std::string& problem() const { return mProblem; }
    std::string whereabouts() const;
    // Centres the stick.
    void release();

  private:
    bool plan();
    void writeStick(engine::Vec3 direction);

    engine::World& mWorld;
    engine::input::ScriptInput& mScript;
    engine::Ref<engine::GameObject> mHero;
    engine::Ref<engine::GameObject> mGoal;
    std::string mGoalName;
    std::string mProblem;

    std::vector<engine::Vec3> mPath;
    std::size_t mCorner = 0;  // the corner of mPath walked to
    bool mPartial = false;    // the path ends short of the goal, inside its trigger volume
    float mSincePlan = 0;
    float mSinceGoodPlan = 0;
    int mMode = 0;  // the control mode the stick was last written in

    // Stuck: too little headway over a window of time.
    engine::Vec3 mWindowStart{0};
    float mWindowTime = 0;
    float mNudgeTime = 0;
    float mNudgeSide = 1;
};

class ViewTurn {
  public:
    ViewTurn(engine::World& world, engine::input::ScriptInput& script, engine::GameObject& goal,
             std::string goalName);
    ViewTurn(const ViewTurn&) = delete;
    ViewTurn& operator=(const ViewTurn&) = delete;
    ~ViewTurn();

    Steering update();
    const std::string& problem() const { return mProblem; }
    // How far off the goal the view looks, in degrees; negative when there is no view.
    float offBy() const { return mOffBy; }
    void release();

  private:
    engine::World& mWorld;
    engine::input::ScriptInput& mScript;
    engine::Ref<engine::GameObject> mGoal;
    std::string mGoalName;
    std::string mProblem;
    float mOffBy = -1;
};

}  // namespace app
