#pragma once
#include <string_view>

namespace kedai {

// The ad manager's debug log text as the game's components append to it (the ads module
// installs it in each Game's context: it lands in the ad record and the trace).
class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void append(std::string_view text) = 0;
};

}  // namespace kedai
