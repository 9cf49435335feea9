#pragma once
// objopener2: wakes an AI actor 3 s after the scene starts and, every 2 s from then on, keeps
// only the path pieces near the opener active, so far pieces cost nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::world {

class objopener2 : public engine::Component {
  public:
    engine::Ref<engine::GameObject> ai;
    std::vector<engine::Ref<engine::GameObject>> paths;
    int checkPathDistance = 0;  // metres
    float dist = 0;             // the last distance measured

    void onCreate() override;
    void onStart() override;

    void wait();
    void checkPaths();
};

}  // namespace game::world
