/*
 * Keeps an object's effective active state in step with its own flag and its ancestors', and
 * delivers named operations to components. A change flows from setActive through
 * refreshHierarchyActive, which updates this object's components before descending into the
 * children. Broadcasts then rely on the cached flag that walk leaves behind.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : mWorld(world), mTransform(*this), mName(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        mWorld.log().warn("Layer {} of {} is outside 0..31; kept {}", layer, mName, mLayer);
        return;
    }
    // Setting the same layer again leaves the counter alone, so a system watching layerChanges()
    // sees real changes only.
    if (layer != mLayer) ++sLayerChanges;
    mLayer = layer;
}

void GameObject::setActive(bool active) {
    if (mActiveSelf == active || mDestroyed) return;
    mActiveSelf = active;
    refreshHierarchyActive();
}

void GameObject::refreshHierarchyActive() {
    const Transform* parent = mTransform.parent();
    const bool nowActive =
        mActiveSelf && !mDestroyed && (!parent || parent->gameObject().activeInHierarchy());
    // The children depend on this result, so an unchanged one ends the walk.
    if (nowActive == mActiveInHierarchy) return;
    mActiveInHierarchy = nowActive;
    // Index loops: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->refreshLive();
    for (std::size_t i = 0; i < mTransform.children().size(); ++i)
        mTransform.children()[i]->gameObject().refreshHierarchyActive();
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    // Moving a unique_ptr leaves the component at its address, so ref stays valid below.
    Component& ref = *c;
    ref.mObject = this;
    ref.mHooks = hooks;
    mComponents.push_back(std::move(c));
    ++sComponentChanges;
    // A remembered null could otherwise hide the new component from getComponent.
    forgetLookups();
    ref.refreshLive();
}

bool GameObject::sendMessage(std::string_view name, const std::any& arg) {
    bool received = false;
    for (std::size_t i = 0; i < mComponents.size(); ++i) {
        // Bound to the component, not the vector slot, so c survives a reallocation when a handler
        // adds components.
        Component& c = *mComponents[i];
        if (!c.isActiveAndEnabled() || !c.handles(name)) continue;
        c.callOperation(name, arg);
        received = true;
    }
    return received;
}

bool GameObject::broadcastMessage(std::string_view name, const std::any& arg) {
    if (!mActiveInHierarchy) return false;
    bool received = sendMessage(name, arg);
    const auto children = mTransform.children();  // a handler may re-parent
    for (Transform* child : children)
        received |= child->gameObject().broadcastMessage(name, arg);
    return received;
}

}  // namespace engine
