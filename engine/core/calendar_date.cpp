/*
 * Checks, counts and prints Gregorian dates, all resting on one month-length rule. Parsing and the
 * day-of-year count both ask daysInMonth, which applies the leap-year test, so the two agree on 29
 * February.
 */
#include "engine/core/calendar_date.h"

#include <fmt/format.h>

#include <ctime>

namespace engine {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int CalendarDate::dayOfYear() const {
    int days = day;
    // Adds the full months before this one: 1 March 2024 gives 1 + 31 + 29 = 61.
    for (int m = 1; m < month; ++m)
        days += daysInMonth(year, m);
    return days;
}

std::string CalendarDate::text() const {
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::optional<CalendarDate> parseCalendarDate(std::string_view text) {
    // The length test comes first, which keeps the fixed indexes below in range.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day || *year < 1) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

CalendarDate localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failed conversion yields the default date, 1970-01-01.
    if (!localtime_r(&now, &local)) return {};
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace engine
