/*
 * Builds the inspector window afresh on each draw from the live game, keeping no state of its own:
 * ImGui remembers which nodes are open. Closed headers and tree nodes skip their contents, so the
 * costly parts, such as the records dump and the walk down the object tree, run only while shown.
 * The pacing controls write straight into the player's fields.
 */
#include "app/window/DebugPanel.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "app/window/WindowPlayer.h"
#include "core/AdOverlays.h"
#include "core/AdRecord.h"
#include "core/Records.h"
#include "core/Utf8.h"
#include "engine/Component.h"
#include "engine/Dump.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

namespace {

// Expects a JSON object, since key() throws on the elements of an array; null prints nothing.
void json_lines(const nlohmann::json& fields) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        ImGui::TextWrapped("%s: %s", it.key().c_str(), display_text(*it).c_str());
    }
}

}  // namespace

void DebugPanel::object_node(Object& o) {
    // Every object node uses the label id "node", so the handle index is what keeps siblings' open
    // states apart. The matching PopID must run whether or not the node is open.
    ImGui::PushID(static_cast<int>(o.handle().index));
    const bool open = ImGui::TreeNode("node", "%s%s", o.name().c_str(), o.active_in_hierarchy() ? "" : " (inactive)");
    if (open) {
        const Vec3 p = o.position(), r = o.euler();
        ImGui::Text("tag %s  position %.2f %.2f %.2f  rotation %.1f %.1f %.1f", o.tag().c_str(), p.x, p.y, p.z, r.x, r.y, r.z);
        for (auto& c : o.components()) {
            if (c->destroyed()) continue;
            // The component's address serves as the id, so two components of the same type on one
            // object open separately.
            if (ImGui::TreeNode(c.get(), "%s%s", c->type_name().c_str(), c->enabled() ? "" : " (disabled)")) {
                for (const FieldInfo& f : c->type().fields) {
                    // Values go through "%s" so that a percent sign in game text is not read as a
                    // format.
                    ImGui::TextWrapped("%s: %s", f.name.c_str(), display_text(f.get(*c)).c_str());
                }
                ImGui::TreePop();
            }
        }
        for (auto h : o.children())
            if (Object* ch = o.resolve(h)) object_node(*ch);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DebugPanel::draw(Game& game, WindowPlayer& player, AdOverlaySource* ads) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 500), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector (F1)")) {
        // ImGui requires End even when Begin returns false for a collapsed window.
        ImGui::End();
        return;
    }
    ImGui::Text("scene %s  frame %llu  time %.2f s", game.world().scene_name().c_str(),
                static_cast<unsigned long long>(game.time().frame_count()), game.time().time());
    ImGui::Checkbox("pause", &player.paused);
    ImGui::SameLine();
    if (ImGui::Button("step one frame")) {
        // Pausing as well makes the button work from a running game: it advances one frame and
        // then holds.
        player.paused = true;
        player.single_step = true;
    }
    ImGui::SliderFloat("speed", &player.speed, 0.1f, 4.0f, "%.2fx");
    const FrameStats s = player.stats();
    ImGui::Text("%d draw calls, %d primitives", s.draw_calls, s.instances);

    if (ImGui::CollapsingHeader("objects", ImGuiTreeNodeFlags_DefaultOpen))
        for (Object* r : game.world().roots()) object_node(*r);
    if (ImGui::CollapsingHeader("records")) {
        const nlohmann::json recs = dump_records(game);
        for (auto it = recs.begin(); it != recs.end(); ++it)
            if (ImGui::TreeNode(it.key().c_str())) {
                json_lines(it.value());
                ImGui::TreePop();
            }
    }
    if (ImGui::CollapsingHeader("preferences")) {
        game.prefs().for_each([&](const std::string& k, const PrefValue& v) {
            // A preference holds one of several types; turning whichever it is into JSON lets
            // display_text format them all.
            std::visit(
                [&](const auto& x) {
                    ImGui::TextWrapped("%s = %s", utf8_replacing_invalid(k).c_str(), display_text(nlohmann::json(x)).c_str());
                },
                v);
        });
    }
    if (ImGui::CollapsingHeader("ad debug text"))
        ImGui::TextUnformatted(utf8_replacing_invalid(game.context().get<Records>().ADMOBFULLSETTING.Debugtext).c_str());
    if (ImGui::CollapsingHeader("ad report")) {
        // The ad source may be null, which shows the same placeholder as an empty report.
        const std::string report = ads ? ads->ad_report() : std::string();
        ImGui::TextUnformatted(report.empty() ? "(no ad network calls yet)" : report.c_str());
    }
    ImGui::End();
}

}  // namespace kedai
