#pragma once
// The Renderer draws the world into its window in phase 9 of the frame (never headless):
// every enabled camera in depth order, each into its own viewport (so a split screen is two
// cameras with half the screen each), then the interface on top. A camera that clears to
// its sky gets a gradient from its background colour overhead to the horizon (the fog's
// colour, with fog). Per camera it culls the
// mesh renderers against the camera's frustum, draws renderers of one mesh and material in
// one instanced call, then the rigs, the lines as ribbons facing the camera, the particles
// as camera-facing quads sized by each particle's size, and see-through surfaces last,
// farthest first. One directional light, the ambient light and distance fog come from the
// RenderScene.
//
// The interface is drawn with Dear ImGui's draw lists in a full-screen transparent window:
// the engine's widgets (engine/ui) decide what is where, ImGui only draws it.
//
// The 3D scene is drawn at the device's render resolution: when that is below the screen's,
// into a target of that size, stretched smoothly over the window before the interface is
// drawn at full size on top. The engine's quality level sets the draw distance and the share
// of particles drawn.
//
// A frame can be kept as a picture (captureNextFrame), which is how screenshots are made.
// GL, SDL and ImGui stay inside the .cpp files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/system.h"
#include "engine/render/texture.h"

namespace engine::render {

class Window;

// What the last frame cost.
struct FrameStats {
    int drawCalls = 0;  // every GL draw, the interface's included
    int uiDrawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int renderersVisible = 0;  // summed over cameras
    int renderersCulled = 0;
    int particles = 0;
    int lines = 0;
    int uiNodes = 0;
    // The size the 3D scene was drawn at (the window's, unless the render resolution is lower).
    int sceneWidth = 0;
    int sceneHeight = 0;
};

class Renderer : public System {
  public:
    struct Impl;

    // Makes the renderer for `window` and adds it to the world's systems. Null, with the
    // reason in `error`, when the GL programs cannot be built.
    static Renderer* install(World& world, std::shared_ptr<Window> window,
                             std::string* error = nullptr);
    explicit Renderer(std::unique_ptr<Impl> impl);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(World& world) override;
    void sceneLoaded(World& world) override;

    Window& window();
    const FrameStats& lastFrame() const;

    // The next frame drawn is kept as a picture before it is shown.
    void captureNextFrame();
    // The kept picture, once; empty when none was asked for or drawn yet.
    std::optional<Image> takeCapture();

    // Pictures for interface images, by the sprite name an Image carries. Without one, an
    // image is a flat colour; "circle" and "rounded" are shapes that need no picture.
    void setSprite(const std::string& name, TexturePtr texture);

    // Off: frames are drawn and captured but not shown (benchmarks of drawing alone).
    void setPresent(bool on);

  private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::render
