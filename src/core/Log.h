#pragma once
#include <string_view>

namespace kedai {

// The system log: info and error lines.
class Log {
public:
    virtual ~Log() = default;
    virtual void info(std::string_view text) = 0;
    virtual void error(std::string_view text) = 0;
    // An error line about the run rather than the game: a reference a step needs is empty, an
    // input script event finds nothing to act on, the store cannot be written. A log that does
    // not tell the two apart keeps it as an error.
    virtual void fault(std::string_view text) { error(text); }
};

}  // namespace kedai
