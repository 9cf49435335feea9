#pragma once
// The vertex attribute slots every surface shader reads, shared by whoever fills a vertex
// array for it.

namespace engine::render::detail {

inline constexpr unsigned kPosition = 0;
inline constexpr unsigned kNormal = 1;
inline constexpr unsigned kUv = 2;
inline constexpr unsigned kModel = 3;  // the model matrix takes 3..6
inline constexpr unsigned kColour = 7;

}  // namespace engine::render::detail
