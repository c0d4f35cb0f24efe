#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "engine/Math.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace kedai {

class Game;

// Where the game's screen (Input::screen_size, lower-left origin, y up) lies in the window:
// the top-left corner and size of the letterboxed view, in window points.
struct ScreenView {
    Vec2 origin{0};
    Vec2 size{1};
    Vec2 screen{1920, 1080};
    // A game screen point to window points (y down) and back.
    Vec2 to_window(Vec2 p) const { return {origin.x + p.x / screen.x * size.x, origin.y + (screen.y - p.y) / screen.y * size.y}; }
    Vec2 to_screen(Vec2 w) const {
        return {(w.x - origin.x) / size.x * screen.x, screen.y - (w.y - origin.y) / size.y * screen.y};
    }
};

// Draws every enabled root Canvas over the world, in the layout UiLayout computes and the
// stacking order pointer routing uses (see UiSystem.h): images (a sprite is a picture file
// next to the scene or one handed in by name), texts, toggles, sliders and the on-screen
// sticks; texts in the canvas font at the canvas's scale, wrapped in their rectangles. Draws into an ImGui draw list, so a canvas costs a handful of draw calls. Owns the
// sprite textures; needs a current GL context.
class CanvasPainter {
public:
    ~CanvasPainter() { release(); }
    // Frees the sprite textures (before the GL context goes).
    void release();
    void paint(Game& game, ImDrawList& list, const ScreenView& view);
    // Adds the canvas font to the UI's atlas (before the atlas is built); without the font
    // file, texts use the UI's default font.
    void load_fonts(ImFontAtlas& atlas);
    // The baked font to draw text of this height (window pixels) from.
    ImFont* font_for(float pixels) const;
    // A picture for a sprite name (a downloaded dialog picture, an ad card's image).
    void set_sprite(const std::string& name, const DecodedImage& image);
    // Where sprite files are looked up (the scene's folder).
    void set_sprite_folder(std::string folder) { folder_ = std::move(folder); }
    // Asked for a sprite name no file gives (a picture the game downloaded); nullptr: none.
    void set_picture_source(std::function<const DecodedImage*(const std::string&)> source);

private:
    unsigned texture_for(const std::string& sprite);
    std::map<std::string, unsigned> textures_;
    std::vector<ImFont*> fonts_;  // 0: tried, no picture
    std::string folder_;
    std::function<const DecodedImage*(const std::string&)> pictures_;
};

}  // namespace kedai
