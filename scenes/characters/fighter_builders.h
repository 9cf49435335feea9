#pragma once
// The street fighters as a level, a test or a benchmark places them: an enemy fighter (its
// kind from the object's tag: "Enemy", "Zombie" or "Allien"), a robber and a pedestrian, each
// built onto an object the caller made and placed, wired with the game's components, sounds
// and health bar. The purse the robbers and pedestrians drop is the template "Purse": a coin
// bag tagged "Money" that the hero picks up.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes::characters {

struct FighterSettings {
    float health = 100;
    float hitDamage = 25;
    float chaseRadius = 15;
    bool healthBar = true;
    engine::GameObject* target = nullptr;  // null: the hero's body, found at start
};

struct RobberSettings {
    float health = 100;
    float hitDamage = 25;
    float chaseRadius = 2;
    bool healthBar = true;
    engine::GameObject* target = nullptr;
    std::string purse = "Purse";
    bool marker = true;
};

struct PedestrianSettings {
    float health = 60;
    float hitDamage = 20;
    float fightRadius = 6;
    float chaseRadius = 2;
    std::vector<engine::Vec3> route;  // empty: it strolls around where it stands
    std::string purse = "Purse";
    int variant = 0;  // which clothes
};

// True for the tags that name a fighter's kind.
bool isFighterKind(const std::string& tag);

void buildEnemyFighter(engine::World& world, engine::GameObject& root,
                       const FighterSettings& settings = {});
void buildRobber(engine::World& world, engine::GameObject& root,
                 const RobberSettings& settings = {});
void buildPedestrian(engine::World& world, engine::GameObject& root,
                     const PedestrianSettings& settings = {});

// Defines the template "Purse" once per world.
void definePurse(engine::World& world);

}  // namespace scenes::characters
