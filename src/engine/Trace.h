#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kedai {

// The JSON-lines trace of a run: one event per line with its frame and time.
// The file is made afresh (never written through a link at its path).
class Trace {
public:
    bool open(const std::string& path, std::string* error);
    bool enabled() const { return out_ != nullptr; }
    void write(const nlohmann::json& event, std::uint64_t frame, double time);

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_{nullptr, &std::fclose};
};

}  // namespace kedai
