#pragma once
#include "core/AudioFlags.h"
#include "engine/Component.h"
#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

// An audio player that lives once per run: the first of its class survives every scene load,
// later ones destroy themselves. Flags is the type of the class's own set of shared flags.
template <class Flags> class PersistentAudioPlayer : public Component {
public:
    Ref<AudioSource> audio;

    // Looks up the audio source; a second player of the class removes itself.
    void on_start() override {
        audio = Ref<AudioSource>(get_component<AudioSource>());
        AudioFlags& f = flags();
        if (f.created) {
            world().destroy(object());
            return;
        }
        world().keep_alive(object());
        f.created = true;
    }
    // The source plays exactly while the class's mute flag is down.
    void on_frame() override {
        if (AudioSource* a = audio.get()) a->set_enabled(!flags().MUTE_SOUND_VOLUME);
    }
    // Buttons: silence or restore the source; the next frame's flag rule applies again.
    void MUTE_SOUND() { set_source(false); }
    void PLAY_SOUND() { set_source(true); }

protected:
    AudioFlags& flags() const { return ctx<Flags>(); }
    template <class T> static void describe_player(TypeBuilder<T>& t) {
        t.field("audio", &T::audio).op("MUTE_SOUND", &T::MUTE_SOUND).op("PLAY_SOUND", &T::PLAY_SOUND);
    }

private:
    void set_source(bool on) {
        if (AudioSource* a = audio.get()) a->set_enabled(on);
        else log_missing("audio");
    }
};

// The sound-effect and ambience player; the menu's mute handlers drive its flag.
class DontDestroyAudio final : public PersistentAudioPlayer<SoundFlags> {
public:
    static void describe(TypeBuilder<DontDestroyAudio>& t) { describe_player(t); }
};

}  // namespace kedai
