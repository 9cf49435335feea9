#pragma once
// RescueHandler: the animal-rescue stretcher. PickAnimals puts the stretcher out with the
// animal of the current rescue level on it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::world {

class RescueHandler : public engine::Component {
  public:
    inline static engine::Ref<RescueHandler> instance;

    int currentLevel = 0;  // from "Clevels"
    engine::Ref<engine::GameObject> stretcher;
    std::vector<engine::Ref<engine::GameObject>> animalPickByRobot;  // by level

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void PickAnimals();
};

}  // namespace game::world
