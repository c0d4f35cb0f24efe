#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Image.h"
#include "engine/Routine.h"

// Headless runs are deterministic only offline or against fixed local servers: a request
// completes after however many frames the network takes.

namespace kedai {

// Pictures over this many pixels are refused ("too large") whatever their sides.
inline constexpr std::int64_t kMaxImagePixels = 2048 * 2048;

// Decodes PNG or JPEG bytes; nullopt with *error set when the bytes are no such picture,
// either side is over max_side or the pixel count over kMaxImagePixels (both checked from
// the header, before any pixel is decoded).
std::optional<DecodedImage> decode_image(std::string_view bytes, int max_side, std::string* error);
// Whether the bytes start like a PNG or a JPEG.
bool looks_like_image(std::string_view bytes);

struct HttpSettings {
    std::size_t max_body_bytes = 4u << 20;
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
    long max_redirects = 3;
    int max_image_side = 4096;
    bool offline = false;  // every request fails at once with "offline"
};

// One GET. Done once it completed or failed; routines wait on it with co_await wait_for(*req).
class HttpRequest final : public Pollable {
public:
    explicit HttpRequest(std::string url, int max_image_side) : url_(std::move(url)), max_image_side_(max_image_side) {}

    bool done() const override { return done_; }
    // Done with a 2xx answer.
    bool ok() const { return done_ && error_.empty(); }
    // Why it failed: "offline", "refused: only http and https", "timeout", "HTTP 404", curl's text.
    const std::string& error() const { return error_; }
    long status() const { return status_; }  // 0 before an answer
    const std::string& url() const { return url_; }
    // The body as UTF-8 text, read in the charset its Content-Type names (UTF-8 unless it
    // names ISO-8859-1 or windows-1252); bytes that are no UTF-8 read as U+FFFD.
    const std::string& text() const { return text_; }
    // The body decoded as PNG/JPEG (decoded once); nullptr with image_error() set otherwise.
    const DecodedImage* image();
    const std::string& image_error() const { return image_error_; }
    // The answer's Content-Type and Content-Encoding headers (of the last response after
    // redirects; empty when absent) and the body's size in bytes once decoded.
    const std::string& content_type() const { return content_type_; }
    const std::string& content_encoding() const { return content_encoding_; }
    std::size_t body_bytes() const { return body_bytes_; }

private:
    friend class HttpClient;
    void finish(long status, std::string body, std::string text, std::string error);
    void set_image(std::optional<DecodedImage> image, std::string error);

    std::string url_;
    int max_image_side_;
    bool done_ = false;
    long status_ = 0;
    std::string body_;  // the raw bytes, kept only when they look like a picture
    std::string text_;
    std::string error_;
    bool image_tried_ = false;
    std::optional<DecodedImage> image_;
    std::string image_error_;
    std::string content_type_, content_encoding_;
    std::size_t body_bytes_ = 0;
};

// Non-blocking GETs. The transfers run on one worker thread over a libcurl multi handle:
// loading libcurl (at the first transfer: a run that makes no request never maps it), name
// lookups, TLS start-up and image decoding (a body that starts like a PNG or JPEG is decoded
// there once it arrived) never run on the frame thread; a libcurl that cannot be loaded fails
// each request with the loader's reason. poll(), once per frame,
// only hands over what has finished, so no HTTP step blocks a frame.
// Only http and https (redirects too), bounded body and response header, connect and
// total timeouts, no signals. Every content encoding libcurl decodes is offered and
// decoded there (the body limit holds for the decoded bytes); a body that cannot be decoded
// fails naming its encoding.
class HttpClient {
public:
    using TraceFn = std::function<void(const nlohmann::json&)>;
    explicit HttpClient(HttpSettings settings = {}, TraceFn trace = {});
    ~HttpClient();  // in-flight transfers are aborted; their requests end with "cancelled"
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; a refused scheme or offline mode gives a request that is done at once.
    std::shared_ptr<HttpRequest> get(std::string url);
    // Finishes the requests whose transfers have ended; drops released ones. Never waits.
    void poll();
    std::size_t in_flight() const { return pending_.size(); }

    HttpSettings& settings() { return settings_; }
    const HttpSettings& settings() const { return settings_; }

private:
    struct Worker;
    void fail_at_once(HttpRequest& req, const std::string& error);

    HttpSettings settings_;
    TraceFn trace_;
    std::unique_ptr<Worker> worker_;  // started by the first transfer
    std::map<std::uint64_t, std::weak_ptr<HttpRequest>> pending_;
    std::uint64_t next_id_ = 1;
};

}  // namespace kedai
