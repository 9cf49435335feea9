#pragma once
// The loading sequence shared by the controllers and the selection screens: the next scene
// loads in the background while a bar fills by 0.01 a frame with its percentage beside it;
// activation is allowed only once the load is ready and the bar is exactly full, so from an
// empty bar the scene never arrives before the 101st frame. It runs on frames, so it also
// runs while the time scale is 0.

#include <string>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class World;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::flow {

// Start it with owner.startSequence(activeLoading(...)).
engine::Sequence activeLoading(engine::World& world, engine::Ref<engine::ui::Image> loadingBar,
                               engine::Ref<engine::ui::Text> loadingText, std::string levelName);

// "<size=35>37%</size>" for a fill of 0.37: whole percentages, halves away from zero.
std::string loadingCaption(float fill);

}  // namespace game::flow
