/*
 * Checks a prop component that rescales its object by difficulty, plays a random colour animation
 * on suitable materials and adds a mesh collider where there is none. One loader builds the prop
 * from JSON text, with the component's extra fields spliced in, and runs a frame so that the
 * results can be read from the transform, the Animator and the collider.
 */
#include "support/GameFixture.h"

#include <set>

#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "ui/newAnimMeshRandom.h"

namespace kedai::test {
namespace {

class NewAnimMeshRandomTest : public GameFixture {
protected:
    // A prop of start scale (2, 1, 4) with a renderer of the given material and an animator.
    // A fresh game unless `reuse`: reloading in one game keeps drawing from its generator.
    newAnimMeshRandom* load_prop(const std::string& fields, const std::string& material, bool with_collider = false,
                                 bool reuse = false) {
        if (!reuse) make_game();
        load_scene(nlohmann::json::parse(R"({"name": "props", "objects": [{"name": "Prop", "scale": [2, 1, 4],
            "components": [{"type": "Renderer", "mesh": "sphere", "material": ")" +
                                         material + R"("},
                           {"type": "Animator"}, )" +
                                         (with_collider ? R"({"type": "BoxCollider"}, )" : "") +
                                         R"({"type": "newAnimMeshRandom")" + fields + "}]}]}"));
        // The checks read results of the component's first frame, so this step has to come before
        // the return.
        step();
        return component<newAnimMeshRandom>("Prop");
    }
};

TEST_F(NewAnimMeshRandomTest, DifficultyModeScalesFromTheStartSize) {
    // The factor applies to each axis of the start scale (2, 1, 4): easy gives (2.44, 1.22, 4.88)
    // and hard gives (1.4, 0.7, 2.8). With both switches on, hard wins and the factors are not
    // multiplied.
    struct Case {
        const char* fields;
        float factor;
    } cases[] = {{"", 1.0f},
                 {R"(, "ini_EASYMODE_otomatis": true)", 1.22f},
                 {R"(, "ini_HARDMODE_otomatis": true)", 0.7f},
                 {R"(, "ini_EASYMODE_otomatis": true, "ini_HARDMODE_otomatis": true)", 0.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        load_prop(c.fields, "batu");
        const Vec3 s = find("Prop")->local_scale();
        EXPECT_NEAR(s.x, 2 * c.factor, 1e-5);
        EXPECT_NEAR(s.y, 1 * c.factor, 1e-5);
        EXPECT_NEAR(s.z, 4 * c.factor, 1e-5);
    }
}

TEST_F(NewAnimMeshRandomTest, RandomColourAnimationOnlyForWarnaMaterials) {
    // The material name decides: for "batu" the component clears its own RandomMaterial and turns
    // the animator off.
    EXPECT_FALSE(load_prop(R"(, "RandomMaterial": true)", "batu")->RandomMaterial);
    EXPECT_FALSE(component<Animator>("Prop")->enabled());

    std::set<int> seen;
    for (int i = 0; i < 150; ++i) {
        // Only the first round makes a new game. The later ones continue the same random sequence,
        // since a restarted generator could repeat one number each time.
        const auto* prop = load_prop(R"(, "RandomMaterial": true)", "warna_merah", false, i > 0);
        const auto* anim = component<Animator>("Prop");
        ASSERT_TRUE(prop->RandomMaterial);
        ASSERT_TRUE(anim->enabled());
        // The trigger name is "rw" plus the drawn number, so a draw of 7 must have fired "rw7"
        // exactly once.
        ASSERT_EQ(anim->trigger_count("rw" + std::to_string(prop->randomnomor)), 1);
        seen.insert(prop->randomnomor);
    }
    // The set is sorted, so its first and last entries are the smallest and largest draws. They
    // show that the range is 1 to 19 with both ends included, but not that each number between
    // them came up.
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 19);
}

TEST_F(NewAnimMeshRandomTest, MeshColliderAddedOnlyWhenTheObjectHasNone) {
    load_prop(R"(, "AddMeshCollider": true)", "batu");
    auto* mc = component<MeshCollider>("Prop");
    ASSERT_NE(mc, nullptr);
    // The new collider takes over the mesh name of the Renderer on the same object.
    EXPECT_EQ(mc->mesh, "sphere");
    // A BoxCollider already on the prop is enough to stop the addition, so the check is for a
    // collider of another kind too.
    load_prop(R"(, "AddMeshCollider": true)", "batu", true);
    EXPECT_EQ(component<MeshCollider>("Prop"), nullptr);
}

}  // namespace
}  // namespace kedai::test
