#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Button;
class Text;

// One level: a button on the level-select screen (LEVELSELECT_ui) or a level's object group in
// the level scene (LEVELingame). Reads "selectlevel" and "level" + inilevelberapa: a button is
// unlocked when that key holds its level number (the finish of the level before stores it, see
// PlayerControlFps); level 1 is always unlocked.
class aktiflevelberapa : public Component {
public:
    int selectlevelberapa = 0;
    std::string inilevelberapa;
    ObjectRef ALLOBJECT;
    bool LEVELSELECT_ui = false;
    bool LEVELingame = false;
    std::string namascene;
    Ref<Button> btn;
    Ref<Text> text;

    // Each activation: keeps or removes the level group, or shows the button locked or unlocked.
    void on_enable() override;
    // Button: remembers the level and loads namascene 0.5 s later.
    void SELECT_LEVEL();
    Routine pindahscene();
    static void describe(TypeBuilder<aktiflevelberapa>& t);
};

}  // namespace kedai
