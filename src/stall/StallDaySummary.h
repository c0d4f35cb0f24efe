#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Our own day report: watches the customers and logs one line per event (spawned, served,
// annoyed, cleared at 07:00) and a summary with stock and money, after `lapor_setelah`
// seconds and whenever the clock turns 07:00 after a night.
class StallDaySummary : public Component {
public:
    float lapor_setelah = 1152.5f;  // seconds of game time before the closing summary
    int spawned = 0, served = 0, annoyed = 0, removed_at_seven = 0;
    // The change in money since this component's first frame (the stall's opening). A served bowl pays
    // nothing in this game, so it is what the shop took, 0 or less.
    int earned = 0;

    void on_frame() override;
    void report();
    static void describe(TypeBuilder<StallDaySummary>& t);

private:
    struct Seen {
        ObjectRef customer;
        bool served = false;
        bool annoyed = false;
    };
    std::unordered_map<std::uint64_t, Seen> seen_;  // by the customer component's creation serial
    bool was_seven_ = true;
    bool reported_ = false;
    bool report_next_ = false;
    bool counting_ = false;
    int money_at_start_ = 0;
};

}  // namespace kedai
