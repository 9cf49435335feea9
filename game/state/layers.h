#pragma once
// The game's physics layers, one number each (0..31), and the masks built from them. Scenes
// put objects on these layers; casts and the ground test name the masks.

namespace game::layers {

inline constexpr int Default = 0;
inline constexpr int Ground = 8;         // streets, pavements, roofs: what the hero stands on
inline constexpr int CrawlerGround = 9;  // building faces the hero can climb
inline constexpr int Player = 10;
inline constexpr int Vehicle = 11;
inline constexpr int Enemy = 12;
inline constexpr int Trigger = 13;   // mission volumes
inline constexpr int Water = 14;     // the hose jet
inline constexpr int Pedestrian = 15;

constexpr int bit(int layer) { return 1 << layer; }

// What the hero can stand on.
inline constexpr int WalkableMask = bit(Default) | bit(Ground) | bit(CrawlerGround) | bit(Vehicle);

}  // namespace game::layers
