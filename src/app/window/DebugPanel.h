#pragma once

namespace kedai {

class AdOverlaySource;
class Game;
class Object;
class WindowPlayer;

// The Dear ImGui inspector (F1): pacing (pause, single step, speed), the object tree with
// every component's registered fields as the dump writes them, read live each drawn frame
// for the open nodes only, the records, the preferences store, the ad manager's debug text
// and the ad report. Reads the game; its only writes are the player's pacing fields.
class DebugPanel {
public:
    void draw(Game& game, WindowPlayer& player, AdOverlaySource* ads);

private:
    void object_node(Object& o);
};

}  // namespace kedai
