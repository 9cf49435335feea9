#pragma once
// bikeDriver: the rider of an AI bike, kept on the seat every frame.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::world {

class bikeDriver : public engine::Component {
  public:
    engine::Ref<engine::GameObject> sitPoint;
    engine::Ref<engine::GameObject> driver;

    void onFrame() override;
};

}  // namespace game::world
