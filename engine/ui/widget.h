#pragma once
// The base of every interface component that can be drawn or touched. A widget that is a
// raycast target makes its object's rectangle catch pointers; the pointer then goes to the
// nearest widget, on that object or up its parents, that handles pointers (a button, a
// slider, a stick). A handler keeps the pointer that pressed it until that pointer lifts,
// even if it wanders off the rectangle.

#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class RectTransform;

// The mouse is one pointer; each finger on the screen is another.
constexpr std::int64_t kMousePointer = std::numeric_limits<std::int64_t>::min();

struct PointerEvent {
    std::int64_t pointerId = kMousePointer;
    Vec2 position{0, 0};       // screen pixels, from the bottom-left
    Vec2 pressPosition{0, 0};  // where this pointer went down
    Vec2 delta{0, 0};          // motion since the last event of this pointer
};

class Widget : public Component {
  public:
    bool raycastTarget() const { return mRaycastTarget; }
    void setRaycastTarget(bool on) { mRaycastTarget = on; }

    RectTransform* rectTransform() const;

    // Whether pointers are delivered to this widget.
    virtual bool handlesPointer() const { return false; }
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Up over the same handler that took the down.
    virtual void onPointerClick(const PointerEvent&) {}
    // The pointer was lost: a cancelled touch, or this widget stopped being live.
    virtual void onPointerCancel(std::int64_t /*pointerId*/) {}

  private:
    bool mRaycastTarget = true;
};

}  // namespace engine::ui
