/*
 * Writes events as JSON lines to a stream that open creates; until open has succeeded, write does
 * nothing.
 */
#include "engine/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/Dump.h"

namespace kedai {

bool Trace::open(const std::string& path, std::string* error) {
    const int fd = create_file_replacing(path, error);
    if (fd < 0) return false;
    out_.reset(::fdopen(fd, "w"));
    // fdopen takes over the descriptor only when it succeeds, so on failure it is still ours to
    // close.
    if (!out_) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return out_ != nullptr;
}

void Trace::write(const nlohmann::json& event, std::uint64_t frame, double time) {
    if (!out_) return;
    nlohmann::json line = {{"frame", frame}, {"time", time}};
    // Copied after the stamps, so an event with its own "frame" or "time" key overrides them.
    for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = it.value();
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    std::fwrite(text.data(), 1, text.size(), out_.get());
}

}  // namespace kedai
