#pragma once
// The World the class-wide analytics loggers write to: its debug log, its preference store
// (for the consent value) and the analytics services installed in it as systems
// (kits::analytics::AnalyticsSdk, AnalyticsService). The loggers' operations are class-wide,
// so they reach the World through this binding alone.
//
// A binding lasts as long as the object that holds it. TessaryAdsManager holds one from its
// creation to its end; the app or a test may hold their own. The newest live binding wins;
// with none, the loggers do nothing at all.

#include <vector>

namespace engine {
class World;
}

namespace game::services {

class AnalyticsBinding {
  public:
    explicit AnalyticsBinding(engine::World& world);
    ~AnalyticsBinding();
    AnalyticsBinding(const AnalyticsBinding&) = delete;
    AnalyticsBinding& operator=(const AnalyticsBinding&) = delete;

    engine::World& world() const { return mWorld; }

    // The World of the newest live binding, or null.
    static engine::World* current();

  private:
    engine::World& mWorld;
    inline static std::vector<AnalyticsBinding*> sBindings;
};

}  // namespace game::services
