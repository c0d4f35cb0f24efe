#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A button that removes its own panel.
class btn_destroy : public Component {
public:
    void DESTROY_THIS();
    static void describe(TypeBuilder<btn_destroy>& t);
};

}  // namespace kedai
