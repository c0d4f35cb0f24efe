#pragma once
#include <functional>
#include <string>

#include "core/Image.h"

namespace kedai {

class Game;

// `kedai play GAME_OR_SCENE [run's options] [--record FILE] [--screenshot FILE [--frames N]]
// [--size WxH] [--dump FILE]`: the game in a window. Exit codes as `kedai run`; 1 when no
// window can be opened. `binary` is how kedai was run (main's argv[0]): the replay line a
// recorded session prints starts with it. --record with --input records the script's events
// and the player's own, so the replay goes through both.
int play_command(int argc, char** argv, const std::string& binary = "kedai");

// The pictures the game downloaded, by the sprite name its images show them under (the ad
// manager's dialog picture), for CanvasPainter::set_picture_source.
std::function<const DecodedImage*(const std::string&)> downloaded_pictures(Game& game);

}  // namespace kedai
