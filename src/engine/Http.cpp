/*
 * Fetches URLs on a worker thread and hands the results back on the frame thread. A request is
 * queued under the worker's mutex; the worker drives its transfers through libcurl's multi
 * interface, decodes text and pictures, and lists the finished results. poll() takes that list and
 * fills in the requests, so the worker never touches a request object. The client holds requests
 * weakly, and one that its callers have let go of is cancelled at the next poll.
 */
#include "engine/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/Utf8.h"

namespace kedai {

// Bodies that start like a picture were decoded on the worker; anything else is no picture.
const DecodedImage* HttpRequest::image() {
    // Runs for requests that finished without a worker's decode, such as refused ones, and only
    // once: a failed attempt is not repeated at each call.
    if (!image_tried_ && done_) {
        image_tried_ = true;
        if (!error_.empty()) image_error_ = "image: request failed (" + error_ + ")";
        else if (!looks_like_image(body_)) image_error_ = "image: not a PNG or JPEG";
        else image_ = decode_image(body_, max_image_side_, &image_error_);
    }
    if (!done_ && image_error_.empty()) image_error_ = "image: request not done";
    // The pointer leads into this request, so it must not be used after the request is gone.
    return image_ ? &*image_ : nullptr;
}

void HttpRequest::finish(long status, std::string body, std::string text, std::string error) {
    done_ = true;
    status_ = status;
    body_ = std::move(body);
    text_ = std::move(text);
    error_ = std::move(error);
    // Clears the "request not done" that an early image() call may have left, so the next call
    // reports the real outcome.
    image_error_.clear();
}

// Must come after finish(), which would clear the error given here. Marking the attempt keeps
// image() from decoding the body again on the frame thread.
void HttpRequest::set_image(std::optional<DecodedImage> image, std::string error) {
    image_tried_ = true;
    image_ = std::move(image);
    image_error_ = std::move(error);
}

namespace {

constexpr std::size_t kMaxHeaderBytes = 64u << 10;  // all response header lines together

// libcurl, loaded by the first transfer's worker thread: a run that makes no request never
// maps it (nor the TLS, LDAP, SSH and Kerberos libraries it brings), and its loading and
// global initialisation stay off the frame thread. Loaded once per process, never unloaded.
struct Curl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    // A variadic call does not convert to the type libcurl reads, so callers must pass it exactly:
    // 1L for a long option, curl_off_t for a large size.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    decltype(&curl_easy_strerror) easy_strerror;
};

// The loaded library; nullptr with *error set when it cannot be loaded or initialised.
const Curl* load_curl(std::string* error) {
    // Kept for the whole process: a failed load is not tried again, and later callers get this
    // same message.
    static std::string failure;
    // Initialisation of a local static runs once even when several workers get here together, so
    // global_init is called by one thread only.
    static const Curl* const loaded = []() -> const Curl* {
        constexpr const char* kSoname = "libcurl.so.4";
        // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of in
        // the middle of a transfer. RTLD_LOCAL keeps the library's symbols from serving other
        // libraries.
        void* lib = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            failure = std::string("http: cannot load libcurl: ") + ::dlerror();
            return nullptr;
        }
        // Static because the returned pointer is used long after this function ends.
        static Curl c;
        bool complete = true;
        // Only the first missing function is named in the message; `complete` stays false from
        // then on.
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            if (!fn && complete)
                failure = std::string("http: ") + kSoname + " has no " + name + " (libcurl 7.85 or later needed)";
            complete = complete && fn;
        };
        bind(c.global_init, "curl_global_init");
        bind(c.multi_init, "curl_multi_init");
        bind(c.multi_cleanup, "curl_multi_cleanup");
        bind(c.multi_wakeup, "curl_multi_wakeup");
        bind(c.multi_add_handle, "curl_multi_add_handle");
        bind(c.multi_remove_handle, "curl_multi_remove_handle");
        bind(c.multi_perform, "curl_multi_perform");
        bind(c.multi_info_read, "curl_multi_info_read");
        bind(c.multi_poll, "curl_multi_poll");
        bind(c.easy_init, "curl_easy_init");
        bind(c.easy_cleanup, "curl_easy_cleanup");
        bind(c.easy_setopt, "curl_easy_setopt");
        bind(c.easy_getinfo, "curl_easy_getinfo");
        bind(c.easy_strerror, "curl_easy_strerror");
        if (!complete) return nullptr;
        if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = "http: libcurl failed to initialise";
            return nullptr;
        }
        return &c;
    }();
    if (!loaded && error) *error = failure;
    return loaded;
}

// Compared in lower case, so "HTTP" passes and "ftp" does not; text without "://" is refused.
// Redirect targets are not seen here, and libcurl is given the same limit for them.
bool scheme_allowed(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return false;
    std::string scheme(url.substr(0, sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

// Carries its own copies of the address and the settings, so the worker reads nothing that belongs
// to the client.
struct Job {
    std::uint64_t id;
    std::string url;
    HttpSettings settings;
};

struct Result {
    std::uint64_t id;
    long status = 0;
    std::string body;  // raw bytes, kept only for a picture
    std::string text;
    std::size_t bytes = 0;
    std::string content_type, content_encoding;
    std::string error;
    bool image_tried = false;
    std::optional<DecodedImage> image;
    std::string image_error;

    static Result failure(std::uint64_t id, std::string error) {
        Result r;
        r.id = id;
        r.error = std::move(error);
        return r;
    }
};

// One transfer, owned by the worker thread.
struct Transfer {
    CURL* easy = nullptr;
    Job job;
    std::string body;
    std::size_t header_bytes = 0;
    std::string content_type, content_encoding;  // of the last response (after redirects)
    bool over_limit = false;
    bool header_over_limit = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    static std::size_t write(char* data, std::size_t size, std::size_t n, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * n;
        // Written as a subtraction because the body never exceeds the limit, so it cannot wrap.
        // With a limit of 100 and 90 bytes held, a chunk of 10 is taken and one of 11 aborts.
        // libcurl passes on decoded bytes, so a small compressed body that unpacks to a huge one
        // is stopped too.
        if (bytes > t.job.settings.max_body_bytes - t.body.size()) {
            t.over_limit = true;
            return 0;  // aborts the transfer with CURLE_WRITE_ERROR
        }
        t.body.append(data, bytes);
        return bytes;
    }
    static std::size_t header(char* data, std::size_t size, std::size_t n, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        // Not reset at a redirect: the whole chain shares the one budget of 65536 bytes.
        t.header_bytes += size * n;
        if (t.header_bytes > kMaxHeaderBytes) {
            t.header_over_limit = true;
            return 0;
        }
        const std::string_view line(data, size * n);
        if (line.starts_with("HTTP/")) {  // a new response (a redirect's target) starts afresh
            t.content_type.clear();
            t.content_encoding.clear();
        } else if (auto v = header_value(line, "content-type")) {
            t.content_type = *v;
        } else if (auto e = header_value(line, "content-encoding")) {
            t.content_encoding = *e;
        }
        return size * n;
    }
    // The value of `name: value` (name in lower case), trimmed; nullopt for another header.
    static std::optional<std::string> header_value(std::string_view line, std::string_view name) {
        // For "content-type" the colon must stand at index 12, which rules out longer names with
        // the same start before the letters are compared.
        if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
        std::string_view v = line.substr(name.size() + 1);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        // Values are cut at 200 bytes, which bounds what reaches messages and results.
        return std::string(v.substr(0, 200));
    }
};

}  // namespace

struct HttpClient::Worker {
    const Curl* curl = nullptr;           // set by the worker thread before multi
    std::atomic<CURLM*> multi = nullptr;  // made and ended by the worker thread
    std::mutex m;
    std::condition_variable wake;
    std::vector<Job> jobs;               // frame thread -> worker
    std::vector<std::uint64_t> cancels;  // frame thread -> worker
    std::vector<Result> done;            // worker -> frame thread
    bool stop = false;
    std::thread thread;

    Worker() {
        // Started in the constructor's body, when the mutex, the queues and the flags that run()
        // uses already exist.
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            // Under the lock, so the worker cannot test `stop`, miss the change and then go to
            // sleep.
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        nudge();
        // The worker takes its own transfers out of the multi handle before it ends, so after the
        // join the handle is empty and no other thread uses it.
        thread.join();
        if (CURLM* mh = multi.load()) curl->multi_cleanup(mh);
    }
    // The worker sleeps in one of two places: on the condition variable when idle, in multi_poll()
    // while transfers run. Both are woken, as the caller cannot know which it is. A wakeup sent
    // just before multi_poll() is not lost; it makes that call return at once.
    void nudge() {
        wake.notify_one();
        // A non-null multi means curl is set as well, since run() stores multi last and the atomic
        // makes the earlier write visible to this thread.
        if (CURLM* mh = multi.load()) curl->multi_wakeup(mh);
    }

    // A transfer that cannot be started still produces a result, so its request does not stay
    // pending for ever.
    void start(std::map<std::uint64_t, std::unique_ptr<Transfer>>& live, Job job) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        CURL* easy = curl->easy_init();
        if (!easy) {
            finished(Result::failure(t->job.id, "http: cannot start a transfer"));
            return;
        }
        t->easy = easy;
        const HttpSettings& s = t->job.settings;
        curl->easy_setopt(easy, CURLOPT_URL, t->job.url.c_str());
        curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for its timeouts, which does not work in a program with
        // several threads.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(easy, CURLOPT_MAXREDIRS, s.max_redirects);
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connect_timeout_ms);
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, s.total_timeout_ms);
        // Refuses a body whose announced length is too large before it is downloaded; a length
        // that is missing or wrong is left to Transfer::write.
        curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.max_body_bytes));
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        // libcurl keeps this raw pointer, and those to the error buffer below, while the handle
        // lives. They stay valid because the Transfer remains at one heap address when its
        // unique_ptr moves into the map.
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header);
        curl->easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errbuf);
        curl->easy_setopt(easy, CURLOPT_USERAGENT, "kedai");
        curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every encoding this libcurl decodes
        if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
            // The transfer is not in `live` yet, so drop() would not find this handle to free it.
            curl->easy_cleanup(easy);
            finished(Result::failure(t->job.id, "http: cannot start a transfer"));
            return;
        }
        live[t->job.id] = std::move(t);
    }

    // Turns a finished transfer into a Result. The limit flags are tested first, because libcurl
    // reports an abort by a callback as a mere write error. The HTTP status is looked at last,
    // since a transfer cut off halfway may well have begun with a 200.
    void end(Transfer& t, int code) {
        Result r;
        r.id = t.job.id;
        curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (t.over_limit || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "body over the limit of " + std::to_string(t.job.settings.max_body_bytes) + " bytes";
        else if (t.header_over_limit) r.error = "response header over the limit of " + std::to_string(kMaxHeaderBytes) + " bytes";
        // libcurl refuses a single header line over 100 KiB as "out of memory".
        else if (code == CURLE_OUT_OF_MEMORY && t.body.empty()) r.error = "response header over the limit (a line over 100 KiB)";
        else if (code == CURLE_OPERATION_TIMEDOUT) r.error = "timeout";
        else if (code == CURLE_BAD_CONTENT_ENCODING)
            r.error = "cannot decode the body's Content-Encoding \"" + printable_line(t.content_encoding) + "\"";
        else if (code == CURLE_UNSUPPORTED_PROTOCOL) r.error = "refused: only http and https";
        else if (code != CURLE_OK) r.error = t.errbuf[0] ? t.errbuf : curl->easy_strerror(static_cast<CURLcode>(code));
        else if (r.status < 200 || r.status > 299) r.error = "HTTP " + std::to_string(r.status);
        // A partial body is discarded, but a complete one is kept whatever its status: a 404 gives
        // the error "HTTP 404" together with the page's text.
        std::string body = code == CURLE_OK ? std::move(t.body) : std::string();
        // Counted now, as the body is moved away below and text does not keep its raw bytes.
        r.bytes = body.size();
        r.content_type = printable_line(t.content_type);
        r.content_encoding = printable_line(t.content_encoding);
        if (looks_like_image(body)) {
            if (r.error.empty()) {
                // Decoded here to spare the frame thread the work. A picture that came with an
                // error status is left undecoded, and image() then reports the failed request.
                r.image_tried = true;
                r.image = decode_image(body, t.job.settings.max_image_side, &r.image_error);
            }
            r.text = utf8_replacing_invalid(body);
            r.body = std::move(body);
        } else {
            r.text = decode_text(std::move(body), charset_of_content_type(t.content_type));
        }
        finished(std::move(r));
    }

    void finished(Result r) {
        // Decoding is over by now, so the frame thread waits for no more than a push.
        std::lock_guard<std::mutex> lock(m);
        done.push_back(std::move(r));
    }

    void run() {
        // Stands when the library loads but multi_init() returns null; if loading fails,
        // load_curl() puts its own reason here.
        std::string unavailable = "http: cannot start a transfer";
        curl = load_curl(&unavailable);
        if (curl) multi.store(curl->multi_init());
        std::map<std::uint64_t, std::unique_ptr<Transfer>> live;
        // An unknown id is normal: a cancel can arrive after its transfer has ended. The handle
        // must leave the multi handle before it is cleaned up.
        auto drop = [&](std::uint64_t id) {
            auto it = live.find(id);
            if (it == live.end()) return;
            curl->multi_remove_handle(multi, it->second->easy);
            curl->easy_cleanup(it->second->easy);
            live.erase(it);
        };
        for (;;) {
            std::vector<Job> new_jobs;
            std::vector<std::uint64_t> gone;
            {
                std::unique_lock<std::mutex> lock(m);
                // Waits only when idle. With transfers running it just collects what is new and
                // goes on, and the waiting is done in multi_poll() below.
                if (live.empty()) wake.wait(lock, [&] { return stop || !jobs.empty() || !cancels.empty(); });
                if (stop) break;
                // Swapped out whole, so the lock is free while transfers are started and dropped.
                new_jobs.swap(jobs);
                gone.swap(cancels);
            }
            for (std::uint64_t id : gone) drop(id);
            for (Job& j : new_jobs) {
                // Without a usable libcurl the worker keeps running and answers each job with the
                // reason.
                if (!multi) finished(Result::failure(j.id, unavailable));
                else start(live, std::move(j));
            }
            if (live.empty()) continue;
            int running = 0;
            curl->multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                const int code = msg->data.result;  // read before the handle goes
                // libcurl reports only the handle, so the transfer that owns it has to be searched
                // for.
                for (auto& [id, t] : live)
                    if (t->easy == easy) {
                        end(*t, code);
                        // Erases the map entry that the loop stands on and destroys t, so the loop
                        // must be left straight after.
                        drop(id);
                        break;
                    }
            }
            // Sleeps until a socket is ready, nudge() is called or 100 ms have passed.
            if (!live.empty()) curl->multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        // Reached on `stop`. These transfers give no result; the client's destructor finishes
        // their requests as "cancelled".
        for (auto& [id, t] : live) {
            curl->multi_remove_handle(multi, t->easy);
            curl->easy_cleanup(t->easy);
        }
    }
};

HttpClient::HttpClient(HttpSettings settings, TraceFn trace) : settings_(settings), trace_(std::move(trace)) {}

HttpClient::~HttpClient() {
    worker_.reset();  // stops and joins the worker, which aborts its transfers
    // Includes requests whose result was ready but not yet polled: they end as cancelled too, so a
    // holder does not wait on a client that is gone.
    for (auto& [id, weak] : pending_)
        if (auto req = weak.lock()) req->finish(0, {}, {}, "cancelled");
    pending_.clear();
}

// Finishes the request before get() returns it, so callers must be ready for one that is already
// done.
void HttpClient::fail_at_once(HttpRequest& req, const std::string& error) {
    req.finish(0, {}, {}, error);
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
    // The first request that passes the checks starts the thread; an offline run never has one.
    if (!worker_) worker_ = std::make_unique<Worker>();
    // Ids are not reused, so a late result for a released request finds no entry and cannot land
    // on another.
    const std::uint64_t id = next_id_++;
    pending_[id] = req;
    {
        std::lock_guard<std::mutex> lock(worker_->m);
        worker_->jobs.push_back({id, req->url(), settings_});
    }
    // Called after the lock is released, so the woken worker does not run straight into a held
    // mutex.
    worker_->nudge();
    return req;
}

void HttpClient::poll() {
    if (!worker_) return;
    std::vector<Result> results;
    std::vector<std::uint64_t> released;
    // Requests nobody holds any more are dropped before they cost more network.
    for (auto it = pending_.begin(); it != pending_.end();)
        if (it->second.expired()) {
            released.push_back(it->first);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    {
        std::lock_guard<std::mutex> lock(worker_->m);
        // Taking the whole list at once keeps the lock short; requests are filled in and traced
        // without it.
        results.swap(worker_->done);
        worker_->cancels.insert(worker_->cancels.end(), released.begin(), released.end());
    }
    if (!released.empty()) worker_->nudge();
    for (Result& r : results) {
        auto it = pending_.find(r.id);
        if (it == pending_.end()) continue;  // released meanwhile
        std::shared_ptr<HttpRequest> req = it->second.lock();
        pending_.erase(it);
        // Traced before the fields of r are moved into the request below.
        if (trace_)
            trace_({{"event", "http_result"},
                    {"url", req ? req->url() : std::string()},
                    {"ok", r.error.empty()},
                    {"status", r.status},
                    {"error", r.error},
                    {"bytes", r.bytes}});
        if (!req) continue;
        // Comes before set_image(), whose error text it would otherwise clear.
        req->finish(r.status, std::move(r.body), std::move(r.text), std::move(r.error));
        req->content_type_ = std::move(r.content_type);
        req->content_encoding_ = std::move(r.content_encoding);
        // The worker's count is used because body_ is empty for anything but a picture.
        req->body_bytes_ = r.bytes;
        if (r.image_tried) req->set_image(std::move(r.image), std::move(r.image_error));
    }
}

}  // namespace kedai
