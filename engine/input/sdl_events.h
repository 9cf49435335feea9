#pragma once
// Turns the window's SDL events into the engine's InputEvents, so that the window layer is a
// loop of translate-and-feed. The event is passed untyped to keep SDL out of this header.
// Mouse events synthesised from touches are dropped (the touches themselves come through),
// so a finger is never seen twice; key repeats are dropped too.

#include <optional>

#include "engine/core/device.h"
#include "engine/input/input_event.h"
#include "engine/input/key.h"

namespace engine::input {

// `sdlEvent` points at an SDL_Event; `screen` is the window size in pixels, used to flip y
// to the bottom-left origin and to scale touch positions. Nothing for events input ignores.
std::optional<InputEvent> translateSdlEvent(const void* sdlEvent, Resolution screen);

std::optional<Key> keyFromSdlScancode(int scancode);

}  // namespace engine::input
