#pragma once

namespace kedai {

// `kedai play GAME_OR_SCENE [run's options] [--record FILE] [--screenshot FILE [--frames N]]
// [--size WxH] [--dump FILE]`: the game in a window. Exit codes as `kedai run`; 1 when no
// window can be opened.
int play_command(int argc, char** argv);

}  // namespace kedai
