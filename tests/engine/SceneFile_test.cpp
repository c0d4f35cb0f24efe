/*
 * Writes scene and game files into the fixture's temporary folder, loads them and checks the
 * outcome: objects, references and rotations for good files, a precise LoadError for bad ones. The
 * table test and the tests of refused game files also check that nothing is left in the World. The
 * last two tests load through a shared DocumentCache and compare the result with loads that have
 * no cache, because the cache may save work but must not change what a game gets.
 */
#include <cmath>

#include "EngineTestKit.h"
#include "engine/DocumentCache.h"
#include "engine/JsonReader.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// A bad scene: the objects after a recorder that must never run, and what the error says.
struct BadScene {
    const char* what;
    std::string raw;        // the whole file text; empty = built from the next two
    std::string objects;    // JSON text of the objects after "Early"
    std::string templates;  // JSON text of the templates object
    // Parts that must all occur in the error message; their order is not checked.
    std::vector<std::string> expect;
};

// Raw text is used as it stands. Otherwise "Early" takes $.objects[0], so the case's own objects
// start at $.objects[1], which is why the expected paths in the table begin there. Empty templates
// become {}, and empty objects drop the separating comma too, so that the built text stays valid
// JSON.
std::string scene_text(const BadScene& c) {
    if (!c.raw.empty()) return c.raw;
    return R"({"name": "level1", "templates": )" + (c.templates.empty() ? std::string("{}") : c.templates) +
           R"(, "objects": [{"name": "Early", "components": [{"type": "Recorder"}]})" +
           (c.objects.empty() ? "" : ", " + c.objects) + "]}";
}

// One level gives {"objects": [{"name": "N", "children": [{"name": "Leaf"}]}]}. Each further level
// adds two levels of JSON nesting, an object and an array. With 120 levels that makes 2 + 240 + 1
// = 243, below the JSON limit of 256, so the limit of 100 nested objects is the one reported. With
// 30,000 the JSON limit is hit first.
std::string nested_children(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "N", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// Each row gives what, raw, objects, templates and expect in that order, and a row with raw text
// leaves the next two empty. Some numbers lie just past a type's range: -1e39 fits a double but
// not a float, and 2147483648.0 is one more than the largest 32-bit int. The row with a NUL byte
// passes its length of 31 explicitly (16 bytes through the line feed, the NUL, then 14 more),
// because a plain literal would end at the NUL and leave a valid file.
const std::vector<BadScene> kBadScenes = {
    {"objects nested too deep",
     nested_children(120),
     "",
     "",
     {"$.objects[0] (N).children[0] (N)", "objects nested deeper than 100 levels"}},
    {"30,000 nested children", nested_children(30000), "", "", {"$.objects[0].children[0]", "nested deeper than 256 levels"}},
    {"JSON nested too deep",
     R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": )" + std::string(30000, '[') +
         std::string(30000, ']') + "}]}]}",
     "",
     "",
     {"$.objects[0].components[0].speed[0][0]", "nested deeper than 256 levels"}},
    {"number beyond a double",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "speed": 1e400}]})",
     "",
     {"invalid JSON at line 1", "Number too big"}},
    {"number beyond a float",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "speed": -1e39}]})",
     "",
     {"$.objects[1] (X).components[0] (Recorder).speed", "out of range for a float"}},
    {"position beyond a float",
     "",
     R"({"name": "X", "position": [0, 1e300, 0]})",
     "",
     {"$.objects[1] (X).position", "out of range"}},
    {"integer just past its range",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "count": 2147483648.0}]})",
     "",
     {"(Recorder).count", "out of range"}},
    {"NUL in an object name", "", R"({"name": "A\u0000B"})", "", {"$.objects[1].name", "control characters"}},
    {"a NUL byte after the document",
     std::string("{\"objects\": []}\n\0{\"objects\": 5}", 31),
     "",
     "",
     {"invalid JSON at line 2, column 1: a NUL byte"}},
    {"truncated UTF-8 at the end", "{\"objects\": [], \"name\": \"\xc3", "", "", {"invalid JSON at line 1"}},
    {"line feed in a scene name", R"({"name": "lev\nel", "objects": []})", "", "", {"$.name", "control characters"}},
    {"malformed JSON", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}\n", "", "", {"invalid JSON at line 3, column 18"}},
    {"not an object", "[1, 2]", "", "", {"$: a scene file is a JSON object"}},
    {"unknown top-level key", R"({"object": []})", "", "", {"$: unknown key 'object' (did you mean 'objects'?)"}},
    {"unknown component type",
     "",
     R"({"name": "X", "components": [{"type": "Nope"}]})",
     "",
     {"$.objects[1] (X).components[0]", "unknown component type 'Nope'"}},
    {"mistyped component type",
     "",
     R"({"name": "X", "components": [{"type": "recordr"}]})",
     "",
     {"unknown component type 'recordr' (did you mean 'Recorder'?)"}},
    {"component without type",
     "",
     R"({"name": "X", "components": [{"speed": 1}]})",
     "",
     {"$.objects[1] (X).components[0]", "missing component \"type\""}},
    {"unknown field",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "speeed": 2}]})",
     "",
     {"$.objects[1] (X).components[0] (Recorder).speeed", "unknown field 'speeed' of Recorder (did you mean 'speed'?)"}},
    {"bool for float",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "speed": true}]})",
     "",
     {"$.objects[1] (X).components[0] (Recorder).speed", "expected a number, got a bool"}},
    {"string for int",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "count": "3"}]})",
     "",
     {"$.objects[1] (X).components[0] (Recorder).count", "expected an integer, got a string"}},
    {"fraction for int",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "count": 2.5}]})",
     "",
     {"(Recorder).count", "expected an integer, got a number"}},
    {"int out of range",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "count": 10000000000}]})",
     "",
     {"(Recorder).count", "out of range"}},
    {"short array",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "offset": [1, 2]}]})",
     "",
     {"(Recorder).offset", "expected an array of 3 numbers"}},
    {"short position",
     "",
     R"({"name": "X", "position": [1, 2]})",
     "",
     {"$.objects[1] (X).position", "expected an array of 3 numbers"}},
    {"bool for enabled",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "enabled": "yes"}]})",
     "",
     {"$.objects[1] (X).components[0].enabled", "expected a bool, got a string"}},
    {"string for active",
     "",
     R"({"name": "X", "active": 1})",
     "",
     {"$.objects[1] (X).active", "expected a bool, got an integer"}},
    {"unknown object key", "", R"({"name": "X", "colour": [1, 0, 0]})", "", {"$.objects[1] (X)", "unknown key 'colour'"}},
    {"mistyped object key",
     "",
     R"({"name": "X", "postion": [1, 0, 0]})",
     "",
     {"$.objects[1] (X): unknown key 'postion' (did you mean 'position'?)"}},
    {"bad child key",
     "",
     R"({"name": "X", "children": [{"name": "Y", "parent": "X"}]})",
     "",
     {"$.objects[1] (X).children[0] (Y)", "unknown key 'parent'"}},
    {"reference to nothing",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "target": {"object": "Ghost"}}]})",
     "",
     {"(Recorder).target", "no object named 'Ghost'"}},
    {"mistyped object name",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "target": {"object": "Erly"}}]})",
     "",
     {"(Recorder).target", "no object named 'Erly' (did you mean 'Early'?)"}},
    {"path to nothing",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "target": {"object": "Early/Ghost"}}]})",
     "",
     {"(Recorder).target", "no object at path 'Early/Ghost'"}},
    {"ambiguous bare name",
     "",
     R"({"name": "Twin"}, {"name": "P", "children": [{"name": "Twin"}]},
        {"name": "X", "components": [{"type": "Recorder", "target": {"object": "Twin"}}]})",
     "",
     {"$.objects[3] (X).components[0] (Recorder).target", "object name 'Twin' is not unique"}},
    {"reference is not an object",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "target": "Early"}]})",
     "",
     {"(Recorder).target", "expected a reference"}},
    {"missing required reference",
     "",
     R"({"name": "X", "components": [{"type": "NeedsTarget"}]})",
     "",
     {"$.objects[1] (X).components[0] (NeedsTarget)", "missing required reference 'target' of NeedsTarget"}},
    {"required reference set to null",
     "",
     R"({"name": "X", "components": [{"type": "NeedsTarget", "target": null}]})",
     "",
     {"missing required reference 'target'"}},
    {"component reference to a missing component",
     "",
     R"({"name": "X", "components": [{"type": "NeedsTarget", "target": {"object": "Early"},
                                     "helper": {"object": "Early", "component": "Button"}}]})",
     "",
     {"(NeedsTarget).helper", "object 'Early' has no Button"}},
    {"component reference of the wrong type",
     "",
     R"({"name": "X", "components": [{"type": "Button"}, {"type": "NeedsTarget", "target": {"object": "Early"},
                                     "helper": {"object": "X", "component": "Button"}}]})",
     "",
     {"(NeedsTarget).helper", "does not fit"}},
    {"bad template reference",
     "",
     R"({"name": "X", "components": [{"type": "Recorder", "prefab": {"template": "Nope"}}]})",
     "",
     {"(Recorder).prefab", "no template named 'Nope'"}},
    {"error inside a template",
     "",
     "",
     R"({"T": {"name": "T", "components": [{"type": "Recorder", "speed": "fast"}]}})",
     {"$.templates.T.components[0] (Recorder).speed", "expected a number, got a string"}},
    {"template reference to nothing",
     "",
     "",
     R"({"T": {"name": "T", "components": [{"type": "Recorder", "target": {"object": "T/Missing"}}]}})",
     {"$.templates.T.components[0] (Recorder).target", "no object at path 'T/Missing'"}},
    {"binding to an unknown operation",
     "",
     R"({"name": "X", "components": [{"type": "Button", "on_click": [{"object": "Early", "component": "Recorder", "call": "Pong"}]}]})",
     "",
     {"(Button).on_click[0].call", "Recorder has no operation 'Pong'"}},
    {"binding to a mistyped operation",
     "",
     R"({"name": "X", "components": [{"type": "Button", "on_click": [{"object": "Early", "component": "Recorder", "call": "add"}]}]})",
     "",
     {"(Button).on_click[0].call", "Recorder has no operation 'add' (did you mean 'Add'?)"}},
    {"binding to a missing component",
     "",
     R"({"name": "X", "components": [{"type": "Button", "on_click": [{"object": "Early", "component": "Toggle", "call": "set_is_on"}]}]})",
     "",
     {"(Button).on_click[0]", "has no Toggle"}},
    {"binding argument of the wrong kind",
     "",
     R"({"name": "X", "components": [{"type": "Button", "on_click": [{"object": "Early", "component": "Recorder", "call": "Add", "arg": "two"}]}]})",
     "",
     {"(Button).on_click[0].arg", "does not fit Recorder.Add"}},
};

// Adds nothing to EngineTest; it gives the tests below a suite name of their own.
class SceneFile : public EngineTest {};

// Runs the whole table through one sequence: fresh Game, refused load, message check, then two
// frames to show that nothing was left to start. The "Early" recorder stands before the faulty
// part in the built scenes, so a loader that started objects while still reading would be caught
// by it.
TEST_F(SceneFile, BadFilesNameTheFileThePathAndTheFaultAndNothingRuns) {
    for (const BadScene& c : kBadScenes) {
        SCOPED_TRACE(c.what);
        // A new Game per row keeps the object count of 0 below from depending on earlier rows.
        game = std::make_unique<Game>(registry, GameOptions{});
        // The result is dropped on purpose: what was recorded before this load must not count in
        // the checks below.
        take();
        const std::string file = write_file("bad.json", scene_text(c));
        try {
            game->load(file);
            // Records a failure without leaving the test, so the checks after the try block still
            // run for this row.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            // rfind with position 0 can match at the start alone, so this asks that the message
            // begin with the file's path.
            EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
            for (const auto& part : c.expect) EXPECT_NE(msg.find(part), std::string::npos) << msg;
        }
        EXPECT_TRUE(take().empty());
        EXPECT_EQ(world().object_count(), 0u);
        // Components that were created but not yet started would show up once frames run, so the
        // record is checked again after two of them.
        game->step(2);
        EXPECT_TRUE(take().empty());
    }
}

// The first scene is valid and holds a recorder, while the second has a string where a float
// belongs. The load must fail as a whole, before anything of the first scene has run.
TEST_F(SceneFile, AnErrorInALaterSceneOfAGameStopsTheWholeLoad) {
    write_file("one.json", R"({"objects": [{"name": "Early", "components": [{"type": "Recorder"}]}]})");
    write_file("two.json", R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "speed": "fast"}]}]})");
    const std::string game_file = write_file("game.json", R"({"scenes": ["one", "two"]})");
    try {
        game->load(game_file);
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        // The message must point at the scene file that holds the bad value, with a path counted
        // from that file's own root.
        EXPECT_NE(std::string(e.what()).find("two.json: $.objects[0] (X).components[0] (Recorder).speed"), std::string::npos)
            << e.what();
    }
    // The recorder in one.json belongs to a good scene, yet it must not have run or stayed behind.
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world().object_count(), 0u);
}

// A scene name picks the file that is opened: one with control characters names no file.
TEST_F(SceneFile, GameFilesRefuseSceneNamesWithControlCharacters) {
    write_file("one.json", R"({"objects": []})");
    // In these raw strings the escapes stay as typed, so the C strings hold no real NUL or tab;
    // the JSON parser produces the control characters when it decodes the names.
    for (const char* scenes : {R"(["one\u0000two"])", R"([{"name": "one", "file": "one.json\u0000.txt"}])", R"(["one\ttwo"])"}) {
        SCOPED_TRACE(scenes);
        const std::string game_file = write_file("game.json", std::string(R"({"scenes": )") + scenes + "}");
        try {
            game->load(game_file);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            // Stops at the entry's index, so it matches whether the path goes on to a name or a
            // file key.
            EXPECT_NE(std::string(e.what()).find(game_file + ": $.scenes[0]"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("control characters"), std::string::npos) << e.what();
        }
        EXPECT_EQ(world().object_count(), 0u);
    }
}

// A game file's scene that cannot be had is named by the game file and its place in it;
// a long name is cut, and a name that leaves the game file's folder is refused.
TEST_F(SceneFile, GameFilesNameTheSceneEntryThatCannotBeLoaded) {
    // Lets the row with "one" and "nope" get past its first entry, so that the error is about
    // index 1.
    write_file("one.json", R"({"objects": []})");
    // Ten million bytes, so a message that quoted the name whole would be far over the size limit
    // checked below.
    const std::string long_name(10'000'000, 'n');
    struct Case {
        std::string scenes;
        std::vector<std::string> expect;
    };
    // The first two rows name files that do not exist; the other three point outside the folder.
    // In "sub/../../one.json" the first ".." only undoes "sub" and the second climbs above the
    // game file's folder, so looking at the start of the path is not enough to tell.
    const Case cases[] = {
        {R"(["one", "nope"])", {"$.scenes[1]: scene 'nope' has no scene file " + (tmp / "nope.json").string()}},
        {"[\"" + long_name + "\"]", {"$.scenes[0]: scene 'nnnn", "... (10000000 bytes)' has no scene file"}},
        {R"(["../one"])", {"$.scenes[0]: '../one' leaves the game file's folder"}},
        {R"(["/etc/passwd"])", {"$.scenes[0]: '/etc/passwd' leaves the game file's folder"}},
        {R"([{"name": "one", "file": "sub/../../one.json"}])", {"$.scenes[0].file: 'sub/../../one.json' leaves"}},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, since one row's text is ten million bytes long and would flood the
        // failure output.
        SCOPED_TRACE(c.scenes.substr(0, 60));
        const std::string game_file = write_file("game.json", R"({"scenes": )" + c.scenes + "}");
        // Pass 0 loads into the fixture's Game and pass 1 uses the static check, which needs no
        // Game. Both must refuse the file with a message that meets the same expectations.
        for (int checked = 0; checked < 2; ++checked) {
            try {
                if (checked) Game::check_file(registry, game_file);
                else game->load(game_file);
                ADD_FAILURE() << "loaded";
            } catch (const LoadError& e) {
                const std::string what = e.what();
                EXPECT_EQ(what.rfind(game_file + ": $.scenes[", 0), 0u) << what.substr(0, 300);
                for (const auto& part : c.expect) EXPECT_NE(what.find(part), std::string::npos) << what.substr(0, 300);
                // Bounds the whole message, file path included, so a long name must be shortened
                // wherever it is quoted.
                EXPECT_LT(what.size(), 400u);
            }
        }
        EXPECT_EQ(world().object_count(), 0u);
    }
}

// Covers the ways to name a target. "P/Twin" needs its path because a root object is called Twin
// as well, while "Only" occurs once and is found by bare name although it is nested under P.
TEST_F(SceneFile, GoodReferencesResolveByPathBareNameAndComponent) {
    load(json::parse(R"({
      "templates": {"T": {"name": "T", "children": [{"name": "Inner"}],
                          "components": [{"type": "Recorder", "target": {"object": "Inner"}}]}},
      "objects": [
        {"name": "P", "children": [{"name": "Twin"}, {"name": "Only"}]},
        {"name": "Twin"},
        {"name": "X", "components": [
          {"type": "Recorder", "label": "byPath", "target": {"object": "P/Twin"}, "prefab": {"template": "T"}},
          {"type": "Recorder", "label": "bare", "target": {"object": "Only"}, "count": 4.0},
          {"type": "NeedsTarget", "target": {"object": "X"}, "helper": {"object": "X", "component": "Recorder"}}]}]})"));
    EXPECT_EQ(rec("X", 0).target.get(), find("P/Twin"));
    EXPECT_EQ(rec("X", 1).target.get(), find("P/Only"));
    // The file says 4.0: a number written with a fraction part is accepted for an int when its
    // value is whole, whereas the table above has 2.5 refused.
    EXPECT_EQ(rec("X", 1).count, 4);
    auto* n = find("X")->get_component<NeedsTarget>();
    // X carries two Recorders and the reference does not say which; the first in component order
    // is taken.
    EXPECT_EQ(n->helper.get(), &rec("X", 0));
    // Inside a template, names resolve within the template first.
    Object* t = world().instantiate(rec("X", 0).prefab, Vec3(0), Quat(1, 0, 0, 0));
    // An ASSERT, because the next line dereferences t and the test must stop here if it is null.
    ASSERT_NE(t, nullptr);
    // The target has to be the clone's own child, so the reference inside the template is carried
    // over to each instance made from it.
    EXPECT_EQ(t->get_component<Recorder>()->target.get(), t->child("Inner"));
}

// Rotations read from a file are applied, in the documented order (roll, then pitch, then
// yaw; a positive yaw turns +Z toward +X) and through the parent.
TEST_F(SceneFile, RotationsAreAppliedAndReadBack) {
    // The values are degrees in the order pitch, yaw, roll. The angles are chosen so that a wrong
    // order of rotation gives a clearly different vector, as the checks below work out.
    load(json::parse(R"({"objects": [
      {"name": "P", "position": [1, 0, 0], "rotation": [0, 90, 0],
       "children": [{"name": "C", "position": [0, 0, 2], "rotation": [30, 0, 0]}]},
      {"name": "PitchYaw", "rotation": [30, 90, 0]},
      {"name": "RollPitch", "rotation": [90, 0, 90]}]})"));
    // Compares with a tolerance of 1e-4 per component, since the results come out of float
    // trigonometry and are seldom exact.
    auto near = [](Vec3 got, Vec3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    };
    const float c30 = std::cos(glm::radians(30.0f));
    // Reading the angles back must return what the file gave, in degrees.
    near(find("P")->euler(), {0, 90, 0});
    near(find("P")->forward(), {1, 0, 0});
    // P's yaw of 90 turns the child's offset of 2 along +Z into 2 along +X, and P itself stands at
    // x = 1, so 1 + 2 = 3.
    near(find("P/C")->position(), {3, 0, 0});
    // The child's own pitch of 30 tips forward to (0, -0.5, 0.866); the parent's yaw then carries
    // the z part over to x, giving (0.866, -0.5, 0).
    near(find("P/C")->forward(), {c30, -0.5f, 0});
    // Same result as for P/C, with both angles on one object. Turning first would put forward on
    // +X, where a pitch about the X axis leaves it at (1, 0, 0).
    near(find("PitchYaw")->forward(), {c30, -0.5f, 0});  // pitched first, then turned
    near(find("PitchYaw")->euler(), {30, 90, 0});
    // The roll of 90 takes up from +Y to -X, and a pitch about X does not move it from there. In
    // the opposite order the pitch would take up to +Z, where the roll about Z would leave it at
    // (0, 0, 1).
    near(find("RollPitch")->up(), {-1, 0, 0});  // rolled first, then pitched
}

}  // namespace
}  // namespace kedai::test

namespace kedai::test {

// Games loading through one document cache (a sweep's runs) get each file parsed once, with
// each set of field settings set over it once, and load what a fresh read would give.
TEST_F(SceneFile, ADocumentCacheParsesEachFileOnceForEveryGame) {
    // The scene's path is kept because the later reads go to the cache directly, without a Game.
    const std::string scene =
        write_file("one.json", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": 2}]}]})");
    const std::string game_file = write_file("game.json", R"({"scenes": ["one"]})");
    auto cache = std::make_shared<DocumentCache>();
    // One setting: on object A, component Recorder, set field speed to the given text.
    auto settings = [](const char* speed) { return std::vector<FieldSetting>{{"A", "Recorder", "speed", speed}}; };
    // Loads the game file in a new Game and returns the speed that A ended up with. A null cache
    // makes the Game read the files itself, and a null speed applies no setting, so the file's own
    // value shows through.
    auto speed_loaded = [&](std::shared_ptr<DocumentCache> documents, const char* speed) {
        GameOptions o;
        o.documents = std::move(documents);
        if (speed) o.field_settings = settings(speed);
        game = std::make_unique<Game>(registry, o);
        game->load(game_file);
        return rec("A").speed;
    };
    EXPECT_EQ(speed_loaded(cache, "5"), 5);
    EXPECT_EQ(speed_loaded(nullptr, "5"), 5);
    // The setting of 5 must have gone into a separate document: a load without settings still gets
    // the file's 2 from the same cache.
    EXPECT_EQ(speed_loaded(cache, nullptr), 2);
    // The file now says 9, which tells the two sources apart: a cached load keeps giving the old
    // values, a fresh read gives 9.
    write_file("one.json", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": 9}]}]})");
    EXPECT_EQ(speed_loaded(cache, "5"), 5);  // not read again
    EXPECT_EQ(speed_loaded(cache, nullptr), 2);
    // Without a cache the new value appears, which proves that the rewrite above did reach the
    // disk.
    EXPECT_EQ(speed_loaded(nullptr, nullptr), 9);

    // The documents of the last kKeptSettings sets of settings are kept, no more.
    static_assert(DocumentCache::kKeptSettings == 2);
    // Follows which two sets are kept: after these reads 5 and 6, with 6 the newer. Reading 5
    // again makes 6 the older one, 7 then pushes 6 out, and 5 is still there. The last read for 6
    // has to build its document anew.
    const auto five = cache->read(scene, settings("5"));
    const auto six = cache->read(scene, settings("6"));
    EXPECT_EQ(cache->read(scene, settings("5")), five);
    cache->read(scene, settings("7"));  // six goes: five was used after it
    EXPECT_EQ(cache->read(scene, settings("5")), five);
    // The settings are the same as for six, so this inequality is about identity: the cache must
    // hand out a newly made document, not the earlier one.
    EXPECT_NE(cache->read(scene, settings("6")), six);

    // A file that cannot be read is not remembered as such.
    const std::string later = (tmp / "later.json").string();
    // The file does not exist yet. This failed read must leave no entry, or the read after
    // write_file would fail too.
    EXPECT_THROW(cache->read(later), LoadError);
    write_file("later.json", R"({"objects": []})");
    EXPECT_NO_THROW(cache->read(later));
}

// A check a document cache holds as passed is not built again, and the World is left as the
// check left it: the objects made afterwards (the scene's clones, the second scene) get the
// slots, handles and creation numbers they get after a check that ran. A check that failed is
// not kept: the next load fails the same way.
TEST_F(SceneFile, ACheckKeptByTheCacheLeavesTheSlotsAndNumbersOfOneThatRan) {
    // T's Recorder refers to Spawner, an object outside the template, and T has a child with two
    // components, so one clone uses several slots and creation numbers. U is not instantiated
    // here, but it is checked with the other templates and so uses up numbers as well. Gone is
    // there to be destroyed halfway through.
    write_file("one.json", R"({"name": "one",
        "templates": {"T": {"name": "T", "components": [{"type": "Recorder", "target": {"object": "Spawner"}}],
                            "children": [{"name": "C", "components": [{"type": "Recorder"}, {"type": "BoxCollider"}]}]},
                      "U": {"name": "U", "components": [{"type": "Recorder"}]}},
        "objects": [{"name": "Spawner", "components": [{"type": "Recorder", "prefab": {"template": "T"}}]},
                    {"name": "Gone", "components": [{"type": "Recorder"}]}]})");
    write_file("two.json", R"({"name": "two", "templates": {"V": {"components": [{"type": "Recorder"}]}},
        "objects": [{"name": "Two", "components": [{"type": "Recorder"}]}]})");
    const std::string game_file = write_file("game.json", R"({"scenes": ["one", "two"]})");
    // Every object in slot order: path, handle, and its components' creation numbers.
    auto marks = [&] {
        std::vector<std::string> out;
        world().for_each_object([&](Object& o) {
            std::string m = o.path() + "@" + std::to_string(o.handle().index) + "." + std::to_string(o.handle().generation);
            for (auto& c : o.components()) m += " #" + std::to_string(c->creation_serial());
            out.push_back(m);
        });
        return out;
    };
    // Plays one fixed script and returns three snapshots joined together: after the load, after
    // the clones and the destroy, and after the change to scene two. The steps must stay the same
    // for all callers, since the lists are compared entry by entry, in order.
    auto played = [&](std::shared_ptr<DocumentCache> documents) {
        GameOptions o;
        o.documents = std::move(documents);
        game = std::make_unique<Game>(registry, o);
        game->load(game_file);
        std::vector<std::string> seen = marks();
        const Prefab t = rec("Spawner").prefab;
        for (int i = 0; i < 3; ++i) world().instantiate(t, Vec3(static_cast<float>(i)), Quat(1, 0, 0, 0));
        world().destroy(*find("Gone"));
        // Runs a frame between the destroy and the next clone, so the fourth clone is made after
        // Gone has been dealt with and its slot and numbers are compared too.
        game->step(1);
        world().instantiate(t);
        for (const auto& m : marks()) seen.push_back(m);
        world().load_scene("two");
        game->step(1);
        for (const auto& m : marks()) seen.push_back(m);
        return seen;
    };
    // The run without a cache has to carry out its checks, so its marks are the reference for both
    // cached runs.
    const std::vector<std::string> ran = played(nullptr);
    auto cache = std::make_shared<DocumentCache>();
    // The first run with the new cache finds no check stored, so it does all of them, as the count
    // of 0 confirms, and leaves their results for the next run.
    EXPECT_EQ(played(cache), ran);
    EXPECT_EQ(cache->checks_skipped(), 0u);
    // This run is the one that skips checks. Had a skipped check not moved the slots and creation
    // numbers on as a real one does, the objects made after it would get other marks here.
    EXPECT_EQ(played(cache), ran);
    EXPECT_EQ(cache->checks_skipped(), 2u);  // one's templates, and two built hidden at the start

    // The field name "sped" does not exist on Recorder, so the check of template B fails.
    write_file("bad.json", R"({"templates": {"B": {"components": [{"type": "Recorder", "sped": 2}]}}, "objects": []})");
    // Two loads through the same cache: the second shows that the first failure was not stored as
    // a passed check.
    for (int i = 0; i < 2; ++i) {
        GameOptions o;
        o.documents = cache;
        game = std::make_unique<Game>(registry, o);
        // EXPECT_THROW looks at the type of the exception and not at its text, so an inner try
        // checks the message first and then passes the exception on.
        EXPECT_THROW(
            {
                try {
                    game->load((tmp / "bad.json").string());
                } catch (const LoadError& e) {
                    EXPECT_NE(std::string(e.what()).find("$.templates.B.components[0] (Recorder).sped"), std::string::npos)
                        << e.what();
                    // Rethrows the same exception; without this the outer EXPECT_THROW would see
                    // none and report a failure.
                    throw;
                }
            },
            LoadError);
    }
    // Still the 2 from the good game: neither load of bad.json was let through on a stored check.
    EXPECT_EQ(cache->checks_skipped(), 2u);
}

}  // namespace kedai::test
