#pragma once
// targetSwitching: the city tour. On the camera, next to a smooth follow camera, it shows five
// places in turn on a fixed timetable that repeats for as long as it is enabled. The waits run
// in real time, so the tour goes on behind a pause panel while the game's time stands still.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace game::player {

class targetSwitching : public engine::Component {
  public:
    // The five places to show, in order.
    std::vector<engine::Ref<engine::GameObject>> targets;
    // A tour is running.
    bool repeat = false;

    // One tour: a wait before the first place, then how long each place is shown.
    static constexpr float kLeadIn = 3;
    static constexpr float kHolds[] = {6, 9, 12, 15, 18};

    void onStart() override;
    void onFrame() override;
    // A tour cut short starts afresh, from its lead-in, when the camera is enabled again.
    void onDisable() override;

  private:
    engine::Sequence tour();
    void follow(std::size_t index);

    engine::SequenceId mTour = 0;
};

}  // namespace game::player
