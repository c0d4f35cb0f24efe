/*
 * Sets a prop up once at start, in a fixed order: cache the renderer and animator, check the
 * material name, record and rescale the size, then handle the animation and the collider. The name
 * check can only turn RandomMaterial off, so it has to come before the animator step that reads
 * it.
 */
#include "ui/newAnimMeshRandom.h"

#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"

namespace kedai {

void newAnimMeshRandom::on_start() {
    rend = Ref<Renderer>(get_component<Renderer>());
    anim = Ref<Animator>(get_component<Animator>());
    Renderer* r = rend.get();
    namamaterial = r ? r->material : std::string();
    // Without a renderer the name is empty, so "warna" is not found and the random animation is
    // off too.
    if (namamaterial.find("warna") == std::string::npos) RandomMaterial = false;

    const Vec3 start = object().local_scale();
    sizeXawal = start.x, sizeYawal = start.y, sizeZawal = start.z;
    // Both sizes are taken from the start size; with both modes on, hard mode wins.
    if (ini_EASYMODE_otomatis) {
        // A start size of 2 gives sizeXmode 0.44 and a scale of 2.44 here; hard mode below gives
        // 0.6 and 1.4.
        sizeXmode = sizeXawal * 0.22f, sizeYmode = sizeYawal * 0.22f, sizeZmode = sizeZawal * 0.22f;
        object().set_local_scale({sizeXawal + sizeXmode, sizeYawal + sizeYmode, sizeZawal + sizeZmode});
    }
    if (ini_HARDMODE_otomatis) {
        sizeXmode = sizeXawal * 0.3f, sizeYmode = sizeYawal * 0.3f, sizeZmode = sizeZawal * 0.3f;
        object().set_local_scale({sizeXawal - sizeXmode, sizeYawal - sizeYmode, sizeZawal - sizeZmode});
    }

    if (Animator* a = anim.get()) {
        if (RandomMaterial) {
            randomnomor = random().range(1, 20);
            a->set_trigger("rw" + std::to_string(randomnomor));
        } else {
            // An animator without a colour trigger is disabled, not merely left untriggered.
            a->set_enabled(false);
        }
    } else {
        log_missing("anim");
    }

    // Any collider already on the object is kept. Without a renderer a mesh collider is still
    // added, but no mesh is assigned to it.
    if (AddMeshCollider && !get_component<Collider>()) {
        auto* mc = object().add_component<MeshCollider>();
        if (r) mc->mesh = r->mesh;
    }
}

void newAnimMeshRandom::describe(TypeBuilder<newAnimMeshRandom>& t) {
    t.field("RandomMaterial", &newAnimMeshRandom::RandomMaterial)
        .field("AddMeshCollider", &newAnimMeshRandom::AddMeshCollider)
        .field("ini_EASYMODE_otomatis", &newAnimMeshRandom::ini_EASYMODE_otomatis)
        .field("ini_HARDMODE_otomatis", &newAnimMeshRandom::ini_HARDMODE_otomatis)
        .field("anim", &newAnimMeshRandom::anim)
        .field("rend", &newAnimMeshRandom::rend)
        .field("namamaterial", &newAnimMeshRandom::namamaterial)
        .field("randomnomor", &newAnimMeshRandom::randomnomor)
        .field("sizeXawal", &newAnimMeshRandom::sizeXawal)
        .field("sizeYawal", &newAnimMeshRandom::sizeYawal)
        .field("sizeZawal", &newAnimMeshRandom::sizeZawal)
        .field("sizeXmode", &newAnimMeshRandom::sizeXmode)
        .field("sizeYmode", &newAnimMeshRandom::sizeYmode)
        .field("sizeZmode", &newAnimMeshRandom::sizeZmode);
}

}  // namespace kedai
