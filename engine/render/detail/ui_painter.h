#pragma once
// Internal: draws the engine's interface (the UiSystem's draw list) with Dear ImGui's draw
// lists, inside one full-screen transparent ImGui window. It owns the ImGui context and the
// SDL and OpenGL3 backends, and the font atlas (a system TrueType font when one is found,
// ImGui's own font otherwise), which every text size is scaled from.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/device.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

struct ImGuiContext;
struct ImDrawList;
struct ImFont;

namespace engine {
class World;
}
namespace engine::ui {
struct UiNode;
class Image;
struct Rect;
struct Colour;
}  // namespace engine::ui

namespace engine::render {
class Window;
}

namespace engine::render::detail {

class GpuCache;

class UiPainter {
  public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool init(Window& window, bool gles, std::string* error);
    // Lays out and draws every canvas of the world over what is on screen.
    void draw(World& world, Resolution screen, GpuCache& cache, FrameStats& stats);
    void setSprite(const std::string& name, TexturePtr texture);

  private:
    void drawNode(const ui::UiNode& node, GpuCache& cache);
    void drawImage(const ui::UiNode& node, GpuCache& cache);
    static ui::Colour shownColour(const ui::UiNode& node);
    void drawRadialFill(const ui::Image& image, const ui::Rect& full, unsigned col,
                        const Texture* texture, GpuCache& cache);
    void drawText(const ui::UiNode& node);
    void drawDefaultWidget(const ui::UiNode& node);

    ImGuiContext* mContext = nullptr;
    bool mPlatformUp = false;
    bool mRendererUp = false;
    ImFont* mFont = nullptr;
    ImDrawList* mList = nullptr;
    float mScreenHeight = 0;
    TextMetrics mMetrics;
    TextLayoutCache mTextLayouts;
    std::vector<float> mAngles;  // of the radial fill being drawn
    std::unordered_map<std::string, TexturePtr> mSprites;
};

}  // namespace engine::render::detail
