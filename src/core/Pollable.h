#pragma once

namespace kedai {

// Something a routine can wait on that completes by itself (an HTTP request, say).
class Pollable {
public:
    virtual ~Pollable() = default;
    virtual bool done() const = 0;
};

}  // namespace kedai
