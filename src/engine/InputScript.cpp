/*
 * Plays back scripted input: JSON events are checked and turned into typed values when loaded,
 * then applied to a Game when their time or frame comes. from_json fills events_ in file order and
 * sorts two index lists over it, one by seconds and one by frame number. apply_due moves a cursor
 * along each list, merges what is due back into file order and hands it to apply, which acts on
 * the input state, the scene or the ad cards. push adds a live event to the same lists. Bad JSON
 * throws LoadError at load, while a target that is missing when the event runs is logged as a
 * fault and the run goes on.
 */
#include "engine/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/AdOverlays.h"
#include "core/NearestName.h"
#include "engine/Binding.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"
#include "engine/components/Ui.h"

namespace kedai {

// The file name is passed on as the prefix of the error messages.
std::unique_ptr<InputScript> InputScript::from_file(const std::string& file) { return from_json(read_json_file(file), file); }

namespace {
// The comparison is made in double before anything is narrowed to float: 1e39 is a valid double
// but over the float maximum of about 3.4e38, so it is refused.
bool is_float(const nlohmann::json& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}
bool is_float_pair(const nlohmann::json& j) { return j.is_array() && j.size() == 2 && is_float(j[0]) && is_float(j[1]); }
bool is_int(const nlohmann::json& j) {
    // Unsigned values are tested first, as uint64: read as int64, a number over its maximum could
    // turn negative and slip through the range check below. 2147483647 passes, 2147483648 does
    // not.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}
// Needs a value that passed is_float_pair; nothing is checked here.
Vec2 pair(const nlohmann::json& j) { return Vec2(j[0].get<float>(), j[1].get<float>()); }

// An event already checked by from_json, as the InputEvent it is.
InputEvent read_event(const nlohmann::json& e) {
    namespace ev = input_event;
    // The order of these tests does not matter, because from_json has made sure that exactly one
    // kind is present. The key name is dereferenced without a test for the same reason.
    if (e.contains("key")) return ev::KeyPress{*key_from_name(e["key"].get<std::string>()), e["down"].get<bool>()};
    if (e.contains("axis")) return ev::AxisSet{e["axis"].get<std::string>(), e["value"].get<float>()};
    if (e.contains("pointer")) {
        const std::string kind = e["pointer"];
        const PointerPhase phase = kind == "down" ? PointerPhase::Down : kind == "move" ? PointerPhase::Move : PointerPhase::Up;
        // Without an "id" the event is for pointer 0, the one that also acts as the mouse.
        return ev::Pointer{phase, e.value("id", 0), pair(e["pos"])};
    }
    if (e.contains("joystick")) return ev::JoystickSet{e["joystick"].get<std::string>(), pair(e["value"])};
    if (e.contains("click")) return ev::Click{e["click"].get<std::string>()};
    if (e.contains("call")) {
        const auto& c = e["call"];
        ev::Call call{c["object"], c["component"], c["op"], std::nullopt};
        if (c.contains("arg")) call.arg = c["arg"];
        return call;
    }
    if (e.contains("pause")) return ev::Pause{e["pause"].get<bool>()};
    // What is left is "ad". The string form carries no card, so its id is 0 and its action empty,
    // and apply does not read them.
    const auto& a = e["ad"];
    if (a.is_string()) return ev::AdCard{true, 0, {}};
    return ev::AdCard{false, a["id"].get<int>(), a["action"].get<std::string>()};
}

// Joins several lambdas into one callable whose overloads std::visit picks from by the type of the
// event.
template <class... F> struct Visitor : F... { using F::operator()...; };
template <class... F> Visitor(F...) -> Visitor<F...>;
}  // namespace

// Throws at the first wrong event, with its path, such as "$[2].key". The script is returned only
// when all events passed, so a caller never gets half of one. An empty array gives a script with
// no events.
std::unique_ptr<InputScript> InputScript::from_json(const nlohmann::json& events, const std::string& file) {
    auto fail = [&](const std::string& path, const std::string& what) { throw LoadError(file + ": " + path + ": " + what); };
    if (!events.is_array()) fail("$", "an input script is a JSON array of events");
    auto s = std::make_unique<InputScript>();
    static const char* kinds[] = {"key", "joystick", "pointer", "axis", "click", "call", "pause", "ad"};
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        const std::string path = "$[" + std::to_string(i) + "]";
        if (!e.is_object()) fail(path, "an event is a JSON object");
        // A mistyped key is named with its nearest known one, before it shows as a missing one.
        static const std::vector<std::string> known = {"at",  "frame", "key",  "down",  "joystick", "value", "pointer",
                                                       "pos", "id",    "axis", "click", "call",     "pause", "ad"};
        for (auto it = e.begin(); it != e.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                fail(path, "unknown key '" + it.key() + "'" + did_you_mean(it.key(), known));
        Event ev;
        ev.path = path;
        ev.body = e;
        // "at" wins when both are given, and "frame" is then not read. The sign of ev.frame later
        // tells the two kinds apart: 0 or more means the event is ordered by frame.
        if (e.contains("at")) {
            if (!e["at"].is_number() || e["at"].get<double>() < 0) fail(path + ".at", "expected seconds >= 0");
            ev.at = e["at"].get<double>();
        } else if (e.contains("frame")) {
            const auto& fr = e["frame"];
            // The unsigned bound comes before the int64 read, so a huge number cannot wrap to a
            // negative or a small one.
            if (!fr.is_number_integer() || (fr.is_number_unsigned() && fr.get<std::uint64_t>() > (1ull << 62)) ||
                fr.get<std::int64_t>() < 0)
                fail(path + ".frame", "expected a frame number >= 0");
            // Frame 0 is stored as 1, so it sorts equal to frame 1 and keeps its file order among
            // those events.
            ev.frame = std::max<std::int64_t>(1, e["frame"].get<std::int64_t>());
        } else {
            fail(path, "an event needs \"at\" or \"frame\"");
        }
        // Counts the kinds present: {"at": 1, "key": "A", "axis": "Vertical"} gives 2 and is
        // refused, as is an event with none. read_event relies on this.
        int n = 0;
        for (const char* k : kinds) n += e.contains(k) ? 1 : 0;
        if (n != 1) fail(path, "an event has exactly one of key, joystick, pointer, axis, click, call, pause, ad");
        if (e.contains("key")) {
            if (!e["key"].is_string() || !key_from_name(e["key"].get<std::string>())) fail(path + ".key", "unknown key name");
            if (!e.contains("down") || !e["down"].is_boolean()) fail(path + ".down", "expected a bool");
        }
        if (e.contains("joystick")) {
            if (!e["joystick"].is_string()) fail(path + ".joystick", "expected an object path");
            if (!e.contains("value") || !is_float_pair(e["value"])) fail(path + ".value", "expected [horizontal, vertical]");
        }
        if (e.contains("pointer")) {
            const auto& p = e["pointer"];
            if (!p.is_string() || (p != "down" && p != "move" && p != "up"))
                fail(path + ".pointer", "expected \"down\", \"move\" or \"up\"");
            if (!e.contains("pos") || !is_float_pair(e["pos"])) fail(path + ".pos", "expected [x, y]");
            if (e.contains("id") && !is_int(e["id"])) fail(path + ".id", "expected a pointer id (an integer)");
        }
        if (e.contains("axis") && (!e["axis"].is_string() || !e.contains("value") || !is_float(e["value"])))
            fail(path, "an axis event has a name and a numeric value");
        if (e.contains("click") && !e["click"].is_string()) fail(path + ".click", "expected an object path");
        if (e.contains("call")) {
            const auto& c = e["call"];
            static const std::vector<std::string> call_keys = {"object", "component", "op", "arg"};
            // The key check above sees just the outer object, so the keys inside "call" get their
            // own. A value that is no object skips the loop and fails in the next test.
            if (c.is_object())
                for (auto it = c.begin(); it != c.end(); ++it)
                    if (std::find(call_keys.begin(), call_keys.end(), it.key()) == call_keys.end())
                        fail(path + ".call", "unknown key '" + it.key() + "'" + did_you_mean(it.key(), call_keys));
            if (!c.is_object() || !c.contains("object") || !c.contains("component") || !c.contains("op"))
                fail(path + ".call", "expected {object, component, op[, arg]}");
            for (const char* k : {"object", "component", "op"})
                if (!c[k].is_string()) fail(path + ".call." + k, "expected a string");
            if (c.contains("arg") && !c["arg"].is_primitive()) fail(path + ".call.arg", "expected a bool, a number or a string");
            // Only numbers written as floats are range-checked here; whether the argument suits
            // the operation is known first in call, once the component is found.
            if (c.contains("arg") && c["arg"].is_number_float() && !is_float(c["arg"]))
                fail(path + ".call.arg", "number " + c["arg"].dump() + " is out of range for a float");
        }
        if (e.contains("pause") && !e["pause"].is_boolean()) fail(path + ".pause", "expected a bool");
        if (e.contains("ad")) {
            // "cards": shows wait for the player from now on; {id, action}: an action on a card.
            const auto& a = e["ad"];
            if (a.is_string()) {
                // "cards" is the one string accepted. The object form must have exactly two
                // entries, which is how a mistyped extra key is caught here.
                if (a != "cards") fail(path + ".ad", "expected \"cards\" or {id, action}");
            } else if (!a.is_object() || !a.contains("id") || !a["id"].is_number_integer() || a["id"].get<std::int64_t>() < 1 ||
                       a["id"].get<std::int64_t>() > INT32_MAX) {
                fail(path + ".ad", "expected \"cards\" or {id, action} with a card id >= 1");
            } else if (!a.contains("action") || !a["action"].is_string() ||
                       (a["action"] != "close" && a["action"] != "skip" && a["action"] != "complete") || a.size() != 2) {
                fail(path + ".ad.action", "expected \"close\", \"skip\" or \"complete\"");
            }
        }
        // Must follow the checks above, since read_event converts without testing.
        ev.what = read_event(e);
        (ev.frame >= 0 ? s->by_frame_ : s->by_time_).push_back(s->events_.size());
        s->events_.push_back(std::move(ev));
    }
    const auto& evs = s->events_;
    // The lists hold indices, so events_ itself stays in file order. Stable sorting keeps that
    // order among equals: times 2, 1, 1 give the indices 1, 2, 0.
    std::stable_sort(s->by_time_.begin(), s->by_time_.end(), [&](std::size_t a, std::size_t b) { return evs[a].at < evs[b].at; });
    std::stable_sort(s->by_frame_.begin(), s->by_frame_.end(),
                     [&](std::size_t a, std::size_t b) { return evs[a].frame < evs[b].frame; });
    return s;
}

// Runs the event through the same checks as a file by wrapping it in an array of one. A bad event
// throws before this script is changed.
void InputScript::push(const nlohmann::json& event) {
    auto one = from_json(nlohmann::json::array({event}), "live input");
    Event ev = std::move(one->events_.front());
    const std::size_t index = events_.size();
    auto& order = ev.frame >= 0 ? by_frame_ : by_time_;
    // The search starts at the cursor, because entries before it have been applied. An event whose
    // time has passed lands at or after the cursor and so still runs at the next apply_due. With
    // 1, 2, 2, 3 pending, a new 2 goes in before the 3.
    const std::size_t cursor = ev.frame >= 0 ? frame_cursor_ : time_cursor_;
    // After every pending event due no later than this one: file order holds among equals.
    auto pos = std::upper_bound(
        order.begin() + static_cast<std::ptrdiff_t>(cursor), order.end(), ev,
        [&](const Event& e, std::size_t i) { return e.frame >= 0 ? e.frame < events_[i].frame : e.at < events_[i].at; });
    order.insert(pos, index);
    // Comes last, since the search above still reads ev. The event lands in slot index, the value
    // already put in the list.
    events_.push_back(std::move(ev));
}

// Applies what has become due since the last call. The cursors only move forward, so no event runs
// twice, and after a long frame all the events it skipped over run together.
void InputScript::apply_due(Game& game) {
    const auto frame = static_cast<std::int64_t>(game.time().frame_count());
    const double now = game.time().unscaled_time();
    due_.clear();
    // The small tolerance absorbs rounding in the clock: ten steps of 0.1 add up to
    // 0.9999999999999999, which still has to reach an event at 1.0.
    while (time_cursor_ < by_time_.size() && events_[by_time_[time_cursor_]].at <= now + 1e-9)
        due_.push_back(by_time_[time_cursor_++]);
    while (frame_cursor_ < by_frame_.size() && events_[by_frame_[frame_cursor_]].frame <= frame)
        due_.push_back(by_frame_[frame_cursor_++]);
    // Within a frame the file's order holds.
    std::sort(due_.begin(), due_.end());
    for (std::size_t i : due_) {
        apply(game, events_[i]);
        // The JSON was needed for the trace in apply and is released now. The entry itself stays,
        // because both lists refer to events by index.
        events_[i].body = nullptr;
        ++next_;
    }
}

// Traces the event before acting on it, so one that ends in a fault shows in the trace too.
void InputScript::apply(Game& game, const Event& e) {
    namespace ev = input_event;
    Input& in = game.input();
    // A copy, so that the added "event" entry does not end up in the script's own JSON.
    nlohmann::json trace = e.body;
    trace["event"] = "input";
    game.trace_event(trace);
    // Each alternative of the event needs a handler here: a new one without a match does not
    // compile.
    std::visit(Visitor{
                   [&](const ev::KeyPress& k) {
                       if (k.down) in.press(k.key);
                       else in.release(k.key);
                   },
                   [&](const ev::AxisSet& a) { in.set_axis(a.axis, a.value); },
                   [&](const ev::Pointer& p) {
                       if (p.phase == PointerPhase::Down) in.pointer_down(p.id, p.pos);
                       else if (p.phase == PointerPhase::Move) in.pointer_move(p.id, p.pos);
                       else in.pointer_up(p.id, p.pos);
                       // The input state is updated first, so code run by the router already sees
                       // the new pointer position and button. A game without a router still gets
                       // the state change.
                       if (auto* router = game.pointer_router()) router->pointer_event(p.phase, p.id, p.pos);
                   },
                   [&](const ev::JoystickSet& js) {
                       // Looked up when the event runs, not at load, so a script may name objects
                       // that are created later.
                       Object* o = game.world().find(js.path);
                       Joystick* j = o ? o->get_component<Joystick>() : nullptr;
                       if (!j) {
                           game.log().fault("input " + e.path + ": no Joystick at '" + js.path + "'");
                           return;
                       }
                       j->horizontal = js.value.x;
                       j->vertical = js.value.y;
                   },
                   [&](const ev::Click& c) { click(game, e.path, c.path); },
                   [&](const ev::Call& c) { call(game, e.path, c); },
                   [&](const ev::Pause& p) { game.pause(p.paused); },
                   [&](const ev::AdCard& a) {
                       auto* cards = game.context().find<AdOverlaySource>();
                       if (!cards) {
                           game.log().fault("input " + e.path + ": this run's ad networks show no cards");
                           return;
                       }
                       // The "cards" form just switches the holding on; no event form here
                       // switches it off.
                       if (a.hold_for_cards) cards->hold_shows_for_cards(true);
                       else cards->ad_overlay_action(a.id, a.action);
                   },
               },
               e.what);
}

// Clicks by object path without going through the pointer code, so neither the mouse state nor the
// touches change. A wrong path or an object without a Button or Toggle is a fault, while an
// inactive or disabled target is only noted as ignored.
void InputScript::click(Game& game, const std::string& at, const std::string& path) {
    Object* o = game.world().find(path);
    if (!o) {
        game.log().fault("input " + at + ": no object '" + path + "' to click");
        return;
    }
    if (!o->active_in_hierarchy()) {
        game.log().info("input " + at + ": '" + path + "' is not active; click ignored");
        return;
    }
    // Button is tried first. On an object with both, the Toggle is not touched, even when the
    // Button refuses the click.
    if (auto* btn = o->get_component<Button>()) {
        if (btn->interactable && btn->enabled()) btn->click();
        else game.log().info("input " + at + ": '" + path + "' is not interactable; click ignored");
    } else if (auto* t = o->get_component<Toggle>()) {
        if (t->interactable && t->enabled()) t->set_is_on(!t->is_on);
        else game.log().info("input " + at + ": '" + path + "' is not interactable; click ignored");
    } else {
        game.log().fault("input " + at + ": '" + path + "' has no Button or Toggle");
    }
}

// Runs a named operation of a component. The checks go from the target to the operation to its
// argument, and nothing is called unless all of them pass.
void InputScript::call(Game& game, const std::string& at, const input_event::Call& c) {
    const std::string &path = c.object, &type = c.component, &op = c.op;
    Object* o = game.world().find(path);
    Component* target = nullptr;
    if (o)
        for (auto& comp : o->components())
            if (!comp->destroyed() && comp->type().name == type) target = comp.get();
    // Null when the object, the component or the operation is missing; the three share one
    // message.
    const OpInfo* info = target ? target->type().op(op) : nullptr;
    if (!info) {
        game.log().fault("input " + at + ": no operation " + type + "." + op + " on '" + path + "'");
        return;
    }
    // Must come before the conversion, which dereferences c.arg. An argument given to an operation
    // that takes none is ignored.
    if (info->arg != OpInfo::Arg::None && !c.arg) {
        game.log().fault("input " + at + ": " + type + "." + op + " needs an \"arg\"");
        return;
    }
    // The outer optional tells a failed conversion from an operation without argument, which gets
    // an empty OpArg and passes the test below.
    const std::optional<OpArg> arg = info->arg == OpInfo::Arg::None ? OpArg{} : read_op_arg(info->arg, *c.arg);
    if (!arg) {
        game.log().fault("input " + at + ": the \"arg\" of " + type + "." + op + " has the wrong kind");
        return;
    }
    info->call(*target, *arg);
}

}  // namespace kedai
