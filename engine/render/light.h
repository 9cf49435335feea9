#pragma once
// The Light component: a directional light, the sun of the scene. It shines along its
// object's forward (+Z) axis, with a colour and an intensity. The renderer lights with the
// brightest enabled light; a scene without one is lit by the ambient light alone.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::render {

class Light : public Component {
  public:
    Light() = default;
    Light(Vec3 lightColour, float lightIntensity)
        : colour(lightColour), intensity(lightIntensity) {}

    Vec3 colour{1, 0.96f, 0.9f};
    float intensity = 1;

    // The direction light travels, in world space.
    Vec3 direction() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::render
