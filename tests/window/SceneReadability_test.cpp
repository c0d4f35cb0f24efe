// What a player sees of the sample scenes, read from the window's pixels: texts that read,
// buttons that can be reached, a stall that looks like one, one ad on screen at a time.
#include "window/WindowFixture.h"

#include <algorithm>
#include <cmath>

#include "ads/networks/SimulatedNetworks.h"
#include "engine/SceneBuilder.h"
#include "engine/components/Rendering.h"
#include "support/UiAudit.h"

namespace kedai::test {

namespace {

const std::string kScenes = std::string(KEDAI_SOURCE_DIR) + "/scenes/";
constexpr int kW = 960, kH = 540;

// Relative luminance of an sRGB pixel, as contrast ratios are defined on it.
float relative_luminance(const unsigned char* px) {
    auto lin = [](unsigned char c) {
        const float v = c / 255.0f;
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(px[0]) + 0.7152f * lin(px[1]) + 0.0722f * lin(px[2]);
}

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window pixels, top-left origin, x1/y1 past the end
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

int difference(const Picture& a, const Picture& b, std::size_t i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    return d;
}

// Pixels of a box that differ between two frames by more than `threshold` (summed over RGB).
std::vector<std::size_t> changed(const Picture& a, const Picture& b, const PixelBox& box, int threshold = 24) {
    std::vector<std::size_t> out;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            if (difference(a, b, i) > threshold) out.push_back(i);
        }
    return out;
}

}  // namespace

class SceneReadabilityTest : public WindowFixture {
protected:
    // A UI element's rectangle in window pixels, clipped to the window.
    PixelBox box_of(const UiElement& e) {
        const Vec2 a = player->window_point({e.screen.min.x, e.screen.max().y});
        const Vec2 b = player->window_point({e.screen.max().x, e.screen.min.y});
        return {std::clamp(int(std::ceil(a.x)), 0, kW), std::clamp(int(std::ceil(a.y)), 0, kH),
                std::clamp(int(std::floor(b.x)), 0, kW), std::clamp(int(std::floor(b.y)), 0, kH)};
    }

    // Every active Text with something to say has glyphs on screen, at a contrast of at
    // least 3:1 against what lies behind them (the same frame drawn without that text).
    void expect_texts_read(const std::string& where) {
        const Picture with = frame_picture();
        for (const UiElement& e : ui_elements(*game)) {
            if (!e.text) continue;
            auto* text = const_cast<Text*>(e.text);
            const std::string said = text->text;
            text->text.clear();
            const Picture without = frame_picture();
            text->text = said;
            const auto glyphs = changed(with, without, box_of(e));
            const std::string what = where + " " + ui_path(*e.object) + " \"" + said + "\"";
            ASSERT_GE(glyphs.size(), 8u) << what << ": no glyphs on screen";
            // The glyphs' cores: the pixels that changed most (edges blend into the background).
            int most = 0;
            for (std::size_t i : glyphs) most = std::max(most, difference(with, without, i));
            float fg = 0, bg = 0;
            int n = 0;
            for (std::size_t i : glyphs)
                if (difference(with, without, i) * 2 >= most) {
                    fg += relative_luminance(&with.rgba[i]);
                    bg += relative_luminance(&without.rgba[i]);
                    ++n;
                }
            fg /= float(n);
            bg /= float(n);
            const float ratio = (std::max(fg, bg) + 0.05f) / (std::min(fg, bg) + 0.05f);
            EXPECT_GE(ratio, 3.0f) << what;
        }
    }

    // No active Button lies wholly under another element: repainting its image shows.
    void expect_buttons_reachable(const std::string& where) {
        const Picture before = frame_picture();
        for (const UiElement& e : ui_elements(*game)) {
            if (!e.button) continue;
            auto* image = const_cast<Object*>(e.object)->get_component<Image>();
            if (!image || !image->enabled()) continue;
            const Vec4 was = image->color;
            image->color = was.x > 0.5f && was.y < 0.5f ? Vec4(0, 1, 0, 1) : Vec4(1, 0, 1, 1);
            const Picture marked = frame_picture();
            image->color = was;
            EXPECT_GT(changed(before, marked, box_of(e)).size(), 0u) << where << " " << ui_path(*e.object) << " is hidden";
        }
    }
};

TEST_F(SceneReadabilityTest, MenuHudAndLevelSelectTextsReadAndButtonsShow) {
    for (const char* scene : {"menu", "level1", "levelselect"}) {
        make_game();
        game->load(kScenes + scene + ".json");
        step(60);
        ASSERT_TRUE(open_window(kW, kH));
        expect_texts_read(scene);
        expect_buttons_reachable(scene);
        player.reset();
    }
}

// The stall at noon: the floor fills at least a third of the frame, and every customer in
// view (not behind the HUD) is drawn as a figure.
TEST_F(SceneReadabilityTest, StallAtNoonShowsItsFloorAndEveryCustomer) {
    game->load(kScenes + "stall.json");
    step(1);
    records().PlayerInventory.JAM = 12;
    records().PlayerInventory.MENIT = 0;
    run_for(60);
    ASSERT_TRUE(open_window(kW, kH));
    const Picture noon = frame_picture();
    Renderer* floor = component<Renderer>("Lantai");
    ASSERT_NE(floor, nullptr);
    floor->visible = false;
    const Picture bare = frame_picture();
    floor->visible = true;
    const auto floor_pixels = changed(noon, bare, {0, 0, kW, kH});
    EXPECT_GE(floor_pixels.size() * 3, std::size_t(kW) * kH) << "the floor covers " << floor_pixels.size() << " pixels";

    const auto to_clip = camera_view_projection(game->world(), float(kW) / float(kH));
    ASSERT_TRUE(to_clip);
    const auto hud = ui_elements(*game);
    int in_view = 0;
    std::vector<Object*> customers;
    game->world().for_each_object([&](Object& o) {
        if (o.active_in_hierarchy() && !o.hidden() && o.compare_tag("NPCpembeli")) customers.push_back(&o);
    });
    for (Object* c : customers) {
        const glm::vec4 clip = *to_clip * glm::vec4(c->position() + Vec3(0, 1.2f, 0), 1.0f);
        if (clip.w <= 0) continue;
        const Vec2 ndc = Vec2(clip) / clip.w;
        if (std::abs(ndc.x) > 0.95f || std::abs(ndc.y) > 0.95f) continue;
        const Vec2 screen = (ndc * 0.5f + 0.5f) * game->input().screen_size();
        const bool behind_hud =
            std::any_of(hud.begin(), hud.end(), [&](const UiElement& e) { return e.covers && e.screen.contains(screen); });
        if (behind_hud) continue;
        ++in_view;
        std::vector<Renderer*> parts;
        std::vector<Object*> todo{c};
        while (!todo.empty()) {
            Object* o = todo.back();
            todo.pop_back();
            if (auto* r = o->get_component<Renderer>(); r && r->visible) parts.push_back(r);
            for (auto h : o->children())
                if (Object* ch = o->resolve(h)) todo.push_back(ch);
        }
        for (Renderer* r : parts) r->visible = false;
        const Picture without = frame_picture();
        for (Renderer* r : parts) r->visible = true;
        EXPECT_GE(changed(noon, without, {0, 0, kW, kH}).size(), 40u) << ui_path(*c) << " has no figure";
    }
    EXPECT_GE(in_view, 1) << customers.size() << " customers, none in view";
}

// The sample session with every full-screen show held open as a card (as in a window): a
// show asked for while a card is open is refused, so there is never more than one card; the
// one that is open covers the game.
TEST_F(SceneReadabilityTest, NeverTwoFullScreenCards) {
    ASSERT_NO_FATAL_FAILURE(load_game_with_site(kScenes + "game.json"));
    nlohmann::json events = nlohmann::json::array({{{"frame", 0}, {"ad", "cards"}}});
    for (const auto& e : read_json_file(kScenes + "game.input.json")) events.push_back(e);
    game->set_input_script(InputScript::from_json(events, "session with cards"));
    SimAdNetworks* ads = simulated_ad_networks(*game);
    ASSERT_NE(ads, nullptr);
    std::size_t most = 0;
    for (int frame = 0; frame < 60 * 14; ++frame) {
        step(1);
        const auto open = ads->ad_overlays();
        most = std::max<std::size_t>(
            most, std::count_if(open.begin(), open.end(), [](const AdOverlay& o) { return o.kind != AdOverlay::Kind::Banner; }));
    }
    EXPECT_EQ(most, 1u);
    const auto& journal = ads->context().journal;
    EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [](const std::string& l) {
        return l.find("OnAdFullScreenContentFailed interstitial") != std::string::npos;
    })) << "the interstitial asked for under the open video was not refused";
    ASSERT_TRUE(open_window(kW, kH));
    player->set_ad_source(ads);
    const Picture card = frame_picture();
    player->set_ad_source(nullptr);
    const Picture game_only = frame_picture();
    EXPECT_GT(changed(card, game_only, {0, 0, kW, kH}).size(), std::size_t(kW) * kH / 2) << "the card does not cover the game";
}

}  // namespace kedai::test
