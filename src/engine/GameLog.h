#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace kedai {

class Game;

struct LogLine {
    bool error = false;
    std::string text;
    std::uint64_t frame = 0;
    double time = 0;
};

// The system log of a run: kept in memory (tests read it), traced, and echoed to stderr on
// request: faults of the run itself (echo_errors) or every line as it is made (echo_log).
class GameLog final : public Log {
public:
    explicit GameLog(Game& g) : game_(g) {}
    void info(std::string_view text) override;
    void error(std::string_view text) override;
    void fault(std::string_view text) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    Game& game_;
    std::vector<LogLine> lines_;
};

}  // namespace kedai
