/*
 * Plays whole levels with scripted input and checks milestones on the way: positions, log lines,
 * records and stored keys. play() loads a level, attaches its script and runs it; later run_for
 * calls continue the same run, so their times add up. Checks sit between those calls because a
 * finish or restart clears what was true before. One test instead forks a game, kills it and
 * compares the store it leaves behind with what it last reported.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>

#include "core/FloatText.h"
#include "engine/InputScript.h"
#include "engine/SqlitePreferences.h"
#include "player/PlayerControlFps.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

// The sample levels played headless by their bot scripts, under real physics.
class SampleLevelTest : public GameFixture {
protected:
    // The script is attached after the level is loaded and before the first frame runs, so that
    // its input counts from the start of the level.
    void play(const std::string& scene, const std::string& script, double seconds) {
        const std::string dir = std::string(KEDAI_SOURCE_DIR) + "/scenes/";
        game->load(dir + scene);
        game->set_input_script(InputScript::from_file(dir + script));
        run_for(seconds);
    }
    Object* player() { return find("Player"); }
};

TEST_F(SampleLevelTest, TheRunnerJumpsTheGapsAndLandsOnTheLastPlatform) {
    play("level1.json", "level1_course.input.json", 8.0);
    const Vec3 p = player()->position();
    EXPECT_GT(p.z, 33.0f) << "past the last gap";
    EXPECT_LT(p.z, 41.5f) << "still on the last platform, before the finish";
    EXPECT_GT(p.y, 0.5f) << "on top of it, not through it";
    EXPECT_LT(p.y, 2.5f);
    EXPECT_TRUE(component<PlayerControlFps>("Player")->IsGround);
    // Zero deaths rules out that the runner fell and got here by way of a revive.
    EXPECT_EQ(records().PlayerSave.saveDEAD, 0);
}

// Every key with its value, floats by their bits.
std::string prefs_text(const Preferences& prefs) {
    std::string out;
    prefs.for_each([&](const std::string& key, const PrefValue& v) {
        out += key + '=';
        // The type letter keeps an int 1 ("i1") apart from a float 1 ("f1065353216"). Using the
        // bits makes floats compare exactly, with no loss from decimal printing.
        if (const int* i = std::get_if<int>(&v)) out += "i" + std::to_string(*i);
        else if (const float* f = std::get_if<float>(&v)) out += "f" + std::to_string(std::bit_cast<std::uint32_t>(*f));
        else out += "s" + std::get<std::string>(v);
        out += '\n';
    });
    return out;
}

// A file-backed game killed (SIGKILL) in the middle of the level keeps in its store exactly
// what the game had saved by the last frame it finished.
TEST_F(SampleLevelTest, AKillInTheMiddleOfTheLevelKeepsEveryCommittedFrame) {
    for (int frames : {1, 240, 420}) {  // the start, past the first checkpoint, after the death
        SCOPED_TRACE(frames);
        GameOptions opts;
        // Each frame count gets its own file, so a round cannot find keys left by the previous
        // one.
        opts.prefs_path = (tmp / ("prefs" + std::to_string(frames) + ".db")).string();
        int fds[2];
        // Created before the fork so that both processes hold the two ends.
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child builds its own game after the fork, so no database connection is shared
        // between the processes. SIGKILL cannot be caught, so no destructor or closing flush runs,
        // and the file holds just what was stored before.
        if (child == 0) {
            make_game(opts);
            const std::string dir = std::string(KEDAI_SOURCE_DIR) + "/scenes/";
            game->load(dir + "level1.json");
            game->set_input_script(InputScript::from_file(dir + "level1.input.json"));
            step(frames);
            // Taken after the last full frame and before the kill; this is the text the store must
            // match.
            const std::string seen = prefs_text(game->prefs());
            // A write may take only part of the text, so the loop resumes at done; a failed write
            // counts as 0 bytes and is tried again.
            for (size_t done = 0; done < seen.size();)
                done += static_cast<size_t>(std::max<ssize_t>(0, ::write(fds[1], seen.data() + done, seen.size() - done)));
            ::kill(::getpid(), SIGKILL);
        }
        ::close(fds[1]);
        std::string seen;
        char buf[4096];
        // Reading ends when no write end is open, which is why the parent closed its own copy
        // first. It also comes before waitpid: a child blocked on a full pipe would otherwise
        // never exit.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Tells the intended kill apart from a child that crashed or left early, whose text would
        // be incomplete.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // One line is one key. Without this minimum, two empty stores would compare equal and
        // prove nothing.
        ASSERT_GE(std::count(seen.begin(), seen.end(), '\n'), 4) << seen;
        std::string line;
        auto store = SqlitePreferences::open(opts.prefs_path, &line);
        ASSERT_TRUE(store) << line;
        EXPECT_EQ(line, "");
        EXPECT_EQ(prefs_text(*store), seen);
    }
}

TEST_F(SampleLevelTest, TheBotReachesACheckpointDiesRevivesFinishesAndRestarts) {
    play("level1.json", "level1.input.json", 11.0);
    // A checkpoint key is the level key followed by the marker's x, y and z, here 0, 1.5 and 13.
    const std::string cp1 = "savelevel1" + float_text(0) + float_text(1.5f) + float_text(13);
    EXPECT_EQ(prefs().get_int(cp1, -1), 100) << "the first checkpoint marker is reached";
    EXPECT_EQ(records().PlayerSave.posisi_z(1), 13) << "markers publish their positions";
    EXPECT_EQ(records().PlayerSave.posisi_z(2), 36);
    EXPECT_EQ(prefs().get_int("saveDEADlevel1", -1), 1);
    // Now 18 s into the run, past the finish and the restart: per-run values are back to 0, while
    // the high score, the money and the log remain.
    run_for(7.0);
    auto& save = records().PlayerSave;
    EXPECT_TRUE(game->log().contains("pocong mati")) << "three kicks end the ghost by the finish";
    EXPECT_EQ(find("Pocong"), nullptr) << "and it is gone two seconds later";
    EXPECT_TRUE(game->log().contains("fell into a ravine: deaths 1"));
    EXPECT_TRUE(game->log().contains("revived at the respawn point"));
    EXPECT_TRUE(game->log().contains("finish reached in level1"));
    EXPECT_EQ(save.saveHIGHSCOREDEAD, 1) << "the best run had one death";
    EXPECT_EQ(prefs().get_int("saveHIGHSCOREDEADlevel1", -1), 1);
    EXPECT_LT(save.saveHIGHSCOREdetik, 1000);
    EXPECT_EQ(prefs().get_int("savelevel1", -1), 100);
    EXPECT_EQ(prefs().get_int(cp1, -1), 0) << "a finished level brings its checkpoints back";
    EXPECT_EQ(save.saveDEAD, 0) << "the restart cleared this run";
    EXPECT_EQ(prefs().get_int("saveDEADlevel1", -1), 0);
    EXPECT_FALSE(records().PlayerControlFps.PLAYERSUDAHFINISH);
    EXPECT_EQ(records().PlayerInventory.UANG, 25 + 2) << "the medium finish pays 25, each of the two checkpoints 1, once";
    EXPECT_EQ(prefs().get_int("UANG", -1), records().PlayerInventory.UANG);
    EXPECT_NEAR(player()->position().z, -4, 0.1) << "back at the start";
}

TEST_F(SampleLevelTest, ThePartnerFollowsThroughACheckpointAFallAReviveAndASkip) {
    play("level2.json", "level2.input.json", 2.8);
    Object* partner = find("Player2");
    EXPECT_EQ(records().PlayerSave.LEVELBERAPASEKARANG, 1);
    // At 5.6 s the player has died once, while the partner has its own alive flag and is not
    // pulled down with it.
    run_for(2.8);  // the player walked off the platform into the ravine
    EXPECT_EQ(records().PlayerSave.saveDEAD, 1);
    EXPECT_TRUE(records().Player_AI_mode.bisajalan) << "the partner held back and lives";
    EXPECT_GT(partner->position().z, 8.0f) << "it followed past the first gap";
    run_for(1.0);  // try again
    const auto& f = records().PlayerControlFps;
    EXPECT_FALSE(f.BANGKIT);
    // The revive offset (0.5, 2, 0.5) has length 2.1; the wide tolerance leaves room for steps
    // walked since.
    EXPECT_NEAR(glm::length(partner->position() - Vec3(f.saveposX, f.saveposY, f.saveposZ)), 1.5f, 2.0f)
        << "the partner revived beside the respawn point";
    run_for(1.6);
    EXPECT_EQ(records().PlayerSave.LEVELBERAPASEKARANG, 1) << "dropping back onto the respawn point counts nothing";
    // A rewarded video was watched: the skip button hands out the reward.
    records().ADMOBFULLSETTING.REWARD_ISLOAD = true;
    records().ADMOBFULLSETTING.DAPETREWARD = true;
    // The button turns the reward into skip requests, and the player and the partner then answer
    // them in their own updates, so a few frames are allowed.
    step(3);
    EXPECT_FALSE(records().ADMOBFULLSETTING.DAPETREWARD);
    // Read from the published marker positions, so the expected target is the same data the skip
    // uses: one checkpoint counted gives position 2.
    const Vec3 skip_to(records().PlayerSave.posisi_x(2), records().PlayerSave.posisi_y(2), records().PlayerSave.posisi_z(2));
    EXPECT_EQ(skip_to, Vec3(0, 1.4f, 34)) << "one checkpoint passed: to position 2";
    EXPECT_NEAR(glm::length(player()->position() - skip_to), 2.0f, 0.5f) << "2 above the next position";
    EXPECT_NEAR(glm::length(partner->position() - skip_to), 2.3f, 1.0f) << "the partner came along";
    run_for(3.0);
    EXPECT_TRUE(records().PlayerControlFps.PLAYERSUDAHFINISH) << "from there the finish is reached";
}

TEST_F(SampleLevelTest, TheLavaFollowsTheRunnerUpTheTower) {
    play("lava_tower.json", "lava_tower.input.json", 0.5);
    const float lava_start = find("Lava")->position().y;
    EXPECT_NEAR(lava_start, player()->position().y - 10, 3.0f) << "pulled under the runner at start and on the ground";
    run_for(6.0);
    const float lava_end = find("Lava")->position().y;
    // Needed beside the next check, which would also hold if neither the runner nor the lava had
    // moved.
    EXPECT_GT(lava_end, lava_start + 1.0f) << "the lava rose with the runner";
    EXPECT_NEAR(lava_end, player()->position().y - 10, 1.5f);
}

}  // namespace
}  // namespace kedai::test
