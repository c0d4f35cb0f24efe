#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Animator;
class Renderer;

// A level prop set up once at start: sized by the difficulty mode, given a random colour
// animation ("rw" + 1..19) when its material is a "warna" one, and a mesh collider if it has
// no collider.
class newAnimMeshRandom : public Component {
public:
    bool RandomMaterial = false;
    bool AddMeshCollider = false;
    bool ini_EASYMODE_otomatis = false;
    bool ini_HARDMODE_otomatis = false;

    Ref<Animator> anim;
    Ref<Renderer> rend;
    std::string namamaterial;
    int randomnomor = 0;
    float sizeXawal = 0, sizeYawal = 0, sizeZawal = 0;
    float sizeXmode = 0, sizeYmode = 0, sizeZmode = 0;

    void on_start() override;
    static void describe(TypeBuilder<newAnimMeshRandom>& t);
};

}  // namespace kedai
