#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class PlayerControlFps;
class Player_AI_mode;

// Switches control between two characters: one controller on, the other run by its AI runner.
class GANTI_PLAYER : public Component {
public:
    ObjectRef player_1, player_2, camera_player_1, camera_player_2, PANEL_GANTI_1, PANEL_GANTI_2;
    Ref<PlayerControlFps> script_player_1, script_player_2;
    Ref<Player_AI_mode> script_AI_player_1, script_AI_player_2;

    void GANTI_ke_player_1();
    void GANTI_ke_player_2();
    static void describe(TypeBuilder<GANTI_PLAYER>& t);

private:
    void switch_to(bool first);
};

}  // namespace kedai
