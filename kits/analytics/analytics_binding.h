#pragma once
// The World the class-wide analytics loggers write to: its debug log, its preference store
// (for the consent value) and the analytics services installed in it as systems
// (AnalyticsSdk, AnalyticsService). The loggers' operations are class-wide, so they reach a
// World through its binding alone.
//
// The binding is one of the World's systems, so it never outlives its World. It is bound
// while anyone holds it (a Hold: the ads manager from its creation to its end, the app or a
// test). The world most recently bound of those still bound is the current one; with none
// bound, the loggers do nothing at all.

#include <vector>

#include "engine/core/system.h"

namespace engine {
class World;
}

namespace kits::analytics {

class AnalyticsBinding final : public engine::System {
  public:
    explicit AnalyticsBinding(engine::World& world);
    ~AnalyticsBinding() override;
    AnalyticsBinding(const AnalyticsBinding&) = delete;
    AnalyticsBinding& operator=(const AnalyticsBinding&) = delete;

    // Keeps a World bound while it lives; it must not outlive that World.
    class Hold {
      public:
        Hold() = default;
        explicit Hold(engine::World& world);
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold();
        void reset();
        bool holding() const { return mBinding != nullptr; }

      private:
        AnalyticsBinding* mBinding = nullptr;
    };

    engine::World& world() const { return mWorld; }
    bool bound() const { return mHolds > 0; }

    // The World bound most recently of those still bound, or null.
    static engine::World* current();

  private:
    void retain();
    void release();

    engine::World& mWorld;
    int mHolds = 0;
    // Bound bindings, the most recently bound last.
    inline static std::vector<AnalyticsBinding*> sBound;
};

}  // namespace kits::analytics
