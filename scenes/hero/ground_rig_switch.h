#pragma once
// GroundRigSwitch: the hero's `playerCom`, the object flight hides and shows again. It sits
// on a child of the hero and hands the hero between his two rigs: while it is shown the
// ground rig (ThirdPersonCharacter, ThirdPersonUserControl, WallCrawler) runs; hidden, they
// are switched off, so the ground rig's fall and root motion never fight the flight.

#include "engine/core/component.h"

namespace scenes::hero {

class GroundRigSwitch : public engine::Component {
  public:
    void onEnable() override;
    void onDisable() override;

  private:
    void setGroundRig(bool on);
};

}  // namespace scenes::hero
