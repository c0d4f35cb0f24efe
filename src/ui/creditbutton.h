#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A button that opens the credit link.
class creditbutton : public Component {
public:
    std::string LINK_CREDIT;
    void BUTTON_CREDIT();
    static void describe(TypeBuilder<creditbutton>& t);
};

}  // namespace kedai
