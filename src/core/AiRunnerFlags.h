#pragma once
#include <string_view>

namespace kedai {

// Flags of the AI runner (the partner character of a level). All false at launch.
struct AiRunnerFlags {
    bool bisajalan = false;         // the AI runner may move
    bool AI_sudahbangkit = false;   // the AI runner has performed the current revive
    bool SKIPLEVEL_PLAYER = false;  // request: the AI runner skips to the next checkpoint

    // Calls v(name, field) for every field in declaration order.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("bisajalan"sv, s.bisajalan);
        v("AI_sudahbangkit"sv, s.AI_sudahbangkit);
        v("SKIPLEVEL_PLAYER"sv, s.SKIPLEVEL_PLAYER);
    }
};

}  // namespace kedai
