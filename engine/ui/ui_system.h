#pragma once
// The interface system: it keeps the enabled canvases, lays their objects out each frame
// into a draw list (canvases by sort order, then hierarchy order: parents under children,
// later siblings on top), and hands the frame's pointers (the mouse and every touch) to the
// widgets under them. It runs in phase 2 right after Input, and samples the joystick and
// touch kits itself once its widgets have seen this frame's pointers, so a press on an
// on-screen button reads as pressed in the same frame.
//
// Pointer rules: a press goes to the handler under it (see widget.h) and stays with it until
// that pointer lifts; lifting over the same handler is a click. Inactive objects, disabled
// widgets and widgets that are not raycast targets catch nothing. A handler that stops being
// live while pressed is told the pointer was cancelled.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/ui/rect.h"
#include "engine/ui/widget.h"

namespace engine {
class World;
class GameObject;
namespace input {
class Input;
class VirtualControls;
class TouchControls;
}  // namespace input
}  // namespace engine

namespace engine::ui {

class Canvas;
class RectTransform;
class Image;
class Text;

// One object of the laid-out interface, in draw order.
struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    Rect rect;
    Vec2 unitScale{1, 1};
    int parent = -1;            // index of the parent node, -1 for a canvas
    Widget* raycast = nullptr;  // first live raycast-target widget of the object
    Widget* handler = nullptr;  // first live widget that takes pointers
    Image* image = nullptr;     // first live image, for drawing
    Text* text = nullptr;       // first live text, for drawing
};

class UiSystem : public System {
  public:
    explicit UiSystem(World& world);

    // After Input, before the kits it samples itself.
    int order() const override { return system_order::kInterface; }
    // Phase 2: lay out, deliver pointers, then sample the kits.
    void sampleInput(World& world) override;

    // Lays out every enabled canvas now.
    void layout();
    const std::vector<UiNode>& drawList() const { return mNodes; }

    // The top-most live raycast-target widget at a screen point (laid out afresh), or null.
    Widget* hitTest(Vec2 screenPoint);
    // The same against the last layout (this frame's once phase 2 has run), for callers
    // that test many points and have changed nothing since.
    Widget* hitTestLaidOut(Vec2 screenPoint) const;
    // The handler a press at this point would reach, or null.
    Widget* pointerTarget(Vec2 screenPoint);
    // The handler holding a pointer, or null.
    Widget* pressedBy(std::int64_t pointerId) const;

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    std::size_t canvasCount() const { return mCanvases.size(); }

  private:
    struct PointerSlot {
        bool used = false;
        std::int64_t id = 0;
        Ref<Widget> target;
        Vec2 pressPosition{0, 0};
        Vec2 lastPosition{0, 0};
    };
    void sortCanvases();
    void layoutChildren(const GameObject& object, int parentIndex, Canvas* canvas);
    void describe(UiNode& node, const RectTransform** rect, const Canvas** canvas) const;
    int hitNode(Vec2 point) const;
    Widget* handlerFrom(int node) const;
    PointerSlot* slot(std::int64_t id);
    void pointerDown(std::int64_t id, Vec2 p);
    void pointerMove(std::int64_t id, Vec2 p);
    void pointerUp(std::int64_t id, Vec2 p, bool cancelled);
    void dropLostPointers();
    void relayoutIfDirty();

    World& mWorld;
    input::Input& mInput;
    input::VirtualControls& mJoystickKit;
    input::TouchControls& mTouchKit;
    std::vector<Ref<Canvas>> mCanvases;
    std::vector<Canvas*> mSorted;
    std::vector<UiNode> mNodes;
    std::array<PointerSlot, 11> mSlots;
    bool mDirty = true;
};

}  // namespace engine::ui
