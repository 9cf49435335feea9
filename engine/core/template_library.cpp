/*
 * Maps names to factories and builds an object tree from one on request; defining a name again
 * replaces its factory.
 */
#include "engine/core/template_library.h"

#include "engine/core/world.h"

namespace engine {

void TemplateLibrary::define(std::string name, TemplateFactory factory) {
    mFactories.insert_or_assign(std::move(name), std::move(factory));
}

GameObject* TemplateLibrary::create(std::string_view name, const Vec3& position,
                                    const Quat& rotation, Transform* parent) {
    auto it = mFactories.find(name);
    if (it == mFactories.end()) {
        mWorld.log().error("No template named '{}'", name);
        return nullptr;
    }
    mWorld.beginBatch();
    GameObject& root = mWorld.createObject(std::string(name), parent);
    // The root is placed in world space before the factory runs, so the factory can rely on its
    // final place.
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    it->second(root);
    mWorld.endBatch();
    // The factory may have destroyed its own root.
    return root.destroyed() ? nullptr : &root;
}

}  // namespace engine
