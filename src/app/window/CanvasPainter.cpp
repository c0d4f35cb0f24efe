/*
 * Paints the root canvases into an ImGui draw list, back to front. For each canvas, paint builds a
 * Painter whose tree walk places an object in its parent's rectangle, draws its widgets and then
 * descends to its children, so children cover their parents. Textures are looked up by sprite name
 * on first use and cached in textures_, where 0 records a miss. Uploading or freeing them needs
 * the GL context current, and load_fonts has to run before the atlas is built.
 */
#include "app/window/CanvasPainter.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/UiLayout.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

namespace {

// Clamped first because a component outside 0 to 1 would spill into the neighbouring bytes of the
// packed colour. Adding 0.5 rounds to nearest: 0.5 becomes 128.
ImU32 rgba(Vec4 c) {
    c = glm::clamp(c, Vec4(0), Vec4(1));
    return IM_COL32(int(c.x * 255 + 0.5f), int(c.y * 255 + 0.5f), int(c.z * 255 + 0.5f), int(c.w * 255 + 0.5f));
}

struct Painter {
    ImDrawList& list;
    const ScreenView& view;
    const Canvas& canvas;
    CanvasPainter& owner;
    std::function<unsigned(const std::string&)> texture;

    // A canvas rectangle to window points: top-left and bottom-right.
    std::pair<ImVec2, ImVec2> window_rect(const UiRect& r) const {
        // The canvas has y up and the window y down, so the window's top-left corner comes from
        // min.x with max().y. Swapping the corners would make the widths and heights in element()
        // negative.
        const Vec2 a = view.to_window(canvas_to_screen(canvas, {r.min.x, r.max().y}));
        const Vec2 b = view.to_window(canvas_to_screen(canvas, {r.max().x, r.min.y}));
        return {ImVec2(a.x, a.y), ImVec2(b.x, b.y)};
    }

    void element(const Object& o, const UiRect& rect) {
        const auto [a, b] = window_rect(rect);
        const float w = b.x - a.x, h = b.y - a.y;
        const Button* button = o.get_component<Button>();
        Vec4 tint(1);
        // A Button draws nothing itself: it only tints the Image on the same object. A disabled
        // Button component leaves the tint white, whereas an enabled one that is not interactable
        // applies its disabled colour.
        if (button && button->enabled()) tint = button->interactable ? button->normal_color : button->disabled_color;
        if (auto* img = o.get_component<Image>(); img && img->enabled()) {
            const Vec4 c = img->color * tint;
            const float fill = glm::clamp(img->fill_amount, 0.0f, 1.0f);
            // A partial fill crops from the right instead of squeezing the picture: with fill
            // 0.25, a 200-point-wide image is drawn 50 points wide and samples only the left
            // quarter of its texture.
            const ImVec2 end(a.x + w * fill, b.y);
            const unsigned tex = img->sprite.empty() ? 0 : texture(img->sprite);
            if (tex)
                list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), a, end, ImVec2(0, 0), ImVec2(fill, 1),
                              rgba(c));
            else list.AddRectFilled(a, end, rgba(c), std::min(std::min(w, h) * 0.08f, 12.0f * view.size.y / view.screen.y));
        }
        if (auto* t = o.get_component<Toggle>(); t && t->enabled()) {
            const float s = std::min(h, w) * 0.8f;
            const ImVec2 box_a(a.x + 2, a.y + (h - s) * 0.5f), box_b(box_a.x + s, box_a.y + s);
            list.AddRectFilled(box_a, box_b, IM_COL32(245, 245, 245, 255), 3);
            list.AddRect(box_a, box_b, IM_COL32(40, 40, 40, 255), 3, 0, 2);
            if (t->is_on)
                list.AddRectFilled(ImVec2(box_a.x + s * 0.22f, box_a.y + s * 0.22f),
                                   ImVec2(box_b.x - s * 0.22f, box_b.y - s * 0.22f), IM_COL32(40, 160, 60, 255), 2);
        }
        if (auto* sl = o.get_component<Slider>(); sl && sl->enabled()) {
            const float span = sl->max_value - sl->min_value;
            // Equal limits would divide by zero, so the knob then rests at the left. A reversed
            // range still works: min 10, max 0 and value 5 give -5 / -10 = 0.5.
            const float f = span != 0 ? glm::clamp((sl->value - sl->min_value) / span, 0.0f, 1.0f) : 0.0f;
            const float cy = (a.y + b.y) * 0.5f, th = std::max(3.0f, h * 0.25f);
            list.AddRectFilled(ImVec2(a.x, cy - th * 0.5f), ImVec2(b.x, cy + th * 0.5f), IM_COL32(90, 90, 90, 220), th * 0.5f);
            list.AddRectFilled(ImVec2(a.x, cy - th * 0.5f), ImVec2(a.x + w * f, cy + th * 0.5f), IM_COL32(70, 150, 230, 255),
                               th * 0.5f);
            list.AddCircleFilled(ImVec2(a.x + w * f, cy), std::max(4.0f, h * 0.4f), IM_COL32(250, 250, 250, 255));
        }
        if (auto* j = o.get_component<Joystick>(); j && j->enabled()) {
            const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            const float r = std::min(w, h) * 0.5f;
            list.AddCircleFilled(c, r, IM_COL32(255, 255, 255, 60));
            list.AddCircle(c, r, IM_COL32(255, 255, 255, 160), 0, 2);
            // Vertical is subtracted because window y grows downwards. At full deflection along
            // one axis the knob's centre is 0.6 r out and its radius 0.4 r, so it just touches the
            // rim.
            list.AddCircleFilled(ImVec2(c.x + j->horizontal * r * 0.6f, c.y - j->vertical * r * 0.6f), r * 0.4f,
                                 IM_COL32(255, 255, 255, 170));
        }
        // Drawn last so that a label lies on top of the image or widget of its own object.
        if (auto* t = o.get_component<Text>(); t && t->enabled() && !t->text.empty()) text(*t, a, w, h);
    }

    // The text centred in its rectangle, wrapped at its width; without a font size, the
    // largest size (up to about the rectangle's height) at which the wrapped lines fit.
    void text(const Text& t, ImVec2 a, float w, float h) {
        const float unit = view.size.y / view.screen.y * canvas_scale(canvas);  // window points per canvas unit
        const char* begin = t.text.c_str();
        const char* end = begin + t.text.size();
        float size = t.font_size > 0 ? t.font_size * unit : std::min(h * 0.62f, 72.0f * unit);
        size = std::max(size, 7.0f);
        // A short label keeps to one line if it can, at no less than 45% of its size.
        if (t.font_size <= 0 && std::find(begin, end, '\n') == end) {
            // Measured with no wrap width. For example, a label 200 wide in a rectangle of 100
            // passes the test (200 * 0.45 = 90) and shrinks to 0.48 of its size, the 0.96 leaving
            // a small margin against wrapping.
            const float one_line = owner.font_for(size)->CalcTextSizeA(size, FLT_MAX, 0, begin, end).x;
            if (one_line > w && one_line * 0.45f <= w) size *= w / one_line * 0.96f;
        }
        std::vector<std::pair<const char*, const char*>> lines;
        ImFont* font = nullptr;
        // Each pass wraps the whole text at the current size and, if it does not fit, retries 10%
        // smaller. A start at 72 takes 23 reductions to reach the floor of 7, which the 24th pass
        // lays out. The font is picked anew each time because a smaller size may have a closer
        // baked one.
        for (int tries = 0; tries < 24; ++tries) {
            font = owner.font_for(size);
            const float scale = size / font->FontSize;
            lines.clear();
            // The bound includes end so that a trailing newline yields a last empty line; "A\n\nB"
            // gives three lines, the middle one empty.
            for (const char* para = begin; para <= end;) {
                const char* para_end = std::find(para, end, '\n');
                for (const char* at = para; at < para_end || (at == para && at == para_end);) {
                    const char* stop = at < para_end ? font->CalcWordWrapPositionA(scale, at, para_end, w) : para_end;
                    if (stop == at && at < para_end) ++stop;  // a glyph wider than the rectangle still shows
                    lines.emplace_back(at, stop);
                    at = stop;
                    while (at < para_end && *at == ' ') ++at;
                    // An empty paragraph enters the loop through its second condition, which stays
                    // true; without this break it would add empty lines forever.
                    if (at == para_end) break;
                }
                para = para_end + 1;
            }
            float widest = 0;
            for (auto [from, to] : lines) widest = std::max(widest, font->CalcTextSizeA(size, FLT_MAX, 0, from, to).x);
            // An explicit font size is accepted on the first pass even if the text overflows.
            // Otherwise both height and width must fit, with 2% of slack.
            if (t.font_size > 0 || size <= 7.0f || (float(lines.size()) * size <= h * 1.02f && widest <= w * 1.02f)) break;
            size = std::max(7.0f, size * 0.9f);
        }
        const float block = float(lines.size()) * size;
        // A block taller than the rectangle gives a negative offset, so it overflows equally above
        // and below.
        float y = a.y + (h - block) * 0.5f;
        for (auto [from, to] : lines) {
            const ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0, from, to);
            list.AddText(font, size, ImVec2(std::round(a.x + (w - ext.x) * 0.5f), std::round(y)), rgba(t.color), from, to);
            y += size;
        }
    }

    // An inactive object hides its whole subtree. The root takes the canvas rectangle as it is,
    // and an object without a RectTransform passes its parent's rectangle on to its children.
    void tree(const Object& o, const UiRect& parent, bool root) {
        if (!o.active_in_hierarchy()) return;
        UiRect rect = parent;
        if (!root)
            if (auto* rt = o.get_component<RectTransform>()) rect = place_in_parent(*rt, parent).rect;
        element(o, rect);
        for (auto h : o.children())
            if (const Object* c = o.resolve(h)) tree(*c, rect, false);
    }
};

}  // namespace

namespace {
// The canvas font (fonts-dejavu-core), baked at a few pixel sizes: a text is drawn from the
// nearest baked size at or above its own, so glyphs are scaled down, never blown up.
constexpr const char* kCanvasFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Must stay ascending: font_for takes the first size that is large enough.
constexpr float kBakedSizes[] = {14, 20, 28, 40, 56, 80};
}  // namespace

void CanvasPainter::load_fonts(ImFontAtlas& atlas) {
    // The atlas owns the fonts and this list only points into it, so pointers from an earlier load
    // are dropped before new ones are added.
    fonts_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(kCanvasFont, ec)) return;
    for (float px : kBakedSizes) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        if (ImFont* f = atlas.AddFontFromFileTTF(kCanvasFont, px, &cfg)) fonts_.push_back(f);
    }
}

// A request for 30 gets the font baked at 40; one for 100 exceeds them all and gets the 80.
ImFont* CanvasPainter::font_for(float pixels) const {
    if (fonts_.empty()) return ImGui::GetFont();
    for (ImFont* f : fonts_)
        if (f->FontSize >= pixels) return f;
    return fonts_.back();
}

// Clearing the map makes a second call harmless, as when the destructor follows an explicit
// release. Entries of 0 hold no texture to delete.
void CanvasPainter::release() {
    for (auto& [name, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
    textures_.clear();
}

void CanvasPainter::set_sprite(const std::string& name, const DecodedImage& image) {
    // A new name starts at 0 and gets a texture; a known one keeps its id and has its pixels
    // replaced.
    unsigned& tex = textures_[name];
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
}

void CanvasPainter::set_picture_source(std::function<const DecodedImage*(const std::string&)> source) {
    pictures_ = std::move(source);
    std::erase_if(textures_, [](const auto& entry) { return entry.second == 0; });  // misses are asked again
}

unsigned CanvasPainter::texture_for(const std::string& sprite) {
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    // The miss is stored before searching, so a name without a picture does not hit the disk on
    // every frame. It stands until set_sprite supplies the name or set_picture_source clears the
    // misses.
    textures_[sprite] = 0;
    if (pictures_)
        if (const DecodedImage* picture = pictures_(sprite); picture && picture->width > 0 && picture->height > 0) {
            set_sprite(sprite, *picture);
            return textures_[sprite];
        }
    // A sprite names a PNG or JPEG file in the scene's folder; a name with a path part or
    // no such file draws as a plain rectangle.
    const std::filesystem::path name(sprite);
    if (name.has_parent_path() || name.is_absolute()) return 0;
    // The name is tried as given first, then with each extension; a file that does not decode
    // moves the search on to the next candidate.
    for (const char* ext : {"", ".png", ".jpg"}) {
        const auto path = std::filesystem::path(folder_) / (sprite + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (auto img = decode_image(bytes.str(), 4096, nullptr)) {
            set_sprite(sprite, *img);
            return textures_[sprite];
        }
    }
    return 0;
}

void CanvasPainter::paint(Game& game, ImDrawList& list, const ScreenView& view) {
    const std::vector<Canvas*> roots = root_canvases_in_draw_order(game.world());
    list.PushClipRect(ImVec2(view.origin.x, view.origin.y), ImVec2(view.origin.x + view.size.x, view.origin.y + view.size.y));
    for (Canvas* c : roots) {
        // The lambda gives Painter access to the private texture_for.
        Painter p{list, view, *c, *this, [this](const std::string& s) { return texture_for(s); }};
        p.tree(c->object(), canvas_rect(*c), true);
    }
    list.PopClipRect();
}

}  // namespace kedai
