#pragma once
// The game's physics and drawing layers, named once. Objects take one of these numbers and
// queries build their masks from them, so a scene, a component and a test agree on what
// "ground" or "climbable" means. Layers 0..7 are the engine's general ones; the game's own
// start at 8.
//
// - Ground: streets, pavements and other walkable floors.
// - CrawlerGround: building faces and roofs the hero can climb and zip to; also walkable.
// - Player: the hero's own colliders, so his ground and headroom tests never see himself.
// - Vehicle, Enemy: cars and bikes, fighters and robbers.
// - Trigger: mission volumes and pickups that only report overlaps.
// - Road, Crossing, Pavement: the city's street surfaces, apart so walkers can keep to
//   pavements and crossings while the hero and cars go everywhere.
// - PathNode: the small trigger spheres of traffic path nodes.
// - Boundary: the invisible walls and ceiling round the playable area.
// - Water: the river's surface, solid only to boats.

namespace game::layers {

inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Ground = 8;
inline constexpr int CrawlerGround = 9;
inline constexpr int Player = 10;
inline constexpr int Vehicle = 11;
inline constexpr int Enemy = 12;
inline constexpr int Trigger = 13;
inline constexpr int Pedestrian = 15;
inline constexpr int Road = 16;
inline constexpr int Crossing = 17;
inline constexpr int Pavement = 18;
inline constexpr int PathNode = 19;
inline constexpr int Boundary = 20;

// The mask of one layer.
constexpr int bit(int layer) {
    return static_cast<int>(1u << layer);
}

// What the hero stands on and bumps his head against: every solid surface but his own.
inline constexpr int WalkableMask = bit(Default) | bit(Ground) | bit(CrawlerGround) | bit(Vehicle) |
                                    bit(Road) | bit(Crossing) | bit(Pavement);
inline constexpr int heroGroundMask = WalkableMask;
inline constexpr int heroHeadMask = WalkableMask;
// Surfaces the hero can crawl on and zip to.
inline constexpr int crawlerGroundMask = bit(CrawlerGround);

}  // namespace game::layers

// The same names where the game's shared state lives.
namespace game::state {
namespace layer = game::layers;
}
