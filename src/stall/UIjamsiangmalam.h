#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// The day clock on a head-up text: one game minute per 0.8 scaled seconds, and the
// scene's ambient light from the hour.
class UIjamsiangmalam : public Component {
public:
    Ref<Text> text;  // taken when it starts

    void on_start() override;
    void on_frame() override;
    Routine MULAIJAM();
    // One minute step of the clock (the body of MULAIJAM after its wait).
    void langkah_menit();
    static void describe(TypeBuilder<UIjamsiangmalam>& t);
};

// "HH:MM" with each part padded to two digits.
std::string clock_text(int jam, int menit);

}  // namespace kedai
