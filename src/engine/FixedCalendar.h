#pragma once
#include <optional>

#include "core/Calendar.h"

namespace kedai {

// Today's local date, or the date a run was given.
class FixedCalendar final : public Calendar {
public:
    Date today() const override;
    std::optional<Date> override_date;
};

}  // namespace kedai
