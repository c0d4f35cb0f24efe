#include "engine/Context.h"

#include <atomic>

#include <nlohmann/json.hpp>

namespace kedai {

std::size_t Context::next_index() {
    // One index per type for the process: a lookup is a vector index in every context.
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Context::release_newest_first(bool early_only) {
    for (;;) {
        Slot* newest = nullptr;
        for (auto& s : slots_)
            if (s.installed && (!early_only || s.early) && (!newest || s.installed > newest->installed)) newest = &s;
        if (!newest) break;
        release(*newest);
    }
}

void Context::clear() {
    records_.clear();
    release_newest_first(false);
}

void Context::release_early() { release_newest_first(true); }

}  // namespace kedai
