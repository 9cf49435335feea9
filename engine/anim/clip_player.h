#pragma once
// A plain clip player: named clips that key the object's own local position, rotation
// (Euler degrees) and scale over time, played one at a time. It suits small props and
// panels (a rope end, a pulsing button) that need no state machine. Like every component it
// has an enabled flag: while disabled (or its object inactive) nothing advances.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::anim {

struct TransformKey {
    float time = 0;  // seconds
    Vec3 value{0, 0, 0};
};

struct TransformClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    // Each track is optional; an empty one leaves that part of the transform alone.
    std::vector<TransformKey> position;
    std::vector<TransformKey> rotation;
    std::vector<TransformKey> scale;
};

class ClipPlayer : public Component {
  public:
    // Adds or replaces the clip by its name; the first clip added is the default one.
    void addClip(TransformClip clip);
    bool hasClip(std::string_view name) const { return find(name) >= 0; }
    std::size_t clipCount() const { return mClips.size(); }
    void setDefaultClip(std::string_view name);
    void setLoop(std::string_view name, bool loop);
    // Played from the start when the component becomes enabled.
    bool playAutomatically() const { return mPlayAutomatically; }
    void setPlayAutomatically(bool on) { mPlayAutomatically = on; }

    // Starts the clip from its beginning; false (and a log line) for an unknown clip.
    bool play();
    bool play(std::string_view name);
    // Stops where it is; the transform keeps the last sampled values.
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const { return mPlaying; }
    bool isPlaying(std::string_view name) const;
    std::string_view currentClip() const;
    float time() const { return mTime; }
    float normalizedTime() const;
    void setTime(float seconds);
    float speed() const { return mSpeed; }
    void setSpeed(float speed) { mSpeed = speed; }

    // Driven by the AnimationSystem each frame.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    int find(std::string_view name) const;
    void apply();

    std::vector<TransformClip> mClips;
    int mDefault = -1;
    int mCurrent = -1;
    bool mPlaying = false;
    bool mPlayAutomatically = false;
    float mTime = 0;
    float mSpeed = 1;
};

}  // namespace engine::anim
