#pragma once
// PlayerPrefManager: the single-instance currency accessor over the preference store. It
// holds no balance of its own; every change goes through addToBalance. A second copy removes
// its own object as soon as it is created, so a scene may carry one without checking.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class World;
}

namespace game::state {

class PlayerPrefManager : public engine::Component {
  public:
    // The live instance; empty once its object is destroyed.
    inline static engine::Ref<PlayerPrefManager> _instance;

    // The registered instance of this world; else one found in the loaded scene; else a new
    // one on an object of its own.
    static PlayerPrefManager& Instance(engine::World& world);

    void SetGameCoins(std::int32_t coins);
    void SetGameDiamonds(std::int32_t diamond);
    void SetGameGems(std::int32_t Gems);
    void SetGameReward(std::int32_t coins, std::int32_t diamond, std::int32_t Gems);
    std::int32_t GetGameCoins() const;
    std::int32_t GetGameDiamonds() const;
    std::int32_t GetGameGems() const;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};

}  // namespace game::state
