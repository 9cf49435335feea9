#pragma once
// The one place the ads manager reaches the career controller: its award panel, shown when
// a rewarded video pays out coins during a career level.

namespace game::services {

// Activates CareerGamePlayManager::instance->dialogaward when a career controller is live;
// true when it did.
bool activateCareerAwardPanel();

}  // namespace game::services
