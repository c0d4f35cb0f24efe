/*
 * Checks that the sound player and the music player live on across scene loads and that each obeys
 * its own mute flag. The fixture writes two scenes holding the same pair of objects, so each load
 * brings a second pair that has to give way to the first. The tests change the flags in the game's
 * records or call the component's methods, step the game, and then read whether the AudioSource is
 * enabled.
 */
#include "support/GameFixture.h"

#include "engine/components/Rendering.h"
#include "ui/DontDestroyAudio.h"
#include "ui/DontDestroyMUSIC.h"

namespace kedai::test {
namespace {

class PersistentAudioTest : public GameFixture {
protected:
    // Two scenes that each carry one sound player and one music player.
    void load_game() {
        // s has to be a std::string: with a plain char pointer, s + ".json" would not compile.
        for (const std::string s : {"menu", "level"})
            write_file(s + ".json", R"({"name": ")" + s + R"(", "objects": [
                {"name": "Sound", "components": [{"type": "AudioSource"}, {"type": "DontDestroyAudio"}]},
                {"name": "Music", "components": [{"type": "AudioSource"}, {"type": "DontDestroyMUSIC"}]}]})");
        game->load(write_file("game.json", R"({"scenes": ["menu", "level"]})"));
        step();
    }
    void go(const char* scene) {
        game->world().load_scene(scene);
        step(2);
    }
};

TEST_F(PersistentAudioTest, FirstPlayerOfEachClassSurvivesAndLaterOnesRemoveThemselves) {
    load_game();
    Object* first_sound = find("Sound");
    Object* first_music = find("Music");
    EXPECT_TRUE(records().DontDestroyAudio.created);
    EXPECT_TRUE(records().DontDestroyMUSIC.created);
    // A count of 1 would also hold if the newcomer replaced the old player; comparing addresses
    // shows that the survivor is the first one.
    for (const char* s : {"level", "menu", "level"}) {
        SCOPED_TRACE(s);
        go(s);
        EXPECT_EQ(count_named("Sound"), 1);
        EXPECT_EQ(count_named("Music"), 1);
        EXPECT_EQ(find("Sound"), first_sound);
        EXPECT_EQ(find("Music"), first_music);
    }
}

TEST_F(PersistentAudioTest, MuteFollowsEachClassFlagAcrossScenes) {
    load_game();
    records().DontDestroyAudio.MUTE_SOUND_VOLUME = true;
    go("level");
    EXPECT_FALSE(component<AudioSource>("Sound")->enabled());
    EXPECT_TRUE(component<AudioSource>("Music")->enabled());
    // The flag is not set again before this load, so the mute has to come from the record and
    // outlast the scene change.
    go("menu");
    EXPECT_FALSE(component<AudioSource>("Sound")->enabled());
    records().DontDestroyAudio.MUTE_SOUND_VOLUME = false;
    records().DontDestroyMUSIC.MUTE_SOUND_VOLUME = true;
    go("level");
    EXPECT_TRUE(component<AudioSource>("Sound")->enabled());
    EXPECT_FALSE(component<AudioSource>("Music")->enabled());
}

TEST_F(PersistentAudioTest, ButtonsActOnTheSourceUntilTheNextFrame) {
    load_game();
    auto* music = component<DontDestroyMUSIC>("Music");
    music->MUTE_SOUND();
    // No step lies between the call and this check, so the method must act on the source at once.
    // The record's flag is still false, which is why the next step enables the source again.
    EXPECT_FALSE(component<AudioSource>("Music")->enabled());
    step();
    EXPECT_TRUE(component<AudioSource>("Music")->enabled());
    records().DontDestroyMUSIC.MUTE_SOUND_VOLUME = true;
    step();
    music->PLAY_SOUND();
    EXPECT_TRUE(component<AudioSource>("Music")->enabled());
    step();
    EXPECT_FALSE(component<AudioSource>("Music")->enabled());
}

}  // namespace
}  // namespace kedai::test
