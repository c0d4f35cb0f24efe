#pragma once
#include <string>

namespace kedai {

struct Date {
    int year = 1970, month = 1, day = 1;
    std::string iso() const;  // "yyyy-MM-dd"
    bool operator==(const Date&) const = default;
};

// Today's local date.
class Calendar {
public:
    virtual ~Calendar() = default;
    virtual Date today() const = 0;
};

// "YYYY-MM-DD" as a date. NoSuchDate is well-formed text naming a day the calendar lacks
// (2024-02-30, 2023-02-29, 2026-13-01).
enum class DateText { Ok, NotIso, NoSuchDate };
DateText read_iso_date(const std::string& text, Date& out);
// Why well-formed text names no day: "February 2023 has 28 days", "a year has 12 months".
std::string why_no_such_date(const std::string& text);
inline bool parse_iso_date(const std::string& text, Date& out) { return read_iso_date(text, out) == DateText::Ok; }

}  // namespace kedai
