#pragma once
#include <string_view>

namespace kedai {

// Shared flags of one persistent audio player class (one set for the sound player, one for
// the music player).
struct AudioFlags {
    bool created = false;            // a player of this class already exists in this run
    bool MUTE_SOUND_VOLUME = false;  // this player is silent

    // Calls v(name, field) for every field in declaration order.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("created"sv, s.created);
        v("MUTE_SOUND_VOLUME"sv, s.MUTE_SOUND_VOLUME);
    }
};

// The two players' sets, each its own type so a context holds both.
struct SoundFlags final : AudioFlags {};  // DontDestroyAudio
struct MusicFlags final : AudioFlags {};  // DontDestroyMUSIC

}  // namespace kedai
