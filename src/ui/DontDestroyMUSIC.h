#pragma once
#include "ui/DontDestroyAudio.h"

namespace kedai {

// The music player. Its mute flag is set and cleared together with the sound player's by the
// menu's MUTE_SOUND / PLAY_SOUND: a muted game is silent, music included, and the mute and
// unmute icons of the summon buttons, which read this flag, show the state the player chose.
class DontDestroyMUSIC final : public PersistentAudioPlayer<MusicFlags> {
public:
    static void describe(TypeBuilder<DontDestroyMUSIC>& t) { describe_player(t); }
};

}  // namespace kedai
