#pragma once
#include <string_view>

namespace kedai {

// The system log: info and error lines.
class Log {
public:
    virtual ~Log() = default;
    virtual void info(std::string_view text) = 0;
    virtual void error(std::string_view text) = 0;
};

}  // namespace kedai
