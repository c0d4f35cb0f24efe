/*
 * Runs a real site server over a scratch folder and checks, through an HTTP client, what it
 * serves, what it refuses and which errors it reports. The fixture rebuilds the folder for each
 * test, and a server started on port 0 is asked afterwards which port it got. One test goes
 * through start_site_for_run instead, which takes the folder from a game file's settings. The last
 * test needs neither folder nor server: it checks expand_site on plain strings.
 */
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ServeCommand.h"
#include "engine/Game.h"
#include "engine/SiteServer.h"

namespace kedai {
namespace {

class SiteServerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("kedai-site-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "p");
        std::ofstream(dir / "dialog.html") << "#AWAL_CODE_HTML webaktif\n{site}/img/a.png\n";
        std::ofstream(dir / "p" / "index.html") << "index";
        // The 10 bytes are one for \x89, three for PNG and six for {site}. The placeholder is
        // there so that a server that rewrote pictures would change the body.
        std::ofstream(dir / "pic.png", std::ios::binary) << std::string("\x89PNG{site}", 10);
        // Lies beside the served folder, so a path that climbs out would find a real file: a 404
        // for it means refused, not merely absent.
        std::ofstream(dir.parent_path() / "kedai-site-secret.txt") << "secret";
    }
    void TearDown() override {
        // The error_code overloads report failures instead of throwing, so a file that is already
        // gone does not stop the rest of the cleanup.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::remove(dir.parent_path() / "kedai-site-secret.txt", ec);
    }
};

TEST_F(SiteServerTest, ServesTheFolderOnLoopbackAndFillsInItsAddress) {
    std::string error;
    auto server = SiteServer::start(dir.string(), 0, &error);
    ASSERT_TRUE(server) << error;
    EXPECT_GT(server->port(), 0);
    EXPECT_EQ(server->base_url(), "http://127.0.0.1:" + std::to_string(server->port()));
    httplib::Client client("127.0.0.1", server->port());
    // The last three paths climb out with plain dots, percent-encoded dots and encoded
    // backslashes. From /p/, the first step up reaches the served folder and the second its
    // parent, where the secret lies. "/p" must answer 200 directly, not with a redirect.
    struct Case {
        std::string path;
        int status;
        std::string body;
    } cases[] = {
        {"/dialog.html", 200, "#AWAL_CODE_HTML webaktif\n" + server->base_url() + "/img/a.png\n"},
        {"/pic.png", 200, std::string("\x89PNG{site}", 10)},  // pictures are served as they are
        {"/p/", 200, "index"},
        {"/p", 200, "index"},
        {"/missing.html", 404, ""},
        {"/../kedai-site-secret.txt", 404, ""},
        {"/p/%2e%2e/%2e%2e/kedai-site-secret.txt", 404, ""},
        {"/p/..%5c..%5ckedai-site-secret.txt", 404, ""},
    };
    for (const auto& c : cases) {
        auto res = client.Get(c.path.c_str());
        // An empty result means no answer came at all, and it has no status to read, so the test
        // has to stop here.
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(res->body, c.body) << c.path;
        }
    }
    // Each request is counted once its answer has gone out, on the server's thread: the client
    // can read an answer before the server has counted it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Refused and missing paths count too: eight cases make eight requests. The deadline only
    // keeps a wrong count from hanging the test; the check after the loop decides.
    while (server->requests() < std::size(cases) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(server->requests(), std::size(cases));
}

TEST_F(SiteServerTest, ClearErrorsForAMissingFolderOrATakenPort) {
    std::string error;
    EXPECT_FALSE(SiteServer::start((dir / "nope").string(), 0, &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    auto first = SiteServer::start(dir.string(), 0, &error);
    ASSERT_TRUE(first);
    // The first server must still be alive here, since it is what holds the port.
    EXPECT_FALSE(SiteServer::start(dir.string(), first->port(), &error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

// Links are resolved before a file is served: one that leads out of the folder is a 404,
// one that stays inside it is served.
TEST_F(SiteServerTest, ServesOnlyWhatLinksResolveToInsideTheFolder) {
    namespace fs = std::filesystem;
    fs::create_symlink(dir.parent_path() / "kedai-site-secret.txt", dir / "secret_link");
    fs::create_symlink("/etc", dir / "etc_link");
    fs::create_symlink(dir / "dialog.html", dir / "p" / "inside_link.html");
    std::string error;
    auto server = SiteServer::start(dir.string(), 0, &error);
    ASSERT_TRUE(server) << error;
    httplib::Client client("127.0.0.1", server->port());
    const std::pair<const char*, int> cases[] = {
        {"/secret_link", 404}, {"/etc_link/passwd", 404}, {"/etc_link/", 404}, {"/p/inside_link.html", 200}};
    for (const auto& [path, status] : cases) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, status) << path;
        // The 404 bodies are searched as well, so an error page may not leak the target's text
        // either.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
        EXPECT_EQ(res->body.find("root:"), std::string::npos) << path;
    }
}

// A game file's site is a folder beside it: the file system's root (named as "/" or reached
// through "..") is refused rather than served for the whole run.
TEST_F(SiteServerTest, AGameFilesSiteIsNeverTheWholeFileSystem) {
    namespace fs = std::filesystem;
    std::string climb;
    // Adds one step up for each folder below the root: /tmp/x has the parts "/", "tmp" and "x",
    // which gives "../../". The path is made canonical first so that links in it do not falsify
    // the depth.
    for (const auto& part : fs::canonical(dir)) climb += part == "/" ? "" : "../";
    const std::pair<std::string, std::string> cases[] = {
        {"/", "'/' is an absolute path"},
        {"/tmp", "'/tmp' is an absolute path"},
        {climb, "is the file system's root"},
    };
    for (const auto& [site, why] : cases) {
        SCOPED_TRACE(site);
        const std::string game = (dir / "game.json").string();
        std::ofstream(game) << nlohmann::json{{"scenes", {"one"}}, {"settings", {{"site", site}}}}.dump();
        GameOptions opts;
        std::unique_ptr<SiteServer> server;
        std::string error;
        EXPECT_FALSE(start_site_for_run(game, "", false, opts, server, &error));
        EXPECT_FALSE(server);
        // rfind with position 0 matches only at the start, so the message has to open with the
        // game file and the setting's path.
        EXPECT_EQ(error.rfind(game + ": $.settings.site: ", 0), 0u) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // Here ".." leads from p to the scratch folder, so climbing is accepted as long as it does not
    // end at the root.
    const std::string game = (dir / "p" / "game.json").string();
    std::ofstream(game) << R"({"scenes": ["one"], "settings": {"site": ".."}})";
    GameOptions opts;
    std::unique_ptr<SiteServer> server;
    std::string error;
    EXPECT_TRUE(start_site_for_run(game, "", false, opts, server, &error)) << error;
    EXPECT_TRUE(server);
}

TEST(SiteAddress, PlaceholderExpansion) {
    struct Case {
        std::string_view text, site, want;
    } cases[] = {
        {"{site}/dialog.html", "http://127.0.0.1:5", "http://127.0.0.1:5/dialog.html"},
        {"{site}/a {site}/b", "http://h/", "http://h/a http://h/b"},
        {"https://fixed.example/x", "http://h", "https://fixed.example/x"},
        {"{site}/x", "", "{site}/x"},
        {"{sit}/x", "http://h", "{sit}/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_site(c.text, c.site), c.want) << c.text;
}

}  // namespace
}  // namespace kedai
