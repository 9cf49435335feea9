#pragma once
// The look of the whole scene that no single object owns: ambient light and distance fog.
// Scenes set these through the RenderScene; headless runs keep them too, so a scene builds
// the same way with or without a window.

#include "engine/core/math.h"

namespace engine::render {

enum class FogMode : std::uint8_t { Off, Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    // Light that reaches every surface from every side.
    Vec3 ambientColour{0.32f, 0.35f, 0.42f};
    FogMode fog = FogMode::Off;
    Vec3 fogColour{0.62f, 0.70f, 0.80f};
    // Linear fog: clear up to start, all fog from end on (world units from the camera).
    float fogStart = 40;
    float fogEnd = 300;
    // Exponential fogs.
    float fogDensity = 0.01f;
    // The brightest light casts shadows over this far around where the camera looks (world
    // units); off, or a distance of 0, lights everything as if nothing stood in the way.
    bool shadows = true;
    float shadowDistance = 40;
};

// How much of the fog colour covers a surface `distance` units from the camera, 0..1.
float fogAmount(const RenderSettings& settings, float distance);

}  // namespace engine::render
