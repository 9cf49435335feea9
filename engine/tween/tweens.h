#pragma once
// Tweens: an object's local position, rotation (Euler degrees) or scale, or any float, moved
// to a target over time along an easing curve. The Tweens system advances them once a frame
// in the after-movement phase, on scaled time or, for interface tweens, on unscaled time.
//
//   auto& tweens = world.ensureSystem<engine::tween::Tweens>();
//   TweenId id = tweens.moveLocal(obj, {0, 2, 0}, 0.5f).ease(Ease::OutElastic)
//                    .loop(Loop::PingPong, -1);
//
// What stays true:
//  - a tween starts from the value its object has when its delay is over, unless from() says;
//  - a finished tween leaves its value exactly on the target (or the start, after an even
//    number of ping-pong legs) and then calls its on-complete callback, once;
//  - a tween whose object is destroyed, or inactive in the hierarchy, is dropped without its
//    callback; so is a cancelled one;
//  - tweens may be started and cancelled from inside callbacks.
// Rotation tweens interpolate the three angles as plain numbers, so a target of (0, 360, 0)
// spins a full turn; the current angles read back in [0, 360).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/tween/easing.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::tween {

using TweenId = std::uint64_t;  // 0 is never a tween

enum class Loop {
    None,      // one leg
    Restart,   // each leg runs start -> target again
    PingPong,  // legs alternate start -> target, target -> start
};

// What a tween drives.
enum class Property { LocalPosition, LocalEulerAngles, LocalScale, Value };

class Tweens;

// Returned by the start calls to set a tween up; it converts to the tween's id.
class TweenBuilder {
  public:
    TweenBuilder& ease(Ease ease);
    // `legs` is how many legs run in all, -1 for ever: loop(Loop::PingPong, 2) goes there and
    // back once. Anything else below 1 is refused and logged.
    TweenBuilder& loop(Loop type, int legs = -1);
    // Seconds to wait before starting, on the tween's own clock.
    TweenBuilder& delay(float seconds);
    // Starts from this value instead of the object's current one.
    TweenBuilder& from(const Vec3& start);
    TweenBuilder& from(float start);
    TweenBuilder& onComplete(std::function<void()> fn);
    // Runs on unscaled time, so it keeps moving at time scale 0 (menus over a paused game).
    TweenBuilder& ignoreTimeScale(bool on = true);

    TweenId id() const { return mId; }
    operator TweenId() const { return mId; }

  private:
    friend class Tweens;
    TweenBuilder(Tweens& tweens, TweenId id) : mTweens(&tweens), mId(id) {}
    Tweens* mTweens;
    TweenId mId;
};

class Tweens : public System {
  public:
    explicit Tweens(World& world);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenBuilder moveLocal(GameObject& object, const Vec3& target, float duration);
    TweenBuilder rotateLocal(GameObject& object, const Vec3& targetEulerDegrees, float duration);
    TweenBuilder scaleLocal(GameObject& object, const Vec3& target, float duration);
    // Eases a float from `from` to `to`, handing each value to `apply`. `owner` bounds its
    // life like the object of a transform tween.
    TweenBuilder value(GameObject& owner, float from, float to, float duration,
                       std::function<void(float)> apply);

    // Stops a tween where it is, without its callback; false if it was not running.
    bool cancel(TweenId id);
    // Stops every tween of the object; returns how many.
    std::size_t cancelAll(const GameObject& object);
    bool isRunning(TweenId id) const;
    bool isTweening(const GameObject& object) const;
    std::size_t count() const;
    // What the tween drives; Value for an unknown id as well.
    Property property(TweenId id) const;

    void afterMovement(World& world, float dt) override;

    struct Tween;  // defined in tweens.cpp

  private:
    friend class TweenBuilder;
    TweenBuilder start(GameObject& object, Property property, const Vec3& target, float duration);
    Tween* find(TweenId id) const;
    void advance(Tween& t, double dt);

    World& mWorld;
    std::vector<std::unique_ptr<Tween>> mTweens;
    std::vector<std::unique_ptr<Tween>> mStarted;  // started while advancing; join after
    TweenId mLastId = 0;
    bool mAdvancing = false;
};

}  // namespace engine::tween
