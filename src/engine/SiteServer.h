#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The settings site: a folder of pages served over HTTP on the loopback interface, for the
// game's settings pages in `kedai run` / `kedai play`, for `kedai serve` and for tests.
//
// Contract:
// - Bound to 127.0.0.1 only; port 0 picks a free port. GET serves regular files under the
//   folder and nothing outside it: links are resolved first, and a path that resolves outside
//   the folder (or has a ".." or backslash) is a 404; a folder serves its index.html. In .html and .txt files every "{site}" becomes the server's own base address.
// - Runs on its own threads from start() until destruction; the frame thread never waits on it.
// - The on_request hook (optional) runs on a server thread, once per answered request.
// - The HTTP transport is the module kedai-site.so (engine/SiteListener.h), loaded by the
//   first start(): a process that serves no site never maps cpp-httplib or OpenSSL.

namespace kedai {

class SiteServer {
public:
    struct Hit {
        std::string method, path;
        int status = 0;
    };
    using RequestFn = std::function<void(const Hit&)>;

    // Serves `dir`; nullptr with *error set when the folder is missing, the port is taken or
    // the transport's module cannot be loaded (naming it).
    static std::unique_ptr<SiteServer> start(const std::string& dir, int port = 0, std::string* error = nullptr,
                                             RequestFn on_request = {});
    // The fixed name a run gives the in-process site (the game's HTTP routes it to the real
    // port), so dumps and traces do not depend on the port the server got.
    static constexpr const char* kRunSiteName = "http://site.kedai.invalid";
    // What "{site}" becomes in served pages (default: base_url()). Set before requests come.
    void set_public_base(std::string base);
    ~SiteServer();
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>", what "{site}" stands for.
    std::string base_url() const;
    // Requests answered so far. Each is counted on a server thread just after its answer is
    // sent, so a client may hold an answer the count does not show yet.
    std::size_t requests() const;

private:
    struct Impl;
    explicit SiteServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Every "{site}" in text replaced by site (without a trailing slash); text unchanged when site
// is empty.
std::string expand_site(std::string_view text, std::string_view site);

}  // namespace kedai
