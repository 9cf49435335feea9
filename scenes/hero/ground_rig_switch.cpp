/*
 * Switches three movement components of the parent object on or off as this object is enabled or
 * disabled.
 */
#include "scenes/hero/ground_rig_switch.h"

#include "engine/core/world.h"
#include "game/player/third_person_character.h"
#include "game/player/third_person_user_control.h"
#include "game/player/wall_crawler.h"

namespace scenes::hero {

void GroundRigSwitch::onEnable() {
    setGroundRig(true);
}

void GroundRigSwitch::onDisable() {
    setGroundRig(false);
}

void GroundRigSwitch::setGroundRig(bool on) {
    engine::Transform* parent = transform().parent();
    // An object without a parent has no hero to switch; a component the parent lacks is skipped,
    // the others still follow.
    if (!parent) return;
    engine::GameObject& hero = parent->gameObject();
    if (auto* c = hero.getComponent<game::player::ThirdPersonCharacter>()) c->setEnabled(on);
    if (auto* u = hero.getComponent<game::player::ThirdPersonUserControl>()) u->setEnabled(on);
    if (auto* w = hero.getComponent<game::player::WallCrawler>()) w->setEnabled(on);
}

}  // namespace scenes::hero
