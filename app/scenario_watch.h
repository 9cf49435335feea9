#pragma once
// What a scenario watches every frame, for conditions that a single look cannot answer: the
// traffic manager's peak live counts since the script began, and, once `watch OBJECT` has
// named a holder, each of its children: how far it has travelled, its longest stand-still,
// whether it ever tipped over or left the road, and how many of them were removed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

class ScenarioWatch {
  public:
    // A child counts as standing still below this speed.
    static constexpr float kStillSpeed = 0.5f;  // m/s
    // Tipped: its up axis leans more than 60 degrees from the vertical.
    static constexpr float kTippedUp = 0.5f;
    // The least-moved measure looks at children watched at least this long.
    static constexpr double kMovedAfter = 30;

    explicit ScenarioWatch(engine::World& world) : mWorld(world) {}

    // Watches the children of `holder` from now on (again from scratch if already watched).
    void watch(engine::GameObject& holder, const std::string& name);
    bool watching(const std::string& name) const { return mHolders.contains(name); }
    // One frame of `dt` seconds has run.
    void sample(float dt);

    int peakVehicles() const { return mPeakVehicles; }
    int peakWalkers() const { return mPeakWalkers; }

    struct Summary {
        int children = 0;         // watched so far, live or not
        int removed = 0;          // of those, destroyed since
        int tipped = 0;           // ever tipped over
        int offRoad = 0;          // ever over ground that is not road or crossing
        int fromStart = 0;        // there since the watch began and still there
        int longWatched = 0;      // watched kMovedAfter seconds or more, live or not
        double leastMoved = 0;    // metres, the least of those watched that long
        double longestStill = 0;  // seconds, the longest stand-still of any
        std::string worst;        // the name and place of the children that set the measures
    };
    std::optional<Summary> summary(const std::string& name) const;

  private:
    struct Child {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 last{0};
        double travelled = 0;
        double seconds = 0;
        std::string tippedWhere;
        std::string offRoadWhere;
        double still = 0;
        double longestStill = 0;
        bool fromStart = false;
        bool tipped = false;
        bool offRoad = false;
        bool removed = false;
    };
    struct Holder {
        engine::Ref<engine::GameObject> object;
        std::vector<Child> children;
    };
    void sampleHolder(Holder& h, float dt);
    bool overRoad(const engine::GameObject& child) const;

    engine::World& mWorld;
    std::map<std::string, Holder> mHolders;
    int mPeakVehicles = 0;
    int mPeakWalkers = 0;
};

}  // namespace app
