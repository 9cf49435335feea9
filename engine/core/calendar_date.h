#pragma once
// A date of the Gregorian calendar: what the device's local clock reads as today. Days of
// the year count from 1 (1 January) to 365, or 366 in a leap year.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const CalendarDate&) const = default;

    int dayOfYear() const;
    // "YYYY-MM-DD"
    std::string text() const;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Reads "YYYY-MM-DD" (four, two and two digits, a date that exists); empty otherwise.
std::optional<CalendarDate> parseCalendarDate(std::string_view text);

// Today by the local clock of this machine.
CalendarDate localToday();

}  // namespace engine
