#pragma once
// The look the front-end screens share: the night-city backdrop with its title, big buttons
// a thumb can hit, the coin counter, modal dialogs and the loading panel. Texts come from the
// screen's data file under data/frontend/.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "scenes/ui_builder.h"

namespace engine {
class Log;
}

namespace scenes::front {

using ui::Colour;
using ui::Place;
using ui::Vec2;

inline constexpr Colour kOrange{0.96f, 0.55f, 0.12f, 1};
inline constexpr Colour kBlue{0.16f, 0.42f, 0.86f, 1};
inline constexpr Colour kGreen{0.18f, 0.66f, 0.3f, 1};
inline constexpr Colour kRed{0.78f, 0.2f, 0.2f, 1};
inline constexpr Colour kGrey{0.32f, 0.35f, 0.42f, 1};
inline constexpr Colour kGold{1.0f, 0.82f, 0.2f, 1};
inline constexpr Colour kCard{0.09f, 0.12f, 0.22f, 0.97f};

// The texts of one screen: data/frontend/<file>, "texts" object.
class Texts {
  public:
    Texts(std::string_view file, engine::Log& log);
    // The text under key; the key itself (and one log line) when the file lacks it.
    std::string operator()(std::string_view key) const;
    const nlohmann::json& data() const { return mData; }
    engine::Log& log() const { return mLog; }
    const std::string& file() const { return mFile; }

  private:
    nlohmann::json mData;
    std::string mFile;
    engine::Log& mLog;
};

// A screen canvas with the backdrop: night sky, the skyline and the game's title on top.
engine::GameObject& screenCanvas(engine::World& world, const std::string& name,
                                 const std::string& title, const std::string& subtitle);

// A button with a drop shadow and a caption of the given size (child 0 holds the caption).
engine::ui::Button& bigButton(engine::GameObject& parent, const std::string& name,
                              const std::string& caption, const Place& at,
                              std::function<void()> onClick, Colour colour = kOrange,
                              float fontSize = 32);

// The coin counter at the top right: a gold coin and the balance; returns the number.
engine::ui::Text& coinCounter(engine::GameObject& canvas, const std::string& name);

// A modal dialog: the screen dimmed behind a card with a title and a line of text, its centre
// `raise` units above the screen's; hidden.
// Returns the dialog (the dimmed layer); its card is the child named "card".
engine::GameObject& dialog(engine::GameObject& canvas, const std::string& name,
                           const std::string& title, const std::string& body,
                           Vec2 size = {720, 400}, float raise = -20);
engine::GameObject& cardOf(engine::GameObject& dialog);

// Keyboard and gamepad play of a screen: the focus frame and the ways back, in the order
// Cancel tries them.
// The ways back are buttons of the scene named so.
void addMenuNavigation(engine::GameObject& canvas, std::initializer_list<const char*> backButtons);

struct Loading {
    engine::GameObject* panel = nullptr;
    engine::ui::Image* bar = nullptr;
    engine::ui::Text* text = nullptr;
};
// The loading panel: a full screen with the title, a bar and its percentage; hidden.
Loading loadingPanel(engine::GameObject& canvas, const std::string& caption);

}  // namespace scenes::front
