#pragma once
// Small helpers that build interface objects: a canvas, panels, labels, bars and buttons,
// each a named object with a RectTransform placed by anchor, offset and size in canvas
// units (the canvas scales a 1280 x 720 reference to the screen).

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/colour.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace scenes::ui {

using engine::Vec2;
using engine::ui::Colour;

// Where an object sits: the anchor point in its parent (0..1), the offset of its centre from
// that point, and its size.
struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 size{100, 100};
};

// Anchors that fill the parent.
inline constexpr Place kFill{{-1, -1}, {0, 0}, {0, 0}};

engine::GameObject& canvas(engine::World& world, const std::string& name, int sortOrder = 0);
engine::GameObject& panel(engine::GameObject& parent, const std::string& name, const Place& at,
                          Colour colour = Colour::clear(), bool active = true);
engine::ui::Text& label(engine::GameObject& parent, const std::string& name,
                        const std::string& text, float fontSize, const Place& at,
                        Colour colour = Colour::white());
// A bar: a dark back and a horizontally filled front, the front being the named image.
engine::ui::Image& bar(engine::GameObject& parent, const std::string& name, const Place& at,
                       Colour colour, float fill);
engine::ui::Button& button(engine::GameObject& parent, const std::string& name,
                           const std::string& caption, const Place& at,
                           std::function<void()> onClick, Colour colour = {0.15f, 0.35f, 0.8f, 1});

// An on-screen control of the joystick kit: held while a finger or the mouse is on it.
engine::GameObject& kitButton(engine::GameObject& parent, const std::string& name,
                              const std::string& caption, const Place& at,
                              const std::string& kitName, Colour colour = {0.15f, 0.35f, 0.8f, 1});

}  // namespace scenes::ui
