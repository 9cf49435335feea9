#pragma once
// The animation phase of the frame. The AnimationSystem holds the live Animators, humanoid
// rigs and clip players (they add themselves when enabled and leave when disabled) and, in
// phase 7, for each Animator in the order it became live: advances its parameters and
// states, delivers root motion, poses its rig, runs the IK pass and solves the rig's IK.
// Rigs without a live Animator and clip players are stepped too. A component that joins
// during the phase is first stepped in the next frame; one that leaves is skipped at once.

#include <cstdint>
#include <vector>

#include "engine/core/system.h"

namespace engine::anim {

class Animator;
class HumanoidRig;
class ClipPlayer;

class AnimationSystem : public System {
  public:
    void animate(World& world, float dt) override;

    void add(Animator& a) { mAnimators.add(&a); }
    void remove(Animator& a) { mAnimators.remove(&a); }
    void add(HumanoidRig& r) { mRigs.add(&r); }
    void remove(HumanoidRig& r) { mRigs.remove(&r); }
    void add(ClipPlayer& p) { mPlayers.add(&p); }
    void remove(ClipPlayer& p) { mPlayers.remove(&p); }

    std::size_t animatorCount() const { return mAnimators.live(); }
    std::size_t rigCount() const { return mRigs.live(); }
    std::size_t clipPlayerCount() const { return mPlayers.live(); }
    // Animation phases run so far.
    std::uint64_t frameCount() const { return mFrame; }

  private:
    // Removal while walking leaves a hole, filled in once the walk is over.
    template <class T>
    class Registry {
      public:
        void add(T* item) {
            for (T* i : mItems)
                if (i == item) return;
            mItems.push_back(item);
        }
        void remove(T* item) {
            for (T*& i : mItems)
                if (i == item) {
                    i = nullptr;
                    ++mHoles;
                }
        }
        std::size_t size() const { return mItems.size(); }
        T* at(std::size_t i) const { return mItems[i]; }
        std::size_t live() const { return mItems.size() - mHoles; }
        void compact() {
            if (mHoles == 0) return;
            std::erase(mItems, nullptr);
            mHoles = 0;
        }

      private:
        std::vector<T*> mItems;
        std::size_t mHoles = 0;
    };

    Registry<Animator> mAnimators;
    Registry<HumanoidRig> mRigs;
    Registry<ClipPlayer> mPlayers;
    std::uint64_t mFrame = 0;
};

}  // namespace engine::anim
