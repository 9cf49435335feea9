/*
 * Runs tweens from their start calls to their last value. start() files a Tween under a new id, a
 * TweenBuilder adjusts it by looking that id up, and afterMovement() advances the live ones,
 * writing values through write(). Cancelling or finishing only sets a dead flag; dead tweens are
 * erased once the walk over the list is done. Tweens started during that walk wait in mStarted and
 * join afterwards, so callbacks can start and cancel tweens.
 */
#include "engine/tween/tweens.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine::tween {

namespace {
// tweeny counts a leg in whole units of 16 bits; a fine grid keeps quantisation invisible.
constexpr std::uint16_t kLegUnits = 60000;

using Curve = tweeny::tween<float, float, float>;

// The curve is indexed by leg fraction, not by seconds; advance() does the timing. The lambda
// eases each component between its own ends, so one fraction moves all three together.
Curve makeCurve(const Vec3& a, const Vec3& b, Ease ease) {
    return tweeny::from(a.x, a.y, a.z)
        .to(b.x, b.y, b.z)
        .during(kLegUnits)
        .via([ease](float p, float from, float to) {
            return from + (to - from) * evaluate(ease, p);
        });
}

// The finite test also refuses NaN. Zero is allowed and makes the tween finish on its first
// advance past the delay.
float sanitizedDuration(World& world, float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    world.log().warn("Tween {}: duration {} refused, it runs at once", what, seconds);
    return 0;
}
}  // namespace

struct Tweens::Tween {
    TweenId id = 0;
    Ref<GameObject> object;
    const GameObject* objectKey = nullptr;  // compared only, never followed
    Property property = Property::LocalPosition;
    Vec3 start{0};
    Vec3 target{0};
    bool hasStart = false;
    std::function<void(float)> apply;
    float duration = 0;
    double delayLeft = 0;
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    int legs = 1;  // -1: for ever
    // Finished legs, which is also the zero-based index of the current one.
    long long legsDone = 0;
    double elapsed = 0;  // within the current leg
    bool unscaled = false;
    std::function<void()> onComplete;
    // Set once the start value is settled and the curve built; later changes to ease or start no
    // longer reach the curve.
    bool begun = false;
    bool dead = false;
    Curve curve;

    bool backward(long long leg) const { return loop == Loop::PingPong && (leg % 2) == 1; }
};

namespace {
Vec3 read(const GameObject& o, Property p) {
    const Transform& t = o.transform();
    switch (p) {
        case Property::LocalPosition:
            return t.localPosition();
        case Property::LocalEulerAngles:
            return t.localEulerAngles();
        case Property::LocalScale:
            return t.localScale();
        case Property::Value:
            // A Value tween has no property to read; value() supplies its start instead.
            break;
    }
    return Vec3(0);
}

void write(GameObject& o, Tweens::Tween& tw, const Vec3& v) {
    Transform& t = o.transform();
    switch (tw.property) {
        case Property::LocalPosition:
            t.setLocalPosition(v);
            break;
        case Property::LocalEulerAngles:
            t.setLocalEulerAngles(v);
            break;
        case Property::LocalScale:
            t.setLocalScale(v);
            break;
        case Property::Value:
            if (tw.apply) tw.apply(v.x);
            break;
    }
}
}  // namespace

// ---- builder ----

TweenBuilder& TweenBuilder::ease(Ease ease) {
    if (auto* t = mTweens->find(mId)) t->ease = ease;
    return *this;
}

TweenBuilder& TweenBuilder::loop(Loop type, int legs) {
    auto* t = mTweens->find(mId);
    if (!t) return *this;
    if (legs == 0 || legs < -1) {
        mTweens->mWorld.log().warn("Tween {}: loop count {} refused; use -1 or a count from 1", mId,
                                   legs);
        return *this;
    }
    // advance() finishes a zero-length tween by counting its remaining legs, and an endless one
    // has no such count.
    if (legs == -1 && t->duration <= 0) {
        mTweens->mWorld.log().warn("Tween {}: a tween of no duration cannot loop for ever", mId);
        return *this;
    }
    t->loop = type;
    // None means one leg whatever count is given, so the default of -1 does not make it endless.
    t->legs = type == Loop::None ? 1 : legs;
    return *this;
}

TweenBuilder& TweenBuilder::delay(float seconds) {
    auto* t = mTweens->find(mId);
    if (!t) return *this;
    if (!std::isfinite(seconds) || seconds < 0) {
        mTweens->mWorld.log().warn("Tween {}: delay {} refused", mId, seconds);
        return *this;
    }
    t->delayLeft = seconds;
    return *this;
}

TweenBuilder& TweenBuilder::from(const Vec3& start) {
    if (auto* t = mTweens->find(mId)) {
        t->start = start;
        t->hasStart = true;
    }
    return *this;
}

TweenBuilder& TweenBuilder::from(float start) {
    return from(Vec3(start, 0, 0));
}

TweenBuilder& TweenBuilder::onComplete(std::function<void()> fn) {
    if (auto* t = mTweens->find(mId)) t->onComplete = std::move(fn);
    return *this;
}

TweenBuilder& TweenBuilder::ignoreTimeScale(bool on) {
    if (auto* t = mTweens->find(mId)) t->unscaled = on;
    return *this;
}

// ---- system ----

Tweens::Tweens(World& world) : mWorld(world) {}
// Needs the full Tween type, which is defined in this file and not in the header.
Tweens::~Tweens() = default;

TweenBuilder Tweens::start(GameObject& object, Property property, const Vec3& target,
                           float duration) {
    auto t = std::make_unique<Tween>();
    // Counting up before use makes 1 the first id and keeps 0 free.
    t->id = ++mLastId;
    t->object = Ref<GameObject>(&object);
    t->objectKey = &object;
    t->property = property;
    t->target = target;
    t->duration = sanitizedDuration(mWorld, duration, object.name().c_str());
    (mAdvancing ? mStarted : mTweens).push_back(std::move(t));
    return TweenBuilder(*this, mLastId);
}

TweenBuilder Tweens::moveLocal(GameObject& object, const Vec3& target, float duration) {
    return start(object, Property::LocalPosition, target, duration);
}

TweenBuilder Tweens::rotateLocal(GameObject& object, const Vec3& targetEulerDegrees,
                                 float duration) {
    return start(object, Property::LocalEulerAngles, targetEulerDegrees, duration);
}

TweenBuilder Tweens::scaleLocal(GameObject& object, const Vec3& target, float duration) {
    return start(object, Property::LocalScale, target, duration);
}

TweenBuilder Tweens::value(GameObject& owner, float from, float to, float duration,
                           std::function<void(float)> apply) {
    TweenBuilder b = start(owner, Property::Value, Vec3(to, 0, 0), duration);
    // The new tween may sit in either list; find() searches both and cannot miss it here, as it is
    // not dead yet.
    Tween* t = find(b.id());
    t->apply = std::move(apply);
    t->start = Vec3(from, 0, 0);
    t->hasStart = true;
    return b;
}

Tweens::Tween* Tweens::find(TweenId id) const {
    for (const auto* list : {&mTweens, &mStarted})
        for (const auto& t : *list)
            if (t->id == id && !t->dead) return t.get();
    return nullptr;
}

bool Tweens::cancel(TweenId id) {
    Tween* t = find(id);
    if (!t) return false;
    // Only marked, since advance() may be using this tween further up the call stack.
    t->dead = true;
    return true;
}

std::size_t Tweens::cancelAll(const GameObject& object) {
    std::size_t n = 0;
    for (auto* list : {&mTweens, &mStarted})
        for (auto& t : *list)
            if (!t->dead && t->objectKey == &object) {
                t->dead = true;
                ++n;
            }
    return n;
}

bool Tweens::isRunning(TweenId id) const {
    const Tween* t = find(id);
    return t && t->object;
}

// The key alone could match a new object at a reused address, so the Ref must still be live too.
bool Tweens::isTweening(const GameObject& object) const {
    for (const auto* list : {&mTweens, &mStarted})
        for (const auto& t : *list)
            if (!t->dead && t->objectKey == &object && t->object) return true;
    return false;
}

std::size_t Tweens::count() const {
    std::size_t n = 0;
    for (const auto* list : {&mTweens, &mStarted})
        for (const auto& t : *list)
            if (!t->dead && t->object) ++n;
    return n;
}

Property Tweens::property(TweenId id) const {
    const Tween* t = find(id);
    return t ? t->property : Property::Value;
}

void Tweens::afterMovement(World& world, float dt) {
    mAdvancing = true;
    const double scaled = dt;
    const double unscaled = world.time().unscaledDeltaTime;
    // Nothing is added to or removed from mTweens during this walk, so indices and the reference
    // stay valid through callbacks.
    for (std::size_t i = 0; i < mTweens.size(); ++i) {
        Tween& t = *mTweens[i];
        if (!t.dead) advance(t, t.unscaled ? unscaled : scaled);
    }
    mAdvancing = false;
    std::erase_if(mTweens, [](const auto& t) { return t->dead; });
    // These get their first advance on the next call. Those cancelled before joining are dropped.
    for (auto& t : mStarted)
        if (!t->dead) mTweens.push_back(std::move(t));
    mStarted.clear();
}

void Tweens::advance(Tween& t, double dt) {
    GameObject* o = t.object.get();
    if (!o || o->destroyed() || !o->activeInHierarchy()) {
        t.dead = true;
        return;
    }
    if (t.delayLeft > 0) {
        // The wait's leftover time goes into the first leg: with 0.1 s left and a dt of 0.25, the
        // leg begins 0.15 s in.
        if (dt < t.delayLeft) {
            t.delayLeft -= dt;
            return;
        }
        dt -= t.delayLeft;
        t.delayLeft = 0;
    }
    if (!t.begun) {
        if (!t.hasStart) t.start = read(*o, t.property);
        t.curve = makeCurve(t.start, t.target, t.ease);
        t.begun = true;
    }
    t.elapsed += dt;
    const double d = t.duration;
    // A long frame may cover several legs: at duration 0.5 and elapsed 1.2, passed is 2 and 0.2
    // remains, 0.4 of the way through the third leg.
    if (t.elapsed >= d) {
        // A tween of no duration runs all its legs at once.
        const long long passed =
            d > 0 ? static_cast<long long>(std::floor(t.elapsed / d)) : t.legs - t.legsDone;
        if (t.legs != -1 && t.legsDone + passed >= t.legs) {
            t.legsDone = t.legs;
            // Dead before any callback runs, so isRunning() is already false there and cancel()
            // finds nothing to stop.
            t.dead = true;
            // The last leg's index is legsDone - 1: two ping-pong legs end on index 1, a backward
            // one, so the start value is written.
            write(*o, t, t.backward(t.legsDone - 1) ? t.start : t.target);
            if (t.onComplete) {
                auto done = std::move(t.onComplete);
                done();
            }
            return;
        }
        t.legsDone += passed;
        t.elapsed -= static_cast<double>(passed) * d;
    }
    // Here d is above 0, because a zero duration ended above.
    const float p = static_cast<float>(t.elapsed / d);
    // A backward leg seeks the same curve from its end, so its easing plays mirrored in time: p
    // 0.25 reads the curve at 0.75.
    const auto& [x, y, z] = t.curve.seek(t.backward(t.legsDone) ? 1.0f - p : p, true);
    write(*o, t, Vec3(x, y, z));
}

}  // namespace engine::tween
