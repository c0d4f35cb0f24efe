#if __has_include(<httplib.h>)
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "EngineTestKit.h"
#include "engine/Http.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kedai::test {
namespace {

using namespace std::chrono_literals;

// stb may hand over its output in several pieces, so each one is appended to the string behind
// ctx.
void append_bytes(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); }

// 2x2: red, green / blue, white (opaque).
const unsigned char kPixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

std::string png_2x2() {
    std::string out;
    // The last argument is the row stride: 2 pixels of 4 bytes. PNG is lossless, so a test can
    // compare the decoded picture with kPixels byte for byte.
    stbi_write_png_to_func(append_bytes, &out, 2, 2, 4, kPixels, 8);
    return out;
}
std::string jpeg_2x2() {
    std::string out;
    // JPEG is lossy and has no alpha channel, so tests check only the size of what comes back, not
    // the colours.
    stbi_write_jpg_to_func(append_bytes, &out, 2, 2, 4, kPixels, 90);
    return out;
}

// gzip of "hello kedai", and of 4096 'x' (38 bytes that decode past a 1 KiB limit).
const std::string kGzipHello(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x57\xc8\x4e\x4d\x49\xcc\x04\x00\x50\x56\x53\x14\x0b\x00\x00"
    "\x00",
    31);
// The explicit length is needed here and above: the data contains zero bytes, and a constructor
// without it would stop at the first.
const std::string kGzipBomb(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xed\xc1\x01\x0d\x00\x00\x00\xc2\xa0\xda\x8f\x6f\x0f\x07\x14\x00\x00\x00\xf0\x6e\xc1"
    "\x77\x10\x3e\x00\x10\x00\x00",
    38);

// Polls until the request is done, for at most half a minute (a request ends by its own timeout first).
void await(HttpClient& client, const HttpRequest& req) {
    // Running out of time is silent, so a caller that depends on completion checks done()
    // afterwards. The steady clock keeps the limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!req.done() && std::chrono::steady_clock::now() < until) {
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
}

// A local server on 127.0.0.1 with one route per behaviour.
class HttpTest : public EngineTest {
protected:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because the server's threads count while the test thread reads.
    std::atomic<int> hits{0};

    void SetUp() override {
        EngineTest::SetUp();
        // Runs before route lookup, so it counts requests to unknown paths too. Returning
        // Unhandled lets the normal routing go on.
        server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++hits;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello kedai", "text/plain"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("nope", "text/plain");
        });
        server.Get("/big",
                   [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(2048, 'x'), "text/plain"); });
        // A chunked answer announces no total length, so the limit can only be noticed while data
        // arrives: 4 parts of 512 bytes make 2048.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                const std::string part(512, 'y');
                for (int i = 0; i < 4; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/text"); });
        server.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1/x"); });
        // Redirects to itself without end, so only the client's own limit on redirects can finish
        // it.
        server.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(300ms);
            r.set_content("late", "text/plain");
        });
        server.Get("/png", [](const httplib::Request&, httplib::Response& r) { r.set_content(png_2x2(), "image/png"); });
        server.Get("/garbage",
                   [](const httplib::Request&, httplib::Response& r) { r.set_content("not a picture", "image/png"); });
        server.Get("/huge-header", [](const httplib::Request&, httplib::Response& r) {
            r.set_header("X-Filler", std::string(1 << 20, 'h'));
            r.set_content("late", "text/plain");
        });
        // Each header is small, but ten of 10000 bytes exceed 65536 together, so the limit has to
        // count their sum.
        server.Get("/many-headers", [](const httplib::Request&, httplib::Response& r) {
            for (int i = 0; i < 10; ++i) r.set_header("X-Filler-" + std::to_string(i), std::string(10000, 'h'));
            r.set_content("late", "text/plain");
        });
        // Encoded by hand, as nginx's gzip_static sends files; a type the server does not compress itself.
        auto encoded = [this](const char* path, const char* encoding, std::string body) {
            // The handler runs after SetUp has returned, so body is captured by copy. encoding
            // stays a bare pointer, which requires a string literal from the caller.
            server.Get(path, [encoding, body](const httplib::Request&, httplib::Response& r) {
                r.set_header("Content-Encoding", encoding);
                r.set_content(body, "application/octet-stream");
            });
        };
        encoded("/gzip", "gzip", kGzipHello);
        encoded("/gzip-bomb", "gzip", kGzipBomb);
        encoded("/gzip-broken", "gzip", "this is no gzip stream at all");
        // The body is readable as it stands, yet the client must refuse it, since it cannot know
        // what the encoding means.
        encoded("/unknown-encoding", "x-kedai", "hello kedai");
        server.Get("/latin1", [](const httplib::Request&, httplib::Response& r) {
            // In strict ISO-8859-1 the byte 0x80 is a control character, but the expected text has
            // a euro sign: the label is read as Windows-1252, as browsers do.
            r.set_content("Caf\xe9 \x80", "text/html; charset=ISO-8859-1");
        });
        // No charset is declared, and 0xE9 followed by a space is not valid UTF-8, so this byte
        // becomes U+FFFD.
        server.Get("/not-utf8", [](const httplib::Request&, httplib::Response& r) { r.set_content("Caf\xe9 ok", "text/html"); });
        // url() gives usable addresses only after this line.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // Joining waits for the listener to end, so handlers that captured this do not outlive the
        // fixture, even when /slow is still sleeping.
        server.stop();
        if (thread.joinable()) thread.join();
        EngineTest::TearDown();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

TEST_F(HttpTest, TransfersEndWithTheRightResult) {
    struct Case {
        const char* path;
        bool ok;
        long status;
        const char* error;  // substring; "" means none
        const char* body;
    };
    // The status is that of the last response seen, even when the transfer fails: 302 for a
    // refused redirect, 0 when the timeout strikes before any response. An HTTP error keeps its
    // body ("nope"), while a body over the limit is dropped whole rather than cut at 1024 bytes.
    const Case cases[] = {
        {"/text", true, 200, "", "hello kedai"},
        {"/missing", false, 404, "HTTP 404", "nope"},
        {"/big", false, 200, "body over the limit", ""},
        {"/big-chunked", false, 200, "body over the limit", ""},
        {"/redirect", true, 200, "", "hello kedai"},
        {"/redirect-ftp", false, 302, "refused: only http and https", ""},
        {"/loop", false, 302, "redirect", ""},
        {"/slow", false, 0, "timeout", ""},
        {"/huge-header", false, 200, "response header over the limit", ""},
        {"/many-headers", false, 200, "response header over the limit of 65536 bytes", ""},
        {"/gzip", true, 200, "", "hello kedai"},
        {"/gzip-bomb", false, 200, "body over the limit", ""},
        {"/gzip-broken", false, 200, "cannot decode the body's Content-Encoding \"gzip\"", ""},
        {"/unknown-encoding", false, 200, "cannot decode the body's Content-Encoding \"x-kedai\"", ""},
        // Text is UTF-8 whatever the page was written in: its declared charset, else U+FFFD.
        {"/latin1", true, 200, "", "Caf\u00e9 \u20ac"},
        {"/not-utf8", true, 200, "", "Caf\ufffd ok"},
    };
    // One client serves all cases, so a failed transfer must not disturb the ones after it.
    HttpClient client;
    // The limit applies to decoded bytes: the 38 bytes of /gzip-bomb would fit, but the 4096 they
    // unpack to do not.
    client.settings().max_body_bytes = 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Short only where the timeout is the point: a loaded machine is slow at the rest.
        client.settings().total_timeout_ms = std::string(c.path) == "/slow" ? 100 : 10000;
        auto req = client.get(url(c.path));
        EXPECT_FALSE(req->done());
        await(client, *req);
        ASSERT_TRUE(req->done());
        EXPECT_EQ(req->ok(), c.ok) << req->error();
        EXPECT_EQ(req->status(), c.status);
        // An empty expectation needs the separate equality check, because searching for ""
        // succeeds in any string.
        if (*c.error) EXPECT_NE(req->error().find(c.error), std::string::npos) << req->error();
        else EXPECT_EQ(req->error(), "");
        EXPECT_EQ(req->text(), c.body);
    }
    EXPECT_EQ(client.in_flight(), 0u);
}

TEST_F(HttpTest, RefusedSchemesAndOfflineFailAtOnceWithoutNetwork) {
    HttpClient client;
    for (const char* u : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(u);
        auto req = client.get(u);
        // No poll() has run yet: a refusal has to be complete when get() returns.
        ASSERT_TRUE(req->done());
        EXPECT_FALSE(req->ok());
        EXPECT_EQ(req->error(), "refused: only http and https");
    }
    // Replaces the four letters of "http" in the address, since schemes compare without regard to
    // case.
    auto caps = client.get(url("/text").replace(0, 4, "HTTP"));
    await(client, *caps);
    EXPECT_TRUE(caps->ok()) << caps->error();

    GameOptions opts;
    opts.offline = true;
    Game offline(registry, opts);
    auto req = offline.http_client().get(url("/text"));
    ASSERT_TRUE(req->done());
    EXPECT_EQ(req->error(), "offline");
    // Gives a transfer that was started by mistake some frames in which to reach the server, where
    // hits would show it.
    offline.step(3);
    EXPECT_EQ(hits.load(), 1);  // only the upper-case one above
    EXPECT_EQ(offline.http_client().in_flight(), 0u);
}

TEST_F(HttpTest, BodyDecodesAsImageOrSaysWhyNot) {
    HttpClient client;
    // The three transfers run side by side on one client, and waiting for one also moves the
    // others along.
    auto png = client.get(url("/png"));
    auto garbage = client.get(url("/garbage"));
    auto missing = client.get(url("/missing"));
    await(client, *png);
    await(client, *garbage);
    await(client, *missing);

    const DecodedImage* img = png->image();
    ASSERT_NE(img, nullptr) << png->image_error();
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->rgba, std::vector<unsigned char>(std::begin(kPixels), std::end(kPixels)));
    EXPECT_EQ(png->image(), img);  // decoded once

    // The transfer and the picture are judged separately: the bytes arrived, so ok() holds, but
    // they do not decode.
    EXPECT_TRUE(garbage->ok());
    EXPECT_EQ(garbage->image(), nullptr);
    EXPECT_NE(garbage->image_error(), "");
    EXPECT_EQ(missing->image(), nullptr);
    // For a failed transfer the picture's error repeats the HTTP one instead of complaining about
    // the bytes of "nope".
    EXPECT_NE(missing->image_error().find("HTTP 404"), std::string::npos);

    client.settings().max_image_side = 1;
    // Needs a new request, because the first one keeps the picture it has already decoded.
    auto small_limit = client.get(url("/png"));
    await(client, *small_limit);
    EXPECT_EQ(small_limit->image(), nullptr);
    EXPECT_NE(small_limit->image_error().find("limit"), std::string::npos) << small_limit->image_error();
}

TEST(DecodeImage, RefusesWhatIsNoPictureOrTooLarge) {
    const std::string png = png_2x2();
    std::string error;
    auto jpeg = decode_image(jpeg_2x2(), 4096, &error);
    ASSERT_TRUE(jpeg) << error;
    EXPECT_EQ(jpeg->width, 2);
    // 2 x 2 pixels of 4 bytes: the result is RGBA even though a JPEG holds no alpha.
    EXPECT_EQ(jpeg->rgba.size(), 16u);

    struct Case {
        const char* name;
        std::string bytes;
        int max_side;
    };
    // A PNG begins with 8 signature bytes, then the length and type of the IHDR chunk at 4 bytes
    // each. The width therefore sits at bytes 16 to 19 and the height at 20 to 23, highest byte
    // first.
    std::string bad_size = png;
    bad_size[16] = '\x7f';  // width 2^30 + 2 in the header
    // The 33 bytes of "header only" are the signature plus the complete IHDR chunk (8 + 4 + 4 + 13
    // + 4), so that file ends just before its pixel data.
    const Case cases[] = {
        {"empty", "", 4096},
        {"text", "hello", 4096},
        {"truncated", png.substr(0, png.size() / 2), 4096},
        {"header only", png.substr(0, 33), 4096},
        {"huge header", bad_size, 4096},
        {"over the limit", png, 1},
        {"gif", "GIF89a\x02\x00\x02\x00\x00\x00\x00", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each time, so that a message left by the previous case cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(decode_image(c.bytes, c.max_side, &error));
        EXPECT_NE(error, "");
    }

    // Pictures too large to decode say so, from their header alone.
    auto png_sized = [&](std::uint32_t w, std::uint32_t h) {
        std::string b = png;
        // Writes both numbers highest byte first: 30000 is 0x7530 and becomes 00 00 75 30. The
        // chunk's checksum is left as it was, so the size has to be refused without relying on it.
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            b[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        return b;
    };
    std::string jpeg_huge = jpeg_2x2();
    // Start of the baseline frame header. After the marker come a two-byte length and one byte of
    // precision, which puts the height at offsets 5 and 6 and the width at 7 and 8.
    const auto sof = jpeg_huge.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    jpeg_huge[sof + 5] = jpeg_huge[sof + 7] = '\x75';  // 30000 high and wide
    jpeg_huge[sof + 6] = jpeg_huge[sof + 8] = '\x30';
    std::string jpeg_bad_table = jpeg_2x2();
    // Start of a Huffman table. After the marker, the length and the table's id come 16 counts,
    // one per code length; 32 in each makes the 512.
    const auto dht = jpeg_bad_table.find("\xff\xc4");
    ASSERT_NE(dht, std::string::npos);
    for (int k = 0; k < 16; ++k) jpeg_bad_table[dht + 5 + k] = '\x20';  // 512 symbols
    error.clear();
    EXPECT_FALSE(decode_image(jpeg_bad_table, 4096, &error));
    EXPECT_EQ(error, "image: corrupt JPEG (a Huffman table of more than 256 symbols)");
    error.clear();  // stb skips fill bytes before the start marker
    // substr(1) drops the first 0xFF of the start marker, which the last fill byte then replaces.
    // The table check must not assume that the marker stands at the very beginning.
    EXPECT_FALSE(decode_image(std::string(40, '\xff') + jpeg_bad_table.substr(1), 4096, &error));
    EXPECT_EQ(error, "image: corrupt JPEG (a Huffman table of more than 256 symbols)");

    std::string png_long_chunk = png;  // claims 1 GiB of compressed data in a few bytes
    const auto idat = png_long_chunk.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length is the four bytes before its type. The replacement needs its size spelled
    // out because it contains zeros.
    png_long_chunk.replace(idat - 4, 4, std::string("\x40\x00\x00\x00", 4));
    error.clear();
    EXPECT_FALSE(decode_image(png_long_chunk, 4096, &error));
    EXPECT_EQ(error, "image: corrupt PNG (a chunk runs past the end of the data)");

    // Here name is also the exact message expected. 4096x4096 passes the limit per side but has
    // 16777216 pixels; the last row raises the side limit to 30000, so only the pixel count can
    // refuse it.
    const Case too_large[] = {
        {"image: 30000x30000 is too large (over the 4096x4096 limit)", png_sized(30000, 30000), 4096},
        {"image: 4096x4096 is too large (over 4194304 pixels)", png_sized(4096, 4096), 4096},
        {"image: 30000x30000 is too large (over 4194304 pixels)", jpeg_huge, 30000},
    };
    for (const auto& c : too_large) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(decode_image(c.bytes, c.max_side, &error));
        EXPECT_EQ(error, c.name);
    }
}

TEST_F(HttpTest, ReleasedAndInFlightRequestsAreCleanedUp) {
    {
        HttpClient client;
        auto dropped = client.get(url("/slow"));
        client.poll();
        EXPECT_EQ(client.in_flight(), 1u);
        // Releasing the only handle abandons the transfer, but the client lets go of it in the
        // next poll().
        dropped.reset();
        client.poll();
        EXPECT_EQ(client.in_flight(), 0u);
    }
    auto keep = game->http_client().get(url("/slow"));
    // One frame gets the transfer going; the answer takes 300 ms, so it is still open when the
    // Game is destroyed.
    game->step(1);
    game.reset();  // with the transfer in flight
    // The handle outlives the Game, so the request must stay readable and count as done, or code
    // waiting for it would never finish.
    ASSERT_TRUE(keep->done());
    EXPECT_EQ(keep->error(), "cancelled");
}

class Fetcher : public Component {
public:
    // results and frames grow together: the same index in both belongs to one request.
    std::vector<std::string> results;
    std::vector<std::uint64_t> frames;
    Routine fetch(std::string u) {
        auto req = game().http().get(std::move(u));
        co_await wait_for(*req);
        // Failures are recorded as well, so the test can wait for two entries whatever the
        // outcome.
        results.push_back(req->ok() ? req->text() : "error: " + req->error());
        frames.push_back(time().frame_count());
    }
    static void describe(TypeBuilder<Fetcher>&) {}
};

TEST_F(HttpTest, RoutineResumesWhenTheRequestCompletesAndTheTraceSaysSo) {
    registry.add<Fetcher>("Fetcher");
    GameOptions opts;
    opts.trace_path = (tmp / "trace.jsonl").string();
    opts.deterministic_network = false;  // results as they arrive, as in a window
    game = std::make_unique<Game>(registry, opts);
    load({{"objects", {{{"name", "F"}, {"components", {{{"type", "Fetcher"}}}}}}}});
    auto* f = find("F")->get_component<Fetcher>();
    // The number the next frame will carry, and thus the earliest in which a routine can resume.
    const auto first_frame = game->time().frame_count() + 1;
    f->start_routine("fetch", f->fetch("ftp://127.0.0.1/"));
    f->start_routine("fetch", f->fetch(url("/text")));
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (f->results.size() < 2 && std::chrono::steady_clock::now() < until) {
        game->frame();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(f->results.size(), 2u);
    // The refused one is done at once and resumes in the first frame.
    EXPECT_EQ(f->results[0], "error: refused: only http and https");
    EXPECT_EQ(f->frames[0], first_frame);
    EXPECT_EQ(f->results[1], "hello kedai");
    // Destroying the Game ends the trace, so the file is complete before it is read.
    game.reset();

    std::ifstream in(opts.trace_path);
    std::vector<nlohmann::json> http;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        // rfind with position 0 tests for a prefix without searching the rest of the string.
        if (j["event"].get<std::string>().rfind("http_", 0) == 0) http.push_back(j);
    }
    // Two events for each of the two requests; /text finishes last, so its result is the final
    // one.
    ASSERT_EQ(http.size(), 4u);
    const nlohmann::json last = http.back();
    EXPECT_EQ(last["event"], "http_result");
    EXPECT_EQ(last["url"], url("/text"));
    EXPECT_EQ(last["ok"], true);
    EXPECT_EQ(last["status"], 200);
    // The length of "hello kedai".
    EXPECT_EQ(last["bytes"], 11);
}

}  // namespace
}  // namespace kedai::test
#endif
