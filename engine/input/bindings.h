#pragma once
// Which physical controls drive each named axis and button, and the on-screen control
// settings, as a settings file a player may edit by hand (JSON). Loading never throws and
// never loses good data: a bad entry is reported with the file and entry named and replaced
// by the default for that entry alone; entries absent from the file, and fields absent
// from an entry, keep their defaults.
//
// Axis sources: keys (negative/positive, smoothed towards -1..1 at `sensitivity` per second
// and back to 0 at `gravity` per second; `snap` jumps to 0 on reversal), a gamepad axis
// (raw, with a dead zone) and a mouse axis (this frame's motion in pixels, or wheel notches,
// times `sensitivity`); `invert` flips the gamepad and mouse sources, never the keys. The
// source with the largest magnitude wins. A rate of 0 moves key axes at once.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace engine::input {

struct AxisBinding {
    std::string name;
    std::vector<Key> negative;
    std::vector<Key> positive;
    std::optional<GamepadAxis> gamepadAxis;
    std::optional<MouseAxis> mouseAxis;
    bool invert = false;
    float gravity = 3;
    float sensitivity = 3;
    float deadZone = 0.19f;
    bool snap = true;
    bool operator==(const AxisBinding&) const = default;
};

struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
    std::vector<MouseButton> mouseButtons;
    std::vector<GamepadButton> gamepadButtons;
    bool operator==(const ButtonBinding&) const = default;
};

// Settings of the on-screen controls.
struct TouchSettings {
    float joystickDeadZone = 0;    // fraction of the stick's range that reads as centred
    float padSensitivity = 0.01f;  // touch-pad axis units per canvas unit dragged
    bool operator==(const TouchSettings&) const = default;
};

class Bindings {
  public:
    struct LoadResult;

    // The built-in bindings; data/input/bindings.json holds the same.
    static const Bindings& defaults();

    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    TouchSettings touch;

    const AxisBinding* axis(std::string_view name) const;
    AxisBinding* axis(std::string_view name);
    const ButtonBinding* button(std::string_view name) const;
    ButtonBinding* button(std::string_view name);

    // Makes `key` the first key of an action: a button by name, or one direction of an axis
    // as "Name+" / "Name-". False, with the reason in `error`, for an unknown action.
    bool rebind(std::string_view action, Key key, std::string* error = nullptr);

    std::string toJson() const;
    // `sourceName` names the file in messages. Entries that fail take `fallback`'s entry.
    static LoadResult fromJson(std::string_view text, std::string_view sourceName,
                               const Bindings& fallback = defaults());
    static LoadResult loadFile(const std::filesystem::path& path,
                               const Bindings& fallback = defaults());
    // Writes through a temporary file, so a crash mid-write leaves the old file whole.
    bool saveFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    bool operator==(const Bindings&) const = default;
};

struct Bindings::LoadResult {
    Bindings bindings;
    std::vector<std::string> errors;
    bool fileRead = false;  // the file existed and could be read
};

}  // namespace engine::input
