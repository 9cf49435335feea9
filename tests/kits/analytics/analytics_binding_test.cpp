// Which World the class-wide loggers write to: the one bound most recently of those still
// held, and none once every hold is gone.

#include "kits/analytics/analytics_binding.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/world.h"

namespace kits::analytics {
namespace {

TEST(AnalyticsBinding, HoldsDecideTheCurrentWorld) {
    ASSERT_EQ(AnalyticsBinding::current(), nullptr);
    engine::World a, b;
    AnalyticsBinding::Hold first(a);
    AnalyticsBinding::Hold second(a);
    EXPECT_EQ(AnalyticsBinding::current(), &a);
    {
        AnalyticsBinding::Hold other(b);
        EXPECT_EQ(AnalyticsBinding::current(), &b);
        EXPECT_TRUE(b.system<AnalyticsBinding>()->bound());
    }
    EXPECT_FALSE(b.system<AnalyticsBinding>()->bound());
    EXPECT_EQ(AnalyticsBinding::current(), &a);
    // Still held by the second hold; moving a hold keeps the count.
    first.reset();
    EXPECT_EQ(AnalyticsBinding::current(), &a);
    AnalyticsBinding::Hold moved = std::move(second);
    EXPECT_FALSE(second.holding());
    EXPECT_EQ(AnalyticsBinding::current(), &a);
    moved.reset();
    EXPECT_EQ(AnalyticsBinding::current(), nullptr);
}

}  // namespace
}  // namespace kits::analytics
