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

bool parse_iso_date(const std::string& text, Date& out);

}  // namespace kedai
