#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Animator;
class BoxCollider;
class SphereCollider;

// A numbered position marker: publishes its position under the number in `object_part`'s
// name; as a checkpoint marker it also remembers (per scene and position) whether it was reached.
class logicOBJECT : public Component {
public:
    Ref<SphereCollider> spherecol;
    Ref<BoxCollider> boxcol;
    bool iniCHECKPOINT = false;
    ObjectRef checkpointOBJ;
    Ref<Animator> anim;
    ObjectRef player_go;
    int savecheckpoint = 0;  // 1 fresh, 100 reached, 0 reset after a finished level
    Ref<SphereCollider> sphere;
    int nomorposisi = 0;
    float posisicheckpoint_x = 0;
    float posisicheckpoint_y = 0;
    float posisicheckpoint_z = 0;
    Vec3 posisinya{0};
    ObjectRef object_part;
    std::string nama;
    std::string numbersOnly;

    // Registers the marker's position on every activation.
    void on_enable() override;
    // Checkpoint markers: finds the player and restores the stored checkpoint state.
    void on_start() override;
    // Checkpoint markers: reset after a finished level; animation only near the player.
    void on_frame() override;
    // Checkpoint markers: the player reaching it stores the reached state.
    void on_trigger_enter(Object& other) override;

    // "save" + scene name + the marker's world x, y, z as shortest round-trip float text.
    std::string checkpoint_key() const;

    static void describe(TypeBuilder<logicOBJECT>& t);

private:
    void hide_checkpoint();
    void warn_missing_once(const char* field, unsigned bit);
    unsigned warned_ = 0;
};

}  // namespace kedai
