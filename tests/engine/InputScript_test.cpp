/*
 * Feeds scripted input to a headless Game and checks what components see of it: key states frame
 * by frame, clicks, calls by name and joystick values. The scene's Recorder "R" is the witness:
 * its frame hook notes the state of W, and the buttons and scripted calls run its operations.
 * script() installs events parsed from text, and the game applies them as they fall due while it
 * steps. The last test loads scripts from a file and expects an exact error for each malformed
 * one.
 */
#include "engine/InputScript.h"
#include "EngineTestKit.h"
#include "engine/components/Ui.h"

namespace kedai::test {
namespace {

using nlohmann::json;

class Scripted : public EngineTest {
protected:
    std::vector<std::string> keys;  // per frame: "frame:held/down/up" of W
    void SetUp() override {
        EngineTest::SetUp();
        // The buttons all ping the same Recorder, so one look at its log shows whether a click got
        // through. They differ only in what should stop it: nothing, interactable set to false, or
        // an inactive object.
        load(json::parse(R"({"objects": [
          {"name": "R", "components": [{"type": "Recorder"}]},
          {"name": "Stick", "components": [{"type": "Joystick"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [{"type": "Button", "on_click": [{"object": "R", "component": "Recorder", "call": "Ping"}]}]},
            {"name": "Locked", "components": [{"type": "Button", "interactable": false,
                                               "on_click": [{"object": "R", "component": "Recorder", "call": "Ping"}]}]},
            {"name": "Off", "active": false, "components": [{"type": "Button",
                                               "on_click": [{"object": "R", "component": "Recorder", "call": "Ping"}]}]},
            {"name": "Sound", "components": [{"type": "Toggle", "interactable": false}]},
            {"name": "Music", "components": [{"type": "Toggle"}]}]}]})"));
        // Set after load(), because R exists only from then on. Each frame adds one entry: "2:HD-"
        // means that in frame 2 the key is held and was pressed in that same frame.
        rec("R").on_frame_do = [this](Recorder& self) {
            const Input& in = self.input();
            std::string s = std::to_string(self.time().frame_count()) + ":";
            s += in.key(Key::W) ? "H" : "-";
            s += in.key_down(Key::W) ? "D" : "-";
            s += in.key_up(Key::W) ? "U" : "-";
            keys.push_back(s);
        };
        // Drops the entries made while loading, so that later checks see only what the script
        // caused.
        take();
    }
    // The file name only labels error messages; nothing is read from disk here.
    void script(const std::string& text) { game->set_input_script(InputScript::from_json(json::parse(text), "input.json")); }
    // take() empties the log, so each call covers only the time since the one before.
    std::vector<std::string> pings() { return only(take(), "Ping"); }
};

TEST_F(Scripted, KeysArePressedAndReleasedForOneFrameAndHeldBetween) {
    script(R"([{"frame": 2, "key": "W", "down": true}, {"frame": 4, "key": "W", "down": false},
               {"frame": 6, "key": "W", "down": true}, {"frame": 6, "key": "W", "down": false}])");
    game->step(7);
    // In frame 6 the key goes down and up again: both edges are reported although it is not held,
    // so a quick tap is not lost.
    EXPECT_EQ(keys, (std::vector<std::string>{"1:---", "2:HD-", "3:H--", "4:--U", "5:---", "6:-DU", "7:---"}));
}

TEST_F(Scripted, AtCountsUnscaledSecondsFrameCountsFrames) {
    // Game time stands still at scale 0, so an "at" measured in scaled seconds would never fall
    // due.
    game->time().set_time_scale(0);
    // Two frames make 0.033 s and three make 0.05 s, so the third is the first to reach 0.04.
    script(R"([{"at": 0.04, "key": "W", "down": true}, {"frame": 5, "key": "W", "down": false}])");
    game->step(5);
    // 0.04 s falls in the third frame of 1/60 s, even with the time scale at 0.
    EXPECT_EQ(keys, (std::vector<std::string>{"1:---", "2:---", "3:HD-", "4:H--", "5:--U"}));
}

// Events pushed while the script runs (a window's live input) join it in due order: after
// the file's events of the same frame, and one already due applies in the next frame.
TEST_F(Scripted, PushedEventsJoinInDueOrder) {
    script(R"([{"frame": 3, "key": "W", "down": true}, {"frame": 6, "key": "W", "down": false}])");
    // Has to come after the file's press in frame 3. The other way round, W would stay held
    // instead of giving "3:-DU".
    game->input_script()->push(json::parse(R"({"frame": 3, "key": "W", "down": false})"));
    game->step(4);
    // Four frames have passed, so an event for frame 2 is overdue and applies in frame 5. The
    // file's own release in frame 6 still follows it.
    game->input_script()->push(json::parse(R"({"frame": 2, "key": "W", "down": true})"));
    // W is already up by frame 8, and releasing it again reports no edge.
    game->input_script()->push(json::parse(R"({"frame": 8, "key": "W", "down": false})"));
    game->step(4);
    EXPECT_EQ(keys, (std::vector<std::string>{"1:---", "2:---", "3:-DU", "4:---", "5:HD-", "6:--U", "7:---", "8:---"}));
    EXPECT_TRUE(game->input_script()->finished());
    // A pushed event is checked as strictly as one from a file, and at once rather than when it
    // falls due.
    EXPECT_THROW(game->input_script()->push(json::parse(R"({"frame": 9, "key": "NoSuchKey", "down": true})")), LoadError);
}

TEST_F(Scripted, ClicksReachOnlyInteractableActiveControls) {
    script(R"([{"frame": 1, "click": "Canvas/Play"}, {"frame": 2, "click": "Canvas/Locked"},
               {"frame": 3, "click": "Canvas/Off"}, {"frame": 4, "click": "Canvas/Sound"},
               {"frame": 5, "click": "Canvas/Music"}, {"frame": 6, "click": "Canvas/Nothing"}])");
    game->step(1);
    EXPECT_EQ(pings(), (std::vector<std::string>{"R:Ping"}));
    // Covers frames 2 to 4: the locked button, the inactive one and the toggle that cannot be
    // operated.
    game->step(3);
    EXPECT_TRUE(pings().empty());
    EXPECT_FALSE(find("Canvas/Sound")->get_component<Toggle>()->is_on);
    game->step(1);
    EXPECT_TRUE(find("Canvas/Music")->get_component<Toggle>()->is_on);
    game->step(1);
    // A path that leads nowhere is found out only when the click is applied; it is logged and the
    // run goes on.
    EXPECT_TRUE(game->log().contains("no object 'Canvas/Nothing'"));
    // A disabled button is not clickable either.
    find("Canvas/Play")->get_component<Button>()->set_enabled(false);
    // Six frames have already run, so this event is overdue and applies in the next step.
    script(R"([{"frame": 1, "click": "Canvas/Play"}])");
    game->step(1);
    EXPECT_TRUE(pings().empty());
}

TEST_F(Scripted, CallsPassTheirArgumentAndRefuseBadOnes) {
    script(R"([{"frame": 1, "call": {"object": "R", "component": "Recorder", "op": "Add", "arg": 5}},
               {"frame": 1, "call": {"object": "R", "component": "Recorder", "op": "Say", "arg": "halo"}},
               {"frame": 1, "call": {"object": "R", "component": "Recorder", "op": "Ping"}},
               {"frame": 2, "call": {"object": "R", "component": "Recorder", "op": "Add", "arg": "x"}},
               {"frame": 2, "call": {"object": "R", "component": "Recorder", "op": "Add", "arg": 2.5}},
               {"frame": 2, "call": {"object": "R", "component": "Recorder", "op": "Add"}},
               {"frame": 2, "call": {"object": "R", "component": "Recorder", "op": "Nope"}},
               {"frame": 3, "joystick": "Stick", "value": [0.5, -1]}])");
    game->step(1);
    EXPECT_EQ(rec("R").count, 5);
    const auto l = take();
    EXPECT_NE(std::find(l.begin(), l.end(), "R:Say:halo"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "R:Ping"), l.end());
    // Frame 2 holds four bad calls: a string and a fraction for an integer, no argument, and an
    // unknown operation. Each is logged and skipped, so count stays at 5; 2.5 is not rounded to
    // fit.
    game->step(1);
    EXPECT_EQ(rec("R").count, 5);
    EXPECT_TRUE(game->log().contains("wrong kind"));
    EXPECT_TRUE(game->log().contains("needs an \"arg\""));
    EXPECT_TRUE(game->log().contains("no operation Recorder.Nope"));
    game->step(1);
    auto* j = find("Stick")->get_component<Joystick>();
    EXPECT_FLOAT_EQ(j->horizontal, 0.5f);
    EXPECT_FLOAT_EQ(j->vertical, -1.0f);
}

// Every event is checked before the first frame, through the file as a run reads it.
TEST_F(Scripted, BadEventsNameTheFileAndThePathBeforeAnyFrame) {
    struct Case {
        std::string text;
        const char* expect;
    };
    // 300000 nested arrays: code that descends one call per level could exhaust the stack, so the
    // script has to be refused with an ordinary error. Only the start of the path is compared.
    const std::string deep =
        "[{\"frame\": 1, \"call\": {\"object\": \"R\", \"component\": \"Recorder\", \"op\": \"Add\", \"arg\": " +
        std::string(300000, '[') + std::string(300000, ']') + "}}]";
    // The large numbers each miss a different range: 1e400 overflows a double and fails in the
    // parser, 1e39 fits a double but not a float, and 1e300 is a valid number but far beyond any
    // integer for a frame or an id.
    const std::vector<Case> cases = {
        {R"({"frame": 1})", "input.json: $: an input script is a JSON array"},
        {R"([{"key": "W", "down": true}])", "$[0]: an event needs \"at\" or \"frame\""},
        {R"([{"frame": 1, "key": "W", "down": true, "click": "X"}])", "$[0]: an event has exactly one"},
        {R"([{"frame": 1, "pause": false}, {"frame": 1, "key": "Wat", "down": true}])", "$[1].key: unknown key name"},
        {R"([{"at": -1, "key": "W", "down": true}])", "$[0].at"},
        {R"([{"frame": 1, "key": "W"}])", "$[0].down"},
        {R"([{"frame": 1, "pointer": "tap", "pos": [0, 0]}])", "$[0].pointer"},
        {R"([{"frame": 1, "click": 5}])", "$[0].click: expected an object path"},
        {R"([{"frame": 1, "joystick": 3, "value": [0, 1]}])", "$[0].joystick: expected an object path"},
        {R"([{"frame": 1, "joystick": "Stick", "value": ["a", 1]}])", "$[0].value"},
        {R"([{"frame": 1, "pointer": "down", "pos": [0, null]}])", "$[0].pos"},
        {R"([{"frame": 1, "pointer": "down", "id": 1e300, "pos": [0, 0]}])", "$[0].id"},
        {R"([{"frame": 1, "pause": "yes"}])", "$[0].pause: expected a bool"},
        {R"([{"frame": 1, "call": {"object": "R", "component": 7, "op": "Ping"}}])", "$[0].call.component: expected a string"},
        {R"([{"frame": 1, "axis": "Mouse ScrollWheel", "value": 1e39}])", "$[0]: an axis event"},
        {R"([{"frame": 1, "joystick": "Stick", "value": [1e400, 0]}])", "input.json: invalid JSON at line 1"},
        {R"([{"frame": 1e300, "pause": true}])", "$[0].frame"},
        {deep, "input.json: $[0].call.arg[0][0][0]"},
        {R"([{"frame": 1, "ad": "banner"}])", "$[0].ad: expected \"cards\""},
        {R"([{"frame": 1, "ad": {"id": 0, "action": "close"}}])", "$[0].ad: expected"},
        {R"([{"frame": 1, "ad": {"id": "1", "action": "close"}}])", "$[0].ad: expected"},
        {R"([{"frame": 1, "ad": {"id": 1, "action": "tap"}}])", "$[0].ad.action"},
        {R"([{"frame": 1, "ad": {"id": 1}}])", "$[0].ad.action"},
        {R"([{"frame": 1, "key": "W", "dwn": false}])", "$[0]: unknown key 'dwn' (did you mean 'down'?)"},
        {R"([{"frame": 1, "call": {"object": "R", "component": "Recorder", "opp": "Ping"}}])",
         "$[0].call: unknown key 'opp' (did you mean 'op'?)"},
    };
    for (const Case& c : cases) {
        // Shortened because the deeply nested case is about 600000 characters long.
        SCOPED_TRACE(c.text.substr(0, 120));
        const std::string file = write_file("input.json", c.text);
        try {
            game->set_input_script(InputScript::from_file(file));
            // Reached only when nothing was thrown; it marks the test as failed but lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            // The message must begin with the full path. That path ends in input.json, so
            // expectations that start with this name match as well.
            EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kedai::test
