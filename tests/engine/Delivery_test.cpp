/*
 * Checks when answers from outside reach the game: first the delivery queue alone, then whole HTTP
 * requests made by routines against a local server. The fixture runs the server on its own thread,
 * and run() builds a new Game, starts a late and a quick request, and drives frames until both are
 * recorded with their frame number. Atomics carry the state shared by the test thread and the
 * server's handlers. It compiles only where httplib is found.
 */
#if __has_include(<httplib.h>)
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "EngineTestKit.h"
#include "engine/Delivery.h"

namespace kedai::test {
namespace {

using namespace std::chrono_literals;

TEST(DeliveryQueue, CallbacksRunByDueTimeThenCallOrder) {
    DeliveryQueue q;
    std::vector<int> ran;
    q.at(0.5, [&] { ran.push_back(3); });
    q.at(0.2, [&] { ran.push_back(1); });
    q.at(0.2, [&] {
        ran.push_back(2);
        q.at(0.2, [&] { ran.push_back(4); });  // due already: runs in the same hand-over
    });
    q.at(0.9, [&] { ran.push_back(5); });
    q.run_due(0.1);
    EXPECT_TRUE(ran.empty());
    // The entry added while the queue runs has time 0.2, so it goes ahead of the one at 0.5: 1, 2,
    // 4, 3. The entry at 0.9 stays pending.
    q.run_due(0.6);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(q.pending(), 1u);
}

class Getter : public Component {
public:
    std::vector<std::pair<std::string, std::uint64_t>> got;  // path, frame of the hand-over
    // Both strings are taken by value because the coroutine keeps its parameters across the wait;
    // a reference to a caller's temporary would dangle.
    Routine fetch(std::string url, std::string path) {
        auto req = game().http().get(std::move(url));
        co_await wait_for(*req);
        got.emplace_back(req->ok() ? path : "error " + req->error(), time().frame_count());
    }
    static void describe(TypeBuilder<Getter>&) {}
};

// A real server, one answer quick and one late by a real 150 ms; or, with `late_after_fast`,
// late until the quick one has reached the game, however slowly a loaded machine runs it.
class DeliveryTest : public EngineTest {
protected:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> late_after_fast{false};
    std::atomic<bool> fast_handed_over{false};
    void SetUp() override {
        EngineTest::SetUp();
        registry.add<Getter>("Getter");
        server.Get("/fast", [](const httplib::Request&, httplib::Response& r) { r.set_content("fast", "text/plain"); });
        server.Get("/late", [this](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(150ms);
            // The deadline lets the handler return even if the quick result never arrives, so
            // stopping the server cannot wait on it forever.
            const auto until = std::chrono::steady_clock::now() + 30s;
            while (late_after_fast && !fast_handed_over && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            r.set_content("late", "text/plain");
        });
        // Binding here, before the thread starts, makes the port known to the test thread without
        // any hand-over.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // listen_after_bind() returns only once the server is stopped, so stop() has to come
        // before join(). The thread is not joinable if SetUp failed at the port check.
        server.stop();
        if (thread.joinable()) thread.join();
        EngineTest::TearDown();
    }
    // With a site, requests use that name as their base and site_address tells the Game where it
    // really lives; without one they go straight to the local port.
    std::vector<std::pair<std::string, std::uint64_t>> run(bool deterministic, std::string site = "") {
        GameOptions o;
        o.deterministic_network = deterministic;
        if (!site.empty()) {
            o.site_url = site;
            o.site_address = "http://127.0.0.1:" + std::to_string(port);
        }
        game = std::make_unique<Game>(registry, o);
        load({{"objects", {{{"name", "G"}, {"components", {{{"type", "Getter"}}}}}}}});
        auto* g = find("G")->get_component<Getter>();
        const std::string base = site.empty() ? "http://127.0.0.1:" + std::to_string(port) : site;
        g->start_routine("fetch", g->fetch(base + "/late", "late"));
        g->start_routine("fetch", g->fetch(base + "/fast", "fast"));
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (g->got.size() < 2 && std::chrono::steady_clock::now() < until) {
            game->frame();
            // Releases the late handler when late_after_fast is set, and only after the quick
            // result is in the component's list.
            fast_handed_over = std::any_of(g->got.begin(), g->got.end(), [](const auto& p) { return p.first == "fast"; });
            if (!deterministic) std::this_thread::sleep_for(1ms);
        }
        // Copied first, because g belongs to the Game that the next line destroys.
        auto out = g->got;
        game.reset();
        return out;
    }
};

TEST_F(DeliveryTest, HeadlessRunsHandResultsOverAtFramesFixedByGameTime) {
    const auto first = run(true);
    ASSERT_EQ(first.size(), 2u);
    // Both asked in the same frame: both handed over 0.1 s of game time later, in request
    // order, however long the late one really took.
    EXPECT_EQ(first[0].first, "late");
    EXPECT_EQ(first[1].first, "fast");
    EXPECT_EQ(first[0].second, first[1].second);
    // 0.1 s is 6 frames of 1/60 s; the upper bound leaves two frames of room.
    EXPECT_GE(first[0].second, 6u);
    EXPECT_LE(first[0].second, 8u);
    EXPECT_EQ(run(true), first);
}

TEST_F(DeliveryTest, AFixedSiteNameReachesTheServerOnItsPort) {
    // The .invalid domain is reserved and never resolves, so an answer proves that the connection
    // went to site_address.
    const auto got = run(true, "http://site.kedai.invalid");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "late");
    EXPECT_EQ(got[1].first, "fast");
}

TEST_F(DeliveryTest, LiveRunsHandResultsOverAsTheyArrive) {
    // Has to be set before run() starts the requests; it makes the order certain instead of a
    // matter of timing.
    late_after_fast = true;
    const auto got = run(false);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "fast");
    EXPECT_EQ(got[1].first, "late");
    EXPECT_LT(got[0].second, got[1].second);
}

}  // namespace
}  // namespace kedai::test
#endif
