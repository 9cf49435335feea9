#pragma once
// Templates: named factories that build a fresh object tree. Creating from a template makes
// the root at the given place (under the given parent) and then runs the factory on it.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;
class World;

using TemplateFactory = std::function<void(GameObject& root)>;

class TemplateLibrary {
  public:
    explicit TemplateLibrary(World& world) : mWorld(world) {}
    void define(std::string name, TemplateFactory factory);
    bool has(std::string_view name) const { return mFactories.find(name) != mFactories.end(); }
    // Null, with a log line, for an unknown template.
    GameObject* create(std::string_view name, const Vec3& position = {0, 0, 0},
                       const Quat& rotation = Quat(1, 0, 0, 0), Transform* parent = nullptr);

  private:
    World& mWorld;
    std::map<std::string, TemplateFactory, std::less<>> mFactories;
};

}  // namespace engine
