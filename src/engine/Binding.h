#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Refs.h"

namespace kedai {

struct OpInfo;
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

// One on_click / on_value_changed target: an operation of a component, with an optional
// fixed argument, read once with the scene.
struct Binding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    std::optional<OpArg> arg;  // the fixed argument, if any
    std::string arg_text;      // its JSON as the scene gave it, for the dump
};
using Bindings = std::vector<Binding>;

// Calls each binding whose target still exists; `passed` is the control's own value
// (toggle state, slider value) used when the binding gives no fixed argument.
void invoke_bindings(const Bindings& bindings, const OpArg& passed = {});

}  // namespace kedai
