#pragma once
#include <array>

#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// The HUD's stock line: the six meatball kinds and the four extras, as counted in the stall
// record. Rewrites its text only when a count changed.
class StallStockText : public Component {
public:
    Ref<Text> text;  // the Text on its own object when not set

    void on_start() override;
    void on_frame() override;
    static void describe(TypeBuilder<StallStockText>& t);

private:
    std::array<int, 10> shown_{};
    bool written_ = false;
    bool missing_logged_ = false;
};

}  // namespace kedai
