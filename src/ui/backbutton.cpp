/*
 * Activates a target object while Escape is held; if it gets hidden during the hold, the next
 * frame shows it again.
 */
#include "ui/backbutton.h"

#include "engine/Input.h"
#include "engine/Registry.h"

namespace kedai {

void backbutton::on_frame() {
    if (!input().key(Key::Escape)) return;
    if (Object* t = Target.get()) t->set_active(true);
    else if (input().key_down(Key::Escape)) log_missing("Target");  // once per press, not per frame
}

void backbutton::describe(TypeBuilder<backbutton>& t) { t.field("Target", &backbutton::Target); }

}  // namespace kedai
