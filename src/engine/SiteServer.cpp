/*
 * Serves the files of one folder as web pages, with the HTTP work done by a listener that start()
 * loads from a module. start() resolves the folder, then hands the listener two callbacks: one
 * turns a request path into a page, the other counts the answer and passes it to the caller's
 * hook. Both run on server threads and reach the shared Impl through a raw pointer, so the
 * listener must end before the rest of Impl does.
 */
#include "engine/SiteServer.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/Modules.h"
#include "engine/SiteListener.h"

namespace kedai {

struct SiteServer::Impl {
    std::unique_ptr<site_listener::Listener> listener;  // ended first: its threads use the rest
    int port = 0;
    std::filesystem::path root;
    std::atomic<std::size_t> requests{0};
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string public_base;  // empty: base_url()
    std::mutex mutex;         // guards public_base
    // Returns a copy, so the caller can go on using the text after the lock is released.
    std::string site() {
        std::lock_guard lock(mutex);
        return public_base.empty() ? base_url() : public_base;
    }
};

namespace {

// The match is case-sensitive: ".PNG" falls through to the octet-stream default. A type starting
// with "text/" also makes start() fill in "{site}".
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
    // Splits at slashes and drops empty and "." parts: "/a//./b" gives a/b. With "/" alone, i
    // equals the size, the one part is empty, and rel stays empty, which names the root folder.
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string part = path.substr(i, j - i);
        // Refused even where it would stay inside the folder, as in "/a/../b".
        if (part == "..") return {};
        if (part.find('\\') != std::string::npos || part.find('\0') != std::string::npos) return {};
        if (!part.empty() && part != ".") rel /= part;
        i = j + 1;
    }
    std::error_code ec;
    // canonical() fails for a path that does not exist, so a missing file ends here.
    std::filesystem::path full = std::filesystem::canonical(root / rel, ec);
    if (ec) return {};
    // Resolved a second time because index.html may itself be a link, and the check below must see
    // its target.
    if (std::filesystem::is_directory(full, ec)) full = std::filesystem::canonical(full / "index.html", ec);
    if (ec || !std::filesystem::is_regular_file(full, ec)) return {};
    // A link may point anywhere: what it resolves to must still be inside the folder.
    auto [in_root, in_full] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // The comparison goes by path components, not characters: for root /srv/site, the file
    // /srv/site2/a stops at "site2" with root not used up, and is refused.
    if (in_root != root.end()) return {};
    return full;
}

}  // namespace

std::unique_ptr<SiteServer> SiteServer::start(const std::string& dir, int port, std::string* error, RequestFn on_request) {
    auto fail = [&](std::string why) -> std::unique_ptr<SiteServer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return fail("site folder '" + dir + "' does not exist");
    auto impl = std::make_unique<Impl>();
    // site_file() compares resolved paths, so the root must be resolved before the first request.
    impl->root = std::filesystem::canonical(dir, ec);
    if (ec) return fail("site folder '" + dir + "' cannot be read (" + ec.message() + ")");
    std::string why;
    auto listen =
        reinterpret_cast<site_listener::ListenFn>(module_symbol(site_listener::kModuleFile, site_listener::kEntry, &why));
    if (!listen) return fail("no settings site server: " + why);
    // Stays valid when impl is moved into the SiteServer: the move passes on the pointer, not the
    // object.
    Impl* raw = impl.get();
    // Text pages may name the site itself as "{site}"; it is filled in as they are served.
    auto get = [raw](const std::string& path) {
        site_listener::Page page;
        const std::filesystem::path file = site_file(raw->root, path);
        std::ifstream in(file, std::ios::binary);
        if (file.empty() || !in) {
            // The status keeps Page's default of 404.
            page.type = "text/plain";
            page.body = "not found\n";
            return page;
        }
        page.status = 200;
        page.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        page.type = content_type(file);
        if (page.type.starts_with("text/")) page.body = expand_site(page.body, raw->site());
        return page;
    };
    auto hit = [raw, on_request](const std::string& method, const std::string& path, int status) {
        // Counted before the hook runs, so a hook that reads requests() finds its own request
        // included.
        raw->requests.fetch_add(1, std::memory_order_relaxed);
        if (on_request) on_request(Hit{method, path, status});
    };
    impl->listener.reset(listen(port, get, hit, &why));
    if (!impl->listener) return fail(why);
    // With port 0 the real number is known only once the listener is bound.
    impl->port = impl->listener->port();
    return std::unique_ptr<SiteServer>(new SiteServer(std::move(impl)));
}

SiteServer::SiteServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Members are destroyed in reverse order, which would end the listener last, after the mutex and
// text its threads use. The explicit reset stops and joins them first.
SiteServer::~SiteServer() { impl_->listener.reset(); }

int SiteServer::port() const { return impl_->port; }
std::string SiteServer::base_url() const { return impl_->base_url(); }
void SiteServer::set_public_base(std::string base) {
    std::lock_guard lock(impl_->mutex);
    impl_->public_base = std::move(base);
}

std::size_t SiteServer::requests() const { return impl_->requests.load(std::memory_order_relaxed); }

// Text "a{site}/b" with site "h/" gives "ah/b". Inserted text is not searched again, so a site
// containing the key cannot loop.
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
