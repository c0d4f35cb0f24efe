#pragma once
#include <functional>
#include <string>

// The settings site's HTTP transport: cpp-httplib (and the TLS libraries it links) in the
// module kedai-site.so, which SiteServer::start loads (engine/Modules.h), so a run that serves
// no site never maps them. The module knows no files: SiteServer answers each path.

namespace kedai::site_listener {

struct Page {
    int status = 404;
    std::string type;  // Content-Type
    std::string body;
};
using GetFn = std::function<Page(const std::string& path)>;  // on a server thread
// On a server thread, once per answered request.
using HitFn = std::function<void(const std::string& method, const std::string& path, int status)>;

class Listener {
public:
    virtual ~Listener() = default;  // stops serving and joins the server's threads
    virtual int port() const = 0;
};

// The module's entry, kEntry: serves GET on 127.0.0.1:port (0 picks a free port) from its
// own threads until destroyed; nullptr with *error set when the port is taken or none is free.
using ListenFn = Listener* (*)(int port, GetFn get, HitFn hit, std::string* error);
inline constexpr const char* kModuleFile = "kedai-site.so";
inline constexpr const char* kEntry = "kedai_site_listen";

}  // namespace kedai::site_listener
