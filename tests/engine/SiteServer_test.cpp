#include <httplib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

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
        std::ofstream(dir / "pic.png", std::ios::binary) << std::string("\x89PNG{site}", 10);
        std::ofstream(dir.parent_path() / "kedai-site-secret.txt") << "secret";
    }
    void TearDown() override {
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
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.status == 200) { EXPECT_EQ(res->body, c.body) << c.path; }
    }
    EXPECT_GE(server->requests(), std::size(cases) - 1);
}

TEST_F(SiteServerTest, ClearErrorsForAMissingFolderOrATakenPort) {
    std::string error;
    EXPECT_FALSE(SiteServer::start((dir / "nope").string(), 0, &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    auto first = SiteServer::start(dir.string(), 0, &error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(SiteServer::start(dir.string(), first->port(), &error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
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
