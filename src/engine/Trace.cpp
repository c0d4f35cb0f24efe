#include "engine/Trace.h"

#include <nlohmann/json.hpp>

namespace kedai {

bool Trace::open(const std::string& path) {
    out_.open(path, std::ios::out | std::ios::trunc);
    return out_.is_open();
}

void Trace::write(const nlohmann::json& event, std::uint64_t frame, double time) {
    if (!out_.is_open()) return;
    nlohmann::json line = {{"frame", frame}, {"time", time}};
    for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = it.value();
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace kedai
