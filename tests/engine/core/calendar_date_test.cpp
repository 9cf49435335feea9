// Dates as the device's clock gives them: days of the year, leap years, the strict
// "YYYY-MM-DD" form, and a date set on the device in place of its clock.

#include <gtest/gtest.h>

#include "engine/core/calendar_date.h"
#include "engine/core/device.h"

namespace engine {
namespace {

TEST(CalendarDate, DayOfTheYearCountsFromTheFirstOfJanuary) {
    for (const auto& [text, day] : {std::pair{"2026-01-01", 1}, std::pair{"2026-03-01", 60},
                                    std::pair{"2024-03-01", 61}, std::pair{"2026-12-31", 365},
                                    std::pair{"2024-12-31", 366}, std::pair{"2000-02-29", 60}}) {
        const auto date = parseCalendarDate(text);
        ASSERT_TRUE(date) << text;
        EXPECT_EQ(date->dayOfYear(), day) << text;
        EXPECT_EQ(date->text(), text);
    }
}

TEST(CalendarDate, OnlyRealDatesInTheStrictFormAreRead) {
    for (const char* bad :
         {"", "2026-1-01", "2026-13-01", "2026-00-10", "2026-02-29", "1900-02-29", "2026-04-31",
          "2026/03/01", "26-03-01", "2026-03-01 ", "0000-01-01", "yesterday", "2026-03-0x"})
        EXPECT_FALSE(parseCalendarDate(bad)) << bad;
}

TEST(CalendarDate, ASetDateStandsInForTheClockUntilCleared) {
    Device device;
    const CalendarDate clock = localToday();
    device.setToday(CalendarDate{2026, 3, 1});
    EXPECT_EQ(device.today(), (CalendarDate{2026, 3, 1}));
    device.setToday(std::nullopt);
    // The clock may pass midnight between the two reads.
    EXPECT_GE(device.today().year, clock.year);
}

TEST(CalendarDate, SharedTextsAreRecordedByTheHeadlessDevice) {
    Device device;
    EXPECT_TRUE(device.shareText("Play with me: https://example.com"));
    ASSERT_EQ(device.sharedTexts().size(), 1u);
    EXPECT_EQ(device.sharedTexts()[0], "Play with me: https://example.com");
}

}  // namespace
}  // namespace engine
