/*
 * Passes the text of LINK_CREDIT unchanged to the application's open_url each time BUTTON_CREDIT
 * runs.
 */
#include "ui/creditbutton.h"

#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void creditbutton::BUTTON_CREDIT() { game().app().open_url(LINK_CREDIT); }

void creditbutton::describe(TypeBuilder<creditbutton>& t) {
    t.field("LINK_CREDIT", &creditbutton::LINK_CREDIT).op("BUTTON_CREDIT", &creditbutton::BUTTON_CREDIT);
}

}  // namespace kedai
