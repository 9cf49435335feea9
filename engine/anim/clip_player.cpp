/*
 * Plays keyed transform clips by writing sampled values straight into the object's local
 * transform. While enabled, the component is registered with the AnimationSystem, whose advance()
 * calls move the time and then sample it through apply(); play() and setTime() also apply at once,
 * without waiting for a frame. The default and current clips are kept as indices, which stay valid
 * because clips are added or replaced but never removed.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {

// Needs at least one key, in time order. Outside the keyed range the nearest end value holds;
// between keys it is linear: with 0 at 1 s and 10 at 3 s, t = 2 gives 5. Two keys at the same time
// make a jump, where the first counts up to and including that time and the second after it.
Vec3 sample(const std::vector<TransformKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        const float span = b.time - a.time;
        return span > 0 ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
    }
    return keys.back().value;
}

// The sort is stable because keys sharing a time must keep their given order, which decides the
// direction of a jump.
void sortKeys(std::vector<TransformKey>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
}

}  // namespace

int ClipPlayer::find(std::string_view name) const {
    for (std::size_t i = 0; i < mClips.size(); ++i)
        if (mClips[i].name == name) return static_cast<int>(i);
    return -1;
}

void ClipPlayer::addClip(TransformClip clip) {
    // Written as a negation so that NaN is replaced too; later code divides by the length.
    if (!(clip.length > 0)) clip.length = 1;
    sortKeys(clip.position);
    sortKeys(clip.rotation);
    sortKeys(clip.scale);
    if (int i = find(clip.name); i >= 0) {
        mClips[static_cast<std::size_t>(i)] = std::move(clip);
        return;
    }
    mClips.push_back(std::move(clip));
    if (mDefault < 0) mDefault = 0;
}

void ClipPlayer::setDefaultClip(std::string_view name) {
    if (int i = find(name); i >= 0) mDefault = i;
}

void ClipPlayer::setLoop(std::string_view name, bool loop) {
    if (int i = find(name); i >= 0) mClips[static_cast<std::size_t>(i)].loop = loop;
}

bool ClipPlayer::play() {
    if (mDefault < 0) return false;
    return play(mClips[static_cast<std::size_t>(mDefault)].name);
}

bool ClipPlayer::play(std::string_view name) {
    const int i = find(name);
    if (i < 0) {
        world().log().warn("ClipPlayer on '{}': no clip '{}'", gameObject().name(), name);
        return false;
    }
    mCurrent = i;
    // Backward playback begins at the end, since starting at 0 would finish a non-looping clip on
    // its first step.
    mTime = mSpeed < 0 ? mClips[static_cast<std::size_t>(i)].length : 0;
    mPlaying = true;
    apply();
    return true;
}

void ClipPlayer::stop() {
    mPlaying = false;
}

void ClipPlayer::stop(std::string_view name) {
    if (isPlaying(name)) mPlaying = false;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    return mPlaying && mCurrent >= 0 && mClips[static_cast<std::size_t>(mCurrent)].name == name;
}

std::string_view ClipPlayer::currentClip() const {
    return mCurrent >= 0 ? std::string_view(mClips[static_cast<std::size_t>(mCurrent)].name)
                         : std::string_view{};
}

float ClipPlayer::normalizedTime() const {
    if (mCurrent < 0) return 0;
    return mTime / mClips[static_cast<std::size_t>(mCurrent)].length;
}

// Seeks without starting or stopping playback, and does nothing before a clip has first been
// played.
void ClipPlayer::setTime(float seconds) {
    if (mCurrent < 0) return;
    mTime = std::clamp(seconds, 0.0f, mClips[static_cast<std::size_t>(mCurrent)].length);
    apply();
}

void ClipPlayer::advance(float dt) {
    if (!mPlaying || mCurrent < 0) return;
    const TransformClip& c = mClips[static_cast<std::size_t>(mCurrent)];
    const float step = dt * mSpeed;
    mTime += step;
    // The floor wraps in both directions: with length 2, a time of 2.5 becomes 0.5 and -0.5
    // becomes 1.5. Without looping, only the end being moved towards stops the clip, so speed 0
    // holds it without ending it.
    if (c.loop) {
        mTime -= c.length * std::floor(mTime / c.length);
    } else if ((step > 0 && mTime >= c.length) || (step < 0 && mTime <= 0)) {
        // A clip that does not loop holds its last frame and stops.
        mTime = std::clamp(mTime, 0.0f, c.length);
        mPlaying = false;
    }
    apply();
}

// Callers make sure that mCurrent is a valid index first.
void ClipPlayer::apply() {
    const TransformClip& c = mClips[static_cast<std::size_t>(mCurrent)];
    Transform& t = transform();
    if (!c.position.empty()) t.setLocalPosition(sample(c.position, mTime));
    if (!c.rotation.empty()) t.setLocalEulerAngles(sample(c.rotation, mTime));
    if (!c.scale.empty()) t.setLocalScale(sample(c.scale, mTime));
}

void ClipPlayer::onEnable() {
    world().ensureSystem<AnimationSystem>().add(*this);
    // Disabling leaves mPlaying and the time alone, so a clip interrupted that way carries on from
    // where it was instead of restarting.
    if (mPlayAutomatically && !mPlaying) play();
}

void ClipPlayer::onDisable() {
    // Looks the system up without creating it, as there may be none left to leave.
    if (auto* s = world().system<AnimationSystem>()) s->remove(*this);
}

}  // namespace engine::anim
