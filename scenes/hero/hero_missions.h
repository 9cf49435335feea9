#pragma once
// What the hero needs for missions, in both gameplay scenes: Player_Handler (mission
// volumes, the fade, carrying, the flight trails), PlayerDamage with its four hit sounds and
// hit sparks, and his striking fists and feet (StrikeHands). The scene then gives
// Player_Handler its interface (rescue button, fade image) and the rescue content its lists.

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes::hero {

void addHeroMissionParts(engine::World& world, engine::GameObject& hero);

}  // namespace scenes::hero
