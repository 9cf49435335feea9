#pragma once
// The game in a window: opens the Window at the device's screen size, installs the Renderer
// in the world, and turns the window's events into the engine's terms each frame, before the
// world samples input. Keys, the mouse, touches and game controllers go to the engine's
// Input (and from there to the interface's pointers); controllers are opened as they are
// plugged in. The device's resolution and the window follow each other: a
// Device::setResolution resizes the window (full screen or not), and a size the system
// imposes is told to the device. F11 toggles full screen. Closing the window asks the device
// to quit.
//
// A GameWindow is made after its World and goes before it; a world has one at most.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/window.h"

namespace engine {
class World;
}

namespace engine::render {

class Renderer;

class GameWindow {
  public:
    // Null, with one line of reason in `error`, when no window or no renderer can be made.
    // The window's size and full-screen state come from world.device(), not from `options`.
    static std::unique_ptr<GameWindow> open(World& world, WindowOptions options,
                                            std::string* error = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Handles every waiting window event. False once the window has been closed.
    bool pumpEvents();

    // Puts a finger event on the window's own event queue, as the system would: the next
    // pumpEvents hands it to the input with the real events. Scripted play uses it to touch
    // the screen the way a hand does. `pixel` is from the bottom-left of the window.
    enum class FingerPhase { Down, Move, Up };
    void pushFinger(FingerPhase phase, std::int64_t finger, Vec2 pixel);
    bool closed() const;

    Window& window();
    Renderer& renderer();
    // Game controllers open now.
    int controllerCount() const;

  private:
    struct Impl;
    explicit GameWindow(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> mImpl;
};

}  // namespace engine::render
