#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// The shop's high-score text.
class playerUi : public Component {
public:
    Ref<Text> text;         // taken when it starts
    bool iniSCORE = false;  // shows the high score

    void on_start() override;
    void on_frame() override;
    static void describe(TypeBuilder<playerUi>& t);

private:
    bool missing_logged_ = false;
};

}  // namespace kedai
