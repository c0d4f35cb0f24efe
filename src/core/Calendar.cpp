/*
 * Writes dates as ISO text and reads them back in two stages, shape first and calendar second, so
 * a caller can tell garbled text from an impossible day and explain the latter.
 */
#include "core/Calendar.h"

#include <chrono>
#include <cstdio>

namespace kedai {

std::string Date::iso() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

DateText read_iso_date(const std::string& text, Date& out) {
    const auto digits = [&](std::size_t from, std::size_t n) {
        for (std::size_t i = from; i < from + n; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // The length test must come first: it keeps the fixed indexes here and in digits inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4) || !digits(5, 2) || !digits(8, 2))
        return DateText::NotIso;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // A failed read leaves out untouched, as it is assigned only after this test.
    if (!ymd.ok()) return DateText::NoSuchDate;
    out = {y, m, d};
    return DateText::Ok;
}

// Expects text for which read_iso_date gave NoSuchDate: the shape is not checked again, and
// std::stoi throws where it finds no number.
std::string why_no_such_date(const std::string& text) {
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2));
    // Also guards kMonths[m - 1] below: month 00 would give index -1.
    if (m < 1 || m > 12) return "a year has 12 months";
    static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
    const std::chrono::year_month_day_last last{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} /
                                                std::chrono::last};
    return std::string(kMonths[m - 1]) + " " + text.substr(0, 4) + " has " + std::to_string(static_cast<unsigned>(last.day())) +
           " days";
}

}  // namespace kedai
