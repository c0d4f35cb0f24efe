// The module kedai-site.so: cpp-httplib serving SiteServer's pages on the loopback interface.
#include "engine/SiteListener.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <type_traits>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

namespace kedai::site_listener {

namespace {

class HttplibListener final : public Listener {
public:
    bool listen(int port, GetFn get, HitFn hit, std::string* error) {
        // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server share a
        // taken port. TCP_NODELAY: without it a small page waits out the peer's delayed ACK (~40 ms).
        server_.set_socket_options([](int sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        });
        server_.set_keep_alive_max_count(100);
        server_.set_read_timeout(5, 0);
        server_.Get(R"(/.*)", [get = std::move(get)](const httplib::Request& req, httplib::Response& res) {
            Page page = get(req.path);
            res.status = page.status;
            res.set_content(std::move(page.body), page.type);
        });
        server_.set_logger([hit = std::move(hit)](const httplib::Request& req, const httplib::Response& res) {
            if (hit) hit(req.method, req.path, res.status);
        });
        if (port == 0) {
            port_ = server_.bind_to_any_port("127.0.0.1");
            if (port_ <= 0) {
                *error = "no free port on 127.0.0.1";
                return false;
            }
        } else {
            if (!server_.bind_to_port("127.0.0.1", port)) {
                *error = "port " + std::to_string(port) + " on 127.0.0.1 is taken";
                return false;
            }
            port_ = port;
        }
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            ended_ = true;
        });
        return true;
    }
    ~HttplibListener() override {
        // stop() before the listen loop runs is lost (the join would then wait forever), and on a
        // loaded machine the server's thread may not have run yet: wait for the loop, or its end.
        while (thread_.joinable() && !server_.is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const override { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> ended_{false};  // the listen loop has returned
    int port_ = 0;
};

}  // namespace

}  // namespace kedai::site_listener

extern "C" __attribute__((visibility("default"))) kedai::site_listener::Listener* kedai_site_listen(
    int port, kedai::site_listener::GetFn get, kedai::site_listener::HitFn hit, std::string* error) {
    auto l = std::make_unique<kedai::site_listener::HttplibListener>();
    if (!l->listen(port, std::move(get), std::move(hit), error)) return nullptr;
    return l.release();
}
static_assert(std::is_same_v<decltype(&kedai_site_listen), kedai::site_listener::ListenFn>);
