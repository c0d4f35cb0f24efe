#pragma once
#include "core/DebugLog.h"

namespace kedai {

class Game;
struct AdRecord;

// Appends to the ad record's Debugtext and, when a trace is written, to the trace.
class AdDebugLog final : public DebugLog {
public:
    explicit AdDebugLog(Game& game);
    void append(std::string_view text) override;

private:
    Game& game_;
    AdRecord& record_;
};

}  // namespace kedai
