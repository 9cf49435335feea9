#pragma once
// AdvertPause: while a full-screen advert covers the game, the game's time stands still and
// its sound is paused, as when the player pauses; when the last advert closes both come
// back as they were. Whatever changed them while the advert was up (a revive reward that
// resumes a failed level) wins over the restore.

#include "engine/core/system.h"

namespace engine {
class World;
}

namespace game::services {

class AdvertPause : public engine::System {
  public:
    // After the frame's movement, so it runs every frame, paused or not.
    void afterMovement(engine::World& world, float dt) override;
    bool holding() const { return mHolding; }

  private:
    bool mHolding = false;
    float mTimeScale = 1;
    bool mAudioWasPaused = false;
};

}  // namespace game::services
