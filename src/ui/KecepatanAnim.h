#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Sets its animator's playback speed once at start; 0 means "leave the speed alone".
class KecepatanAnim : public Component {
public:
    float kecepatananim = 0;

    void on_start() override;
    static void describe(TypeBuilder<KecepatanAnim>& t);
};

}  // namespace kedai
