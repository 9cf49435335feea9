#pragma once
// The hero and his camera, as every gameplay scene builds them.
//
// buildHero makes the object "hero" (tag "Player", on the Player layer): a physics capsule
// that keeps upright, the animator running data/anim/hero.json with the procedural body it
// poses (a capsule per bone, with a cape and a muffler following the chest and neck), the
// ground rig (ThirdPersonCharacter, ThirdPersonUserControl, WallCrawler), the behaviour rig
// (a sleeping BehaviourManager with the walking and flight behaviours), the footstep source,
// and the children the rig works with:
//   RefRopeOrigin, RefRopeEnd, Rope   the web rope's hand anchor, far end and line
//   superkick                         the super kick's trigger and kickhit (off until a kick)
//   playerCom                         what flight hides: the ground rig runs while it shows
//   CapeMesh, MufralMesh              meshes the controllers dress
//   FightSound, Player Dead Sound     made only when the scene has none of its own
//
// buildPlayerCamera makes "PlayerCamera", the orbit camera following the hero, with the
// camera rig "CameraRig" under it (the wall step moves it between its standing and crawl
// offsets) and the camera "Main Camera" (tag "MainCamera") under that.

#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes::hero {

engine::GameObject& buildHero(engine::World& world, const engine::Vec3& position);
engine::GameObject& buildPlayerCamera(engine::World& world, engine::GameObject& hero);
// The hero for show (the customisation screen): his animated body, cape and muffler, with
// no physics and no controls.
engine::GameObject& buildHeroModel(engine::World& world, const engine::Vec3& position);

// The start of the ground check the template gives the hero: long enough to find the floor
// under a capsule resting on its collision margin.
inline constexpr float kHeroGroundCheckDistance = 0.2f;

}  // namespace scenes::hero
