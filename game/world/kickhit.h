#pragma once
// kickhit: the hero's super kick. Its sphere trigger is switched on by the kick move for 2 s;
// a traffic vehicle it touches loses its driver and is thrown forward and up by `hitforce`,
// and a walker ("Human") it touches is knocked down, falling as a loose body, and is taken
// away 5 s later. Only the last thing kicked is remembered (`hittedobj`).

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game::world {

class kickhit : public engine::Component {
  public:
    float hitforce = 100000;
    engine::Ref<engine::GameObject> hittedobj;

    void onCreate() override;
    void onTriggerEnter(engine::physics::Collider& other) override;

    void humandummy();
    void humandead();

  private:
    void throwVehicle(engine::GameObject& vehicle);
};

}  // namespace game::world
