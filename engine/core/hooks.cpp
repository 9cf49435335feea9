/*
 * Keeps lists of components whose positions are stored in the components themselves, so removal
 * needs no search. Removal only leaves a hole; indices stay put until compact closes the gaps.
 */
#include "engine/core/hooks.h"

#include "engine/core/component.h"

namespace engine {

void HookList::add(Component* c, Hook hook) {
    auto& slot = c->mSlot[static_cast<int>(hook)];
    if (slot >= 0) return;
    slot = static_cast<std::int32_t>(mItems.size());
    mItems.push_back(c);
}

void HookList::remove(Component* c, Hook hook) {
    auto& slot = c->mSlot[static_cast<int>(hook)];
    if (slot < 0) return;
    mItems[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++mHoles;
}

void HookList::compact(Hook hook) {
    if (mHoles == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        Component* c = mItems[i];
        if (!c) continue;
        // For A, null, C, the last moves from slot 2 to 1; a stale slot would make a later remove
        // null the wrong entry.
        c->mSlot[static_cast<int>(hook)] = static_cast<std::int32_t>(out);
        mItems[out++] = c;
    }
    mItems.resize(out);
    mHoles = 0;
}

}  // namespace engine
