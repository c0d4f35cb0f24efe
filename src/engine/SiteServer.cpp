#include "engine/SiteServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

namespace kedai {

struct SiteServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::filesystem::path root;
    std::atomic<std::size_t> requests{0};
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string public_base;  // empty: base_url()
    std::mutex mutex;         // guards public_base
    std::string site() {
        std::lock_guard lock(mutex);
        return public_base.empty() ? base_url() : public_base;
    }
};

namespace {

std::string_view content_type(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".json") return "application/json";
    return "application/octet-stream";
}

// The regular file a request path names under the site folder (a folder names its
// index.html), with every link resolved; empty when there is none or it lies outside the
// folder. `root` is resolved already.
std::filesystem::path site_file(const std::filesystem::path& root, const std::string& path) {
    if (path.empty() || path.front() != '/') return {};
    std::filesystem::path rel;
    std::size_t i = 1;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string part = path.substr(i, j - i);
        if (part == "..") return {};
        if (part.find('\\') != std::string::npos || part.find('\0') != std::string::npos) return {};
        if (!part.empty() && part != ".") rel /= part;
        i = j + 1;
    }
    std::error_code ec;
    std::filesystem::path full = std::filesystem::canonical(root / rel, ec);
    if (ec) return {};
    if (std::filesystem::is_directory(full, ec)) full = std::filesystem::canonical(full / "index.html", ec);
    if (ec || !std::filesystem::is_regular_file(full, ec)) return {};
    // A link may point anywhere: what it resolves to must still be inside the folder.
    auto [in_root, in_full] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (in_root != root.end()) return {};
    return full;
}

}  // namespace

std::unique_ptr<SiteServer> SiteServer::start(const std::string& dir, int port, std::string* error,
                                              RequestFn on_request) {
    auto fail = [&](std::string why) -> std::unique_ptr<SiteServer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return fail("site folder '" + dir + "' does not exist");
    auto impl = std::make_unique<Impl>();
    impl->root = std::filesystem::canonical(dir, ec);
    if (ec) return fail("site folder '" + dir + "' cannot be read (" + ec.message() + ")");
    // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server share a
    // taken port. TCP_NODELAY: without it a small page waits out the peer's delayed ACK (~40 ms).
    impl->server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    impl->server.set_keep_alive_max_count(100);
    impl->server.set_read_timeout(5, 0);
    Impl* raw = impl.get();
    // Text pages may name the site itself as "{site}"; it is filled in as they are served.
    impl->server.Get(R"(/.*)", [raw](const httplib::Request& req, httplib::Response& res) {
        const std::filesystem::path file = site_file(raw->root, req.path);
        std::ifstream in(file, std::ios::binary);
        if (file.empty() || !in) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string_view type = content_type(file);
        if (type.starts_with("text/")) body = expand_site(body, raw->site());
        res.set_content(std::move(body), std::string(type));
    });
    impl->server.set_logger([raw, on_request](const httplib::Request& req, const httplib::Response& res) {
        raw->requests.fetch_add(1, std::memory_order_relaxed);
        if (on_request) on_request(Hit{req.method, req.path, res.status});
    });
    if (port == 0) {
        impl->port = impl->server.bind_to_any_port("127.0.0.1");
        if (impl->port <= 0) return fail("no free port on 127.0.0.1");
    } else {
        if (!impl->server.bind_to_port("127.0.0.1", port)) return fail("port " + std::to_string(port) + " on 127.0.0.1 is taken");
        impl->port = port;
    }
    impl->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    // stop() before the listen loop runs would be lost and the join would hang.
    for (int i = 0; i < 2000 && !impl->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_ptr<SiteServer>(new SiteServer(std::move(impl)));
}

SiteServer::SiteServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SiteServer::~SiteServer() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int SiteServer::port() const { return impl_->port; }
std::string SiteServer::base_url() const { return impl_->base_url(); }
void SiteServer::set_public_base(std::string base) {
    std::lock_guard lock(impl_->mutex);
    impl_->public_base = std::move(base);
}

std::size_t SiteServer::requests() const { return impl_->requests.load(std::memory_order_relaxed); }

std::string expand_site(std::string_view text, std::string_view site) {
    constexpr std::string_view key = "{site}";
    if (site.empty()) return std::string(text);
    while (!site.empty() && site.back() == '/') site.remove_suffix(1);
    std::string out;
    out.reserve(text.size() + site.size());
    for (;;) {
        auto at = text.find(key);
        if (at == std::string_view::npos) break;
        out.append(text.substr(0, at)).append(site);
        text.remove_prefix(at + key.size());
    }
    out.append(text);
    return out;
}

}  // namespace kedai
