// The player's calendar: today's date in local time. Tests and the runner
// (--date YYYY-MM-DD) pin it, so anything that happens once a day can be
// played on any day without touching the machine's clock.
//
//   Calendar::Date today = Calendar::Today();
//   int n = Calendar::DayNumber(today);            // days since 1970-01-01
//   Calendar::Pin(Calendar::Date{2030, 1, 15});    // tests; Pin({}) for the clock again
#pragma once

#include <optional>
#include <string_view>

namespace Calendar {

struct Date {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    constexpr bool operator==(const Date&) const = default;
};

// The pinned date, else the machine's local date.
Date Today();
void Pin(std::optional<Date> date);

// Days since 1970-01-01 (negative before), for comparing and counting days.
int DayNumber(const Date& date);
// "YYYY-MM-DD" naming a real day of the years 1..9999; false otherwise.
bool Parse(std::string_view text, Date& out);

}  // namespace Calendar
