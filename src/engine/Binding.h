#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Refs.h"

namespace kedai {

struct OpInfo;

// One on_click / on_value_changed target: an operation of a component, with an optional
// fixed argument. Argument values are JSON text so this header stays light.
struct Binding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    std::string arg_json;  // empty = no fixed argument
};
using Bindings = std::vector<Binding>;

// Calls each binding whose target still exists; `passed` is the control's own value
// (toggle state, slider value) used when the binding gives no fixed argument.
void invoke_bindings(const Bindings& bindings, const std::string& passed_json = "");

}  // namespace kedai
