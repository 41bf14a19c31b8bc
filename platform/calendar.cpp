/*
 * Supplies today's date, from a shared pin or the local clock, and converts dates to day counts
 * and text to dates.
 */
#include "calendar.h"

#include <ctime>

namespace Calendar {

namespace {
std::optional<Date>& Pinned() {
    static std::optional<Date> pinned;
    return pinned;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m) {
    // The month indexes the table, so it must be 1..12; Parse checks that before calling.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
}  // namespace

Date Today() {
    if (Pinned()) return *Pinned();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be had, the default date 1970-01-01 stands in.
    if (!localtime_r(&now, &local)) return Date{};
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Pin(std::optional<Date> date) {
    Pinned() = date;
}

int DayNumber(const Date& d) {
    // Days from the civil calendar, counted in 400-year eras from 0000-03-01.
    int y = d.year - (d.month <= 2 ? 1 : 0);
    // Years begin in March here, so a leap day falls at the end. Taking off 399 rounds negative
    // years down. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080; 584388 + 135080 -
    // 719468 = 0.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int mp = (d.month + 9) % 12;
    int doy = (153 * mp + 2) / 5 + d.day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool Parse(std::string_view t, Date& out) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    auto number = [&](size_t at, size_t len, int& v) {
        v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            v = v * 10 + (t[i] - '0');
        }
        return true;
    };
    // Filled separately, so out changes only for a valid date.
    Date d;
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return false;
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month))
        return false;
    out = d;
    return true;
}

}  // namespace Calendar
