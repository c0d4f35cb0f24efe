#pragma once
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kedai {

// The JSON-lines trace of a run: one event per line with its frame and time.
class Trace {
public:
    bool open(const std::string& path);
    bool enabled() const { return out_.is_open(); }
    void write(const nlohmann::json& event, std::uint64_t frame, double time);

private:
    std::ofstream out_;
};

}  // namespace kedai
