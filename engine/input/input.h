#pragma once
// Input owns what the player's devices say this frame: keys, mouse, touches, the gamepad, and
// the named axes and buttons the bindings build from them. It is sampled once per frame in
// phase 2; everything it reports then holds for that whole frame. Pressed and released read
// true on exactly one frame, the frame they were sampled in.
//
// Events come from the window (feedEvent) or from a script (ScriptInput, which feeds the very
// same state), so game code cannot tell the two apart. Named axes from keys are smoothed by
// the binding's sensitivity and gravity over real (unscaled) time, so they also work while
// the game is paused; axisRaw gives the unsmoothed value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/bindings.h"
#include "engine/input/button_state.h"
#include "engine/input/input_event.h"
#include "engine/input/input_tap.h"
#include "engine/input/key.h"

namespace engine {
class World;
}

namespace engine::input {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t id = 0;
    Vec2 position{0, 0};  // screen pixels from the bottom-left
    Vec2 delta{0, 0};     // motion since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input : public System {
  public:
    Input();
    explicit Input(World& world);
    ~Input() override;

    // First in phase 2: everything else that samples reads the devices through Input.
    int order() const override { return system_order::kInput; }

    // ---- sources ----
    void feedEvent(const InputEvent& event);
    // What the window hears from the player's hands; dropped while devices are muted (a
    // replay plays, and a hand on the mouse must not steer it).
    void feedDeviceEvent(const InputEvent& event);
    void setDevicesMuted(bool muted) { mDevicesMuted = muted; }
    bool devicesMuted() const { return mDevicesMuted; }
    // Hears every event and script write from now on; null stops listening.
    void setTap(InputTap* tap) { mTap = tap; }
    InputTap* tap() const { return mTap; }
    // Phase 2: samples once per world frame (a second call in the same frame does nothing).
    void sampleInput(World& world) override;
    // Advances one frame by hand; `realSeconds` drives the smoothing of named axes.
    void sample(float realSeconds);
    std::uint64_t frameCount() const { return mFrame; }

    // ---- named axes and buttons ----
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;
    bool hasAxis(std::string_view name) const;
    bool hasButton(std::string_view name) const;
    // Quiet lookups for layers that merge other controls of the same name.
    std::optional<float> findAxis(std::string_view name) const;
    const HeldEdges* findButton(std::string_view name) const;

    // ---- keys ----
    bool keyHeld(Key key) const { return keyState(key).held(); }
    bool keyPressed(Key key) const { return keyState(key).pressed(); }
    bool keyReleased(Key key) const { return keyState(key).released(); }
    // How often a key, a gamepad or a scripted engine binding has been used: what tells the
    // player is at a keyboard or a pad rather than the on-screen controls.
    std::uint64_t deviceUses() const { return mDeviceUses; }
    // How many fingers have come down on the screen.
    std::uint64_t touchUses() const { return mTouchUses; }
    // The device has a touch screen (told by the window when it opens).
    bool touchScreen() const { return mTouchScreen; }
    void setTouchScreen(bool on) { mTouchScreen = on; }
    // The window has the player's attention (not lost to another window or the background).
    bool focused() const { return mFocused; }
    bool anyKeyHeld() const;
    bool anyKeyPressed() const;

    // ---- mouse ----
    Vec2 mousePosition() const { return mMousePosition; }
    Vec2 mouseDelta() const { return mMouseDelta; }
    float mouseWheel() const { return mWheel; }
    bool mouseHeld(MouseButton b) const { return mouseState(b).held(); }
    bool mousePressed(MouseButton b) const { return mouseState(b).pressed(); }
    bool mouseReleased(MouseButton b) const { return mouseState(b).released(); }

    // ---- touches (this frame's, in the order they began) ----
    std::span<const Touch> touches() const { return mTouches; }
    int touchCount() const { return static_cast<int>(mTouches.size()); }
    const Touch* touch(std::int64_t id) const;

    // ---- gamepad ----
    float gamepadAxis(GamepadAxis a) const { return mPadAxes[static_cast<int>(a)]; }
    bool gamepadHeld(GamepadButton b) const { return padState(b).held(); }
    bool gamepadPressed(GamepadButton b) const { return padState(b).pressed(); }
    bool gamepadReleased(GamepadButton b) const { return padState(b).released(); }

    // ---- bindings ----
    const Bindings& bindings() const { return mBindings; }
    void setBindings(Bindings bindings);
    // Loads the user's file if it exists, else the default file; entries that fail fall back
    // to the default file's (or the built-in) entry. Problems go to the log and are returned.
    std::vector<std::string> loadBindings(const std::filesystem::path& defaultsFile,
                                          const std::filesystem::path& userFile = {});
    // Where rebind saves the player's bindings.
    void setUserBindingsPath(std::filesystem::path path) { mUserPath = std::move(path); }
    const std::filesystem::path& userBindingsPath() const { return mUserPath; }
    // Binds `key` to an action ("Jump", or "Horizontal+" / "Horizontal-") and saves to the
    // user path if one is set. False, with a log line, for an unknown action or a failed save.
    bool rebind(std::string_view action, Key key);
    // Puts whole bindings in force (a rebinding screen's) and saves them to the user path if
    // one is set. False, with why in `error` and a log line, when the save failed; the
    // bindings are in force for this run either way.
    bool applyBindings(Bindings bindings, std::string* error = nullptr);

    // ---- script layer (ScriptInput's way in) ----
    // A named button held down by a script, next to whatever devices hold it.
    void scriptButton(std::string_view name, bool down);
    // A named axis pinned to `value` until changed or cleared; it wins over the devices.
    void setScriptAxis(std::string_view name, float value);
    void clearScriptAxis(std::string_view name);

  private:
    struct NamedAxis {
        std::string name;
        int binding = -1;  // index into mBindings.axes, or -1 for a script-only axis
        float value = 0;
        float raw = 0;
        float keyValue = 0;  // smoothed key contribution
        std::optional<float> scripted;
    };
    struct NamedButton {
        std::string name;
        int binding = -1;
        HeldEdges edges;
        ButtonState script;
    };
    struct TouchRecord {
        std::int64_t id = 0;
        Vec2 position{0, 0};
        Vec2 reported{0, 0};
        bool began = false;  // Began has been reported
        bool ended = false;  // up or cancel received
        bool canceled = false;
        bool finished = false;  // Ended or Canceled has been reported
    };

    const ButtonState& keyState(Key k) const;
    const ButtonState& mouseState(MouseButton b) const;
    const ButtonState& padState(GamepadButton b) const;
    const NamedAxis* namedAxis(std::string_view name) const;
    NamedAxis* namedAxis(std::string_view name);
    const NamedButton* namedButton(std::string_view name) const;
    NamedButton* namedButton(std::string_view name);
    void warnUnknown(std::string_view kind, std::string_view name) const;
    void rebuildNamed();
    void sampleTouches();
    void sampleAxis(NamedAxis& a, float dt);
    void releaseEverything();
    void logWarning(std::string_view line) const;
    TouchRecord* liveTouch(std::int64_t id);

    World* mWorld = nullptr;
    std::uint64_t mFrame = 0;
    std::int64_t mWorldFrame = -1;

    ButtonState mKeys[kKeyCount];
    ButtonState mMouseButtons[kMouseButtonCount];
    ButtonState mPadButtons[kGamepadButtonCount];
    float mPadAxesRaw[kGamepadAxisCount] = {};
    float mPadAxes[kGamepadAxisCount] = {};

    Vec2 mMouseRaw{0, 0};
    Vec2 mMousePosition{0, 0};
    Vec2 mMouseDelta{0, 0};
    float mWheelPending = 0;
    float mWheel = 0;

    std::vector<TouchRecord> mTouchRecords;
    std::vector<Touch> mTouches;

    Bindings mBindings;
    std::vector<NamedAxis> mAxes;
    std::vector<NamedButton> mButtons;
    std::filesystem::path mUserPath;
    mutable std::vector<std::string> mWarned;
    bool mFocused = true;
    bool mMouseHeard = false;  // a pointer event came since the pointer was last unknown
    bool mMouseKnown = false;  // the pointer's place is known, so deltas mean movement
    std::uint64_t mDeviceUses = 0;
    std::uint64_t mTouchUses = 0;
    bool mTouchScreen = false;
    bool mDevicesMuted = false;
    InputTap* mTap = nullptr;
};

}  // namespace engine::input
