/*
 * Turns the canvas hierarchy into a flat node list and routes mouse and touch events to widgets
 * through it. Each frame sampleInput reads the input, lays out, cancels pointers whose widget is
 * gone, delivers the events and only then samples the two control kits. A press claims a slot that
 * remembers its widget, and later moves and lifts go to that widget wherever the pointer is. Calls
 * into widgets set mDirty, because a handler may change the hierarchy, and the next press or click
 * test lays out again before it trusts the nodes.
 */
#include "engine/ui/ui_system.h"

#include <typeinfo>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

// The walk starts at the parent, so a canvas does not count itself. Only the presence of a Canvas
// is tested, not whether it is enabled.
bool hasCanvasAbove(const Canvas& c) {
    for (const Transform* t = c.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world)
    : mWorld(world),
      mInput(world.ensureSystem<input::Input>()),
      mJoystickKit(world.ensureSystem<input::VirtualControls>()),
      mTouchKit(world.ensureSystem<input::TouchControls>()) {
    // Both kits are handed over to sampleInput, which samples them after the widgets have had the
    // frame's pointers.
    mJoystickKit.setSampledExternally(true);
    mTouchKit.setSampledExternally(true);
}

// ---- canvases and layout ----

void UiSystem::addCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : mCanvases)
        if (c.get() == &canvas) return;
    mCanvases.emplace_back(&canvas);
    mDirty = true;
}

void UiSystem::removeCanvas(Canvas& canvas) {
    // Also sweeps out references whose canvas is already gone.
    std::erase_if(mCanvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
    mDirty = true;
}

// Canvases with equal sort order keep the order they were added in, because the swap needs a
// strictly greater neighbour. Empty references go first, so mSorted holds no null.
void UiSystem::sortCanvases() {
    std::erase_if(mCanvases, [](const Ref<Canvas>& c) { return !c; });
    mSorted.clear();
    for (const Ref<Canvas>& c : mCanvases)
        mSorted.push_back(c.get());
    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    for (std::size_t i = 1; i < mSorted.size(); ++i)
        for (std::size_t j = i; j > 0 && mSorted[j - 1]->sortOrder() > mSorted[j]->sortOrder(); --j)
            std::swap(mSorted[j - 1], mSorted[j]);
}

void UiSystem::layout() {
    mNodes.clear();
    sortCanvases();
    for (Canvas* c : mSorted) {
        // A nested canvas is reached through its parent's children in layoutChildren; taking it
        // here as well would list its objects twice.
        if (!c->isActiveAndEnabled() || hasCanvasAbove(*c)) continue;
        UiNode n;
        n.object = &c->gameObject();
        n.canvas = c;
        const Placement p = c->placement();
        n.rect = p.rect;
        n.unitScale = p.unitScale;
        describe(n, nullptr, nullptr);
        mNodes.push_back(n);
        layoutChildren(c->gameObject(), static_cast<int>(mNodes.size()) - 1, c);
    }
    mDirty = false;
}

void UiSystem::layoutChildren(const GameObject& object, int parentIndex, Canvas* canvas) {
    // Copied by value on purpose: the push_back below, here or deeper in the recursion, can
    // reallocate mNodes and would leave a reference dangling.
    const Placement parent{mNodes[static_cast<std::size_t>(parentIndex)].rect,
                           mNodes[static_cast<std::size_t>(parentIndex)].unitScale};
    for (const Transform* child : object.transform().children()) {
        const GameObject& g = child->gameObject();
        if (!g.activeInHierarchy() || g.destroyed()) continue;
        UiNode n;
        n.object = const_cast<GameObject*>(&g);
        n.canvas = canvas;
        n.parent = parentIndex;
        const RectTransform* rect = nullptr;
        const Canvas* nested = nullptr;
        describe(n, &rect, &nested);
        // An object with neither a canvas nor a rectangle passes its parent's placement on
        // unchanged, so plain grouping objects do not disturb the layout.
        Placement p = parent;
        if (nested)
            p = nested->placement();
        else if (rect)
            p = rect->placeIn(parent);
        n.rect = p.rect;
        n.unitScale = p.unitScale;
        // The node goes in before its children, so a parent's index is lower than theirs and
        // children come later in draw order.
        mNodes.push_back(n);
        layoutChildren(g, static_cast<int>(mNodes.size()) - 1, canvas);
    }
}

// Fills in the first live widget of each role on the object. One widget can fill several roles.
// Callers that do not need the rectangle or nested canvas pass null, as layout does for a root.
void UiSystem::describe(UiNode& n, const RectTransform** rect, const Canvas** canvas) const {
    // One pass over the components; exact type checks are cheap where no subclass exists.
    for (const auto& owned : n.object->components()) {
        Component* c = owned.get();
        if (c->destroyed()) continue;
        const std::type_info& type = typeid(*c);
        if (type == typeid(RectTransform)) {
            if (rect && !*rect) *rect = static_cast<const RectTransform*>(c);
            continue;
        }
        if (type == typeid(Canvas)) {
            if (canvas && !*canvas) *canvas = static_cast<const Canvas*>(c);
            continue;
        }
        auto* w = dynamic_cast<Widget*>(c);
        if (!w || !w->isActiveAndEnabled()) continue;
        if (!n.raycast && w->raycastTarget()) n.raycast = w;
        if (!n.handler && w->handlesPointer()) n.handler = w;
        if (!n.image && type == typeid(Image)) n.image = static_cast<Image*>(w);
        if (!n.text && type == typeid(Text)) n.text = static_cast<Text*>(w);
    }
}

void UiSystem::relayoutIfDirty() {
    if (mDirty) layout();
}

// ---- hit testing ----

int UiSystem::hitNode(Vec2 p) const {
    // Later nodes are drawn on top, so the search runs backwards and the first hit is the
    // top-most.
    for (int i = static_cast<int>(mNodes.size()) - 1; i >= 0; --i) {
        const UiNode& n = mNodes[static_cast<std::size_t>(i)];
        if (n.raycast && n.rect.contains(p)) return i;
    }
    return -1;
}

// Climbs from the hit node towards its canvas, so a press on a label inside a button reaches the
// button. An index of -1, meaning no hit, falls straight through to null.
Widget* UiSystem::handlerFrom(int i) const {
    while (i >= 0) {
        const UiNode& n = mNodes[static_cast<std::size_t>(i)];
        if (n.handler) return n.handler;
        i = n.parent;
    }
    return nullptr;
}

Widget* UiSystem::hitTest(Vec2 screenPoint) {
    layout();
    const int i = hitNode(screenPoint);
    return i >= 0 ? mNodes[static_cast<std::size_t>(i)].raycast : nullptr;
}

Widget* UiSystem::hitTestLaidOut(Vec2 screenPoint) const {
    const int i = hitNode(screenPoint);
    return i >= 0 ? mNodes[static_cast<std::size_t>(i)].raycast : nullptr;
}

Widget* UiSystem::pointerTarget(Vec2 screenPoint) {
    layout();
    return handlerFrom(hitNode(screenPoint));
}

Widget* UiSystem::pressedBy(std::int64_t pointerId) const {
    for (const PointerSlot& s : mSlots)
        if (s.used && s.id == pointerId) return s.target.get();
    return nullptr;
}

// ---- pointers ----

void UiSystem::sampleInput(World& world) {
    mInput.sampleInput(world);
    layout();
    dropLostPointers();

    const Vec2 mouse = mInput.mousePosition();
    // A press takes precedence over motion, but the release is tested on its own, so a click that
    // starts and ends within one frame delivers both down and up.
    if (mInput.mousePressed(input::MouseButton::Left))
        pointerDown(kMousePointer, mouse);
    else if (mInput.mouseHeld(input::MouseButton::Left) && mInput.mouseDelta() != Vec2(0, 0))
        pointerMove(kMousePointer, mouse);
    if (mInput.mouseReleased(input::MouseButton::Left)) pointerUp(kMousePointer, mouse, false);

    for (const input::Touch& t : mInput.touches()) {
        switch (t.phase) {
            case input::TouchPhase::Began:
                pointerDown(t.id, t.position);
                break;
            case input::TouchPhase::Moved:
                pointerMove(t.id, t.position);
                break;
            case input::TouchPhase::Stationary:
                break;
            case input::TouchPhase::Ended:
                pointerUp(t.id, t.position, false);
                break;
            case input::TouchPhase::Canceled:
                pointerUp(t.id, t.position, true);
                break;
        }
    }

    mTouchKit.sampleFrame(world);
    mJoystickKit.sampleFrame(world);
}

UiSystem::PointerSlot* UiSystem::slot(std::int64_t id) {
    for (PointerSlot& s : mSlots)
        if (s.used && s.id == id) return &s;
    return nullptr;
}

// A destroyed widget leaves a null reference and its slot is simply freed; one that still exists
// but is inactive or disabled is also told of the cancel.
void UiSystem::dropLostPointers() {
    for (PointerSlot& s : mSlots) {
        if (!s.used) continue;
        Widget* t = s.target.get();
        if (t && t->isActiveAndEnabled()) continue;
        // The slot is freed before the callback, so pressedBy no longer reports this pointer while
        // the widget handles the cancel.
        s.used = false;
        s.target.reset();
        if (t) t->onPointerCancel(s.id);
    }
}

void UiSystem::pointerDown(std::int64_t id, Vec2 p) {
    // A pointer that went down again without our seeing it lift lets go first.
    if (slot(id)) pointerUp(id, p, true);
    relayoutIfDirty();
    Widget* target = handlerFrom(hitNode(p));
    if (!target) return;
    PointerSlot* free = nullptr;
    for (PointerSlot& s : mSlots)
        if (!s.used) {
            free = &s;
            break;
        }
    // With all eleven slots taken the press is ignored, and so are that pointer's later moves and
    // lift, since slot finds nothing for it.
    if (!free) return;
    *free = PointerSlot{true, id, Ref<Widget>(target), p, p};
    // Handlers may change the hierarchy; lay out again before the next hit test.
    mDirty = true;
    target->onPointerDown(PointerEvent{id, p, p, Vec2(0, 0)});
}

void UiSystem::pointerMove(std::int64_t id, Vec2 p) {
    PointerSlot* s = slot(id);
    if (!s) return;
    // The delta must be taken before lastPosition is overwritten. Moving from x 100 to 108 gives
    // 8, and the next event measures from 108.
    const PointerEvent e{id, p, s->pressPosition, p - s->lastPosition};
    s->lastPosition = p;
    if (Widget* t = s->target.get()) {
        mDirty = true;
        t->onDrag(e);
    }
}

void UiSystem::pointerUp(std::int64_t id, Vec2 p, bool cancelled) {
    PointerSlot* s = slot(id);
    if (!s) return;
    Widget* t = s->target.get();
    const PointerEvent e{id, p, s->pressPosition, p - s->lastPosition};
    // The position data is already copied into e, so the slot can be released before any callback
    // runs.
    s->used = false;
    s->target.reset();
    if (!t) return;
    mDirty = true;
    if (cancelled) {
        t->onPointerCancel(id);
        return;
    }
    t->onPointerUp(e);
    relayoutIfDirty();
    // A click needs the same handler under the lift point, judged on a fresh layout because
    // onPointerUp may have moved, hidden or disabled things.
    if (handlerFrom(hitNode(p)) == t && t->isActiveAndEnabled()) {
        mDirty = true;
        t->onPointerClick(e);
    }
}

}  // namespace engine::ui
