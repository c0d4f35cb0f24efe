/*
 * Gives the run's date: the override when one is set, else the machine's local date.
 */
#include "engine/FixedCalendar.h"

#include <ctime>

namespace kedai {

Date FixedCalendar::today() const {
    if (override_date) return *override_date;
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace kedai
