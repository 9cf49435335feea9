#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context (OpenGL ES 3.0 where the
// platform has only that). The window's size in pixels is the screen size the game sees;
// it changes through setSize and setFullScreen, and the owner is told of sizes the system
// imposes (a drag, a full-screen switch) by the events the GameWindow pumps.
//
// SDL's offscreen video driver makes a window nobody can see. It is refused unless asked
// for, so "no display" reads as no display instead of an invisible game; tests and
// screenshots may allow it.

#include <memory>
#include <string>

#include "engine/core/device.h"

namespace engine::render {

struct WindowOptions {
    std::string title = "superhero";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    // Accept SDL's offscreen driver when no display can be reached.
    bool allowOffscreen = false;
    // Ask for OpenGL ES 3.0 first, as a phone has it; desktop OpenGL 3.3 is then the fallback.
    bool preferGles = false;
};

class Window {
  public:
    // Null, with one line of reason in `error`, when there is no display or no GL context.
    static std::shared_ptr<Window> open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the drawing target in pixels.
    Resolution size() const;
    void setSize(int width, int height);
    bool fullScreen() const;
    // Full screen at the window's size where the display has such a mode, else at the
    // desktop's size. False when the system refused.
    bool setFullScreen(bool on);
    void setTitle(const std::string& title);

    // True when the context is OpenGL ES (shaders then open with "#version 300 es").
    bool gles() const;
    // "x11", "wayland", "offscreen", ...
    std::string videoDriver() const;
    // "4.5 (Core Profile) Mesa ..." and the like.
    std::string glVersion() const;

    void makeCurrent();
    void swap();

    // For the engine's own GL and SDL code: the SDL_Window* and SDL_GLContext.
    void* nativeWindow() const;
    void* nativeContext() const;

  private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::render
