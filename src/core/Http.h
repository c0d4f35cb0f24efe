#pragma once
#include <memory>
#include <string>

#include "core/Image.h"
#include "core/Pollable.h"

namespace kedai {

// One GET as the game sees it. done() turns true once, at the frame the result is handed to
// the game (in headless runs a frame fixed by game time); routines wait with co_await wait_for(get).
class HttpGet : public Pollable {
public:
    // Done with a 2xx answer.
    virtual bool ok() const = 0;
    // Why it failed: "offline", "refused: ...", "timeout", "HTTP 404", the transport's text.
    virtual const std::string& error() const = 0;
    // The HTTP status; 0 when nothing answered (resolver, refused connection, timeout).
    virtual long status() const = 0;
    virtual const std::string& url() const = 0;
    virtual const std::string& text() const = 0;
    // The body as a PNG/JPEG picture; nullptr with image_error() set when it is none.
    virtual const DecodedImage* image() = 0;
    virtual const std::string& image_error() const = 0;
};

// The game's HTTP client: non-blocking GETs of http(s) addresses.
class Http {
public:
    virtual ~Http() = default;
    // Never blocks; a refused address gives a request that fails at its delivery.
    virtual std::shared_ptr<HttpGet> get(std::string url) = 0;
};

}  // namespace kedai
