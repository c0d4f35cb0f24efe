#include "engine/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace kedai {

const DecodedImage* HttpRequest::image() {
    if (!image_tried_ && done_) {
        image_tried_ = true;
        if (!error_.empty()) image_error_ = "image: request failed (" + error_ + ")";
        else image_ = decode_image(body_, max_image_side_, &image_error_);
    }
    if (!done_ && image_error_.empty()) image_error_ = "image: request not done";
    return image_ ? &*image_ : nullptr;
}

void HttpRequest::finish(long status, std::string body, std::string error) {
    done_ = true;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
    image_error_.clear();
}

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    std::string url;
    std::string body;
    std::size_t limit = 0;
    bool over_limit = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    static std::size_t write(char* data, std::size_t size, std::size_t n, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * n;
        if (bytes > t.limit - t.body.size()) {
            t.over_limit = true;
            return 0;  // aborts the transfer with CURLE_WRITE_ERROR
        }
        t.body.append(data, bytes);
        return bytes;
    }
};

namespace {
bool scheme_allowed(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return false;
    std::string scheme(url.substr(0, sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}
}  // namespace

HttpClient::HttpClient(HttpSettings settings, TraceFn trace) : settings_(settings), trace_(std::move(trace)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& t : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        if (auto req = t->request.lock()) req->finish(0, {}, "cancelled");
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void HttpClient::fail_at_once(HttpRequest& req, const std::string& error) {
    req.finish(0, {}, error);
    if (trace_) trace_({{"event", "http_result"}, {"url", req.url()}, {"ok", false}, {"status", 0}, {"error", error}});
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url) {
    auto req = std::make_shared<HttpRequest>(std::move(url), settings_.max_image_side);
    if (trace_) trace_({{"event", "http_request"}, {"url", req->url()}});
    if (settings_.offline) {
        fail_at_once(*req, "offline");
        return req;
    }
    if (!scheme_allowed(req->url())) {
        fail_at_once(*req, "refused: only http and https");
        return req;
    }
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        fail_at_once(*req, "http: cannot start a transfer");
        return req;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->request = req;
    t->url = req->url();
    t->limit = settings_.max_body_bytes;
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.max_redirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connect_timeout_ms);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.total_timeout_ms);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.max_body_bytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "kedai");
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        fail_at_once(*req, "http: cannot start a transfer");
        return req;
    }
    transfers_.push_back(std::move(t));
    return req;
}

void HttpClient::remove(std::size_t i) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfers_[i]->easy);
    curl_easy_cleanup(transfers_[i]->easy);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
}

void HttpClient::finish(Transfer& t, int code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    if (t.over_limit || code == CURLE_FILESIZE_EXCEEDED)
        error = "body over the limit of " + std::to_string(settings_.max_body_bytes) + " bytes";
    else if (code == CURLE_OPERATION_TIMEDOUT) error = "timeout";
    else if (code == CURLE_UNSUPPORTED_PROTOCOL) error = "refused: only http and https";
    else if (code != CURLE_OK) error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(static_cast<CURLcode>(code));
    else if (status < 200 || status > 299) error = "HTTP " + std::to_string(status);
    std::string body = code == CURLE_OK ? std::move(t.body) : std::string();
    if (trace_)
        trace_({{"event", "http_result"}, {"url", t.url}, {"ok", error.empty()}, {"status", status}, {"error", error},
                {"bytes", body.size()}});
    if (auto req = t.request.lock()) req->finish(status, std::move(body), std::move(error));
}

void HttpClient::poll() {
    if (!multi_) return;
    // Requests nobody holds any more are dropped before they cost more network.
    for (std::size_t i = transfers_.size(); i-- > 0;)
        if (transfers_[i]->request.expired()) remove(i);
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (std::size_t i = 0; i < transfers_.size(); ++i) {
            if (transfers_[i]->easy != msg->easy_handle) continue;
            const int code = msg->data.result;  // read before the handle goes
            finish(*transfers_[i], code);
            remove(i);
            break;
        }
    }
}

}  // namespace kedai
