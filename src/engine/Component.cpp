#include "engine/Component.h"

#include "core/Records.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

World& Component::world() const { return object_->world(); }
Game& Component::game() const { return object_->world().game(); }
Records& Component::records() const { return game().records(); }
PlayerSaveRecord& Component::player_save() const { return records().PlayerSave; }
PlayerFlags& Component::player_flags() const { return records().PlayerControlFps; }
AiRunnerFlags& Component::ai_runner_flags() const { return records().Player_AI_mode; }
StallRecord& Component::stall_record() const { return records().PlayerInventory; }
AdRecord& Component::ad_record() const { return records().ADMOBFULLSETTING; }
AudioFlags& Component::audio_flags() const { return records().DontDestroyAudio; }
AudioFlags& Component::music_flags() const { return records().DontDestroyMUSIC; }
TopDownControls& Component::top_down_controls() const { return records().PlayerControl; }
Preferences& Component::prefs() const { return game().prefs(); }
const Time& Component::time() const { return game().time(); }
const Input& Component::input() const { return game().input(); }
Random& Component::random() const { return game().random(); }
const std::string& Component::scene_name() const { return world().scene_name(); }

const std::string& Component::type_name() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::set_enabled(bool enabled) { world().set_enabled(*this, enabled); }

bool Component::active_and_enabled() const {
    return enabled_ && !destroyed_ && object_->active_in_hierarchy() && !object_->destroying();
}

void Component::start_routine(std::string_view name, Routine routine) {
    if (destroyed_ || object_->destroying() || !object_->active_in_hierarchy()) return;  // routines need an active object
    world().routines().start(*this, name, std::move(routine));
}
void Component::stop_routines(std::string_view name) { world().routines().stop(*this, name); }
void Component::stop_all_routines() { world().routines().stop_all(*this); }
bool Component::routine_running(std::string_view name) const { return world().routines().running(*this, name); }

void Component::log_info(std::string_view text) const { game().log().info(text); }
void Component::log_error(std::string_view text) const { game().log().error(text); }
void Component::log_missing(std::string_view field) const {
    game().log().fault(type_name() + " on '" + object_->path() + "': reference '" + std::string(field) +
                       "' is empty; step skipped");
}

ObjectRef Component::self_ref() const { return ObjectRef(object_); }

}  // namespace kedai
