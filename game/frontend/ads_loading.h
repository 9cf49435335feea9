#pragma once
// Ads_Loading: a plain timed hand-over: 5 s of game time after the scene starts, the scene
// of build index 1 follows.

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace game::frontend {

class Ads_Loading : public engine::Component {
  public:
    float waitSeconds = 5;

    void onStart() override;

  private:
    engine::Sequence handOver();
};

}  // namespace game::frontend
