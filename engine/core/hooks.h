#pragma once
// The per-frame hooks a component can take part in. A component is put on a hook's list only
// when its class overrides that hook, and only while it is started, enabled and active, so
// each phase visits live work alone.

#include <cstdint>
#include <vector>

namespace engine {

class Component;

enum class Hook : std::uint8_t { Frame, PhysicsStep, AfterMovement, Count };
constexpr int kHookCount = static_cast<int>(Hook::Count);

using HookMask = std::uint8_t;
constexpr HookMask hookBit(Hook h) {
    return static_cast<HookMask>(1u << static_cast<int>(h));
}

// A list that tolerates removal while it is being walked: removed entries are nulled and
// the list is compacted once the walk is over.
class HookList {
  public:
    void add(Component* c, Hook hook);
    void remove(Component* c, Hook hook);
    std::size_t size() const { return mItems.size(); }
    Component* at(std::size_t i) const { return mItems[i]; }
    void compact(Hook hook);
    std::size_t liveCount() const { return mItems.size() - mHoles; }

  private:
    std::vector<Component*> mItems;
    std::size_t mHoles = 0;
};

}  // namespace engine
