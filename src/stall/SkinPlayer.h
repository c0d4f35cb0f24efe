#pragma once
#include "engine/Component.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// One outfit of the player: either a choice button (usable once unlocked) or an outfit
// mesh (drawn while worn).
class SkinPlayer : public Component {
public:
    Ref<Renderer> skinmesh;  // taken when it starts (outfit mesh)
    int iniNOMOR = 0;        // the outfit number 1..12 this stands for
    bool inibutton = false;  // a choice button, not an outfit mesh
    Ref<Button> btn;         // taken when it starts (choice button)

    void on_start() override;
    void on_frame() override;
    void GANTIBAJU();
    static void describe(TypeBuilder<SkinPlayer>& t);

private:
    void missing(const char* field);  // one error line, not one per frame
    bool missing_logged_ = false;
};

}  // namespace kedai
