#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/BulletPhysics.h"
#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"

namespace {

using kedai::Vec3;

// A level-like course: a row of platforms, two checkpoint volumes, a fall zone below, and
// one runner (capsule body with a sphere trigger) running back and forth along it.
constexpr int kPlatforms = 20;
constexpr float kPitch = 4.5f;
constexpr float kStep = 0.02f;
const Vec3 kPlatformSize{4, 1, 4};
struct Volume {
    Vec3 pos, size;
};
const Volume kVolumes[] = {{{20, 1.5f, 0}, {2, 3, 2}}, {{40, 1.5f, 0}, {2, 3, 2}}, {{45, -10, 0}, {100, 1, 10}}};

// Runner x for a step index: back and forth over the course at 6 units per second.
float runner_x(long step) {
    const float span = kPitch * (kPlatforms - 1);
    const float d = std::fmod(static_cast<float>(step) * 6 * kStep, 2 * span);
    return d < span ? d : 2 * span - d;
}

kedai::Registry make_registry() {
    kedai::Registry r;
    kedai::register_platform_components(r);
    return r;
}

void BM_HostPhysicsStep(benchmark::State& state) {
    const kedai::Registry registry = make_registry();
    kedai::Game game(registry);
    kedai::install_physics(game);
    kedai::World& w = game.world();
    for (int i = 0; i < kPlatforms; ++i) {
        kedai::Object& p = w.create_object("Platform" + std::to_string(i));
        p.set_tag("TANAH");
        p.set_position({kPitch * static_cast<float>(i), 0, 0});
        p.add_component<kedai::BoxCollider>()->size = kPlatformSize;
    }
    for (const Volume& v : kVolumes) {
        kedai::Object& o = w.create_object("Volume");
        o.set_position(v.pos);
        auto* b = o.add_component<kedai::BoxCollider>();
        b->size = v.size;
        b->is_trigger = true;
    }
    kedai::Object& runner = w.create_object("Player");
    runner.set_position({0, 1.4f, 0});
    auto* rb = runner.add_component<kedai::Rigidbody>();
    rb->freeze_rotation = true;
    auto* capsule = runner.add_component<kedai::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    auto* detect = runner.add_component<kedai::SphereCollider>();
    detect->radius = 0.6f;
    detect->is_trigger = true;

    auto* physics = static_cast<kedai::BulletPhysics*>(game.physics_world());
    long n = 0;
    for (auto _ : state) {
        // What the controller does each step: run by transform, set its scale.
        const Vec3 p = runner.position();
        runner.set_position({runner_x(n++), p.y, p.z});
        runner.set_local_scale(Vec3(1));
        physics->step(kStep);
    }
    benchmark::DoNotOptimize(runner.position());
}
BENCHMARK(BM_HostPhysicsStep);

// The same bodies in a bare Bullet world, stepped by hand; `tuned` lets static pieces sleep
// with their bounds left alone, as the host does.
void bare_bullet_step(benchmark::State& state, bool tuned) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(!tuned);

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add_static = [&](const Vec3& pos, const Vec3& size, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(pos.x, pos.y, pos.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        if (tuned) o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    };
    for (int i = 0; i < kPlatforms; ++i) add_static({kPitch * static_cast<float>(i), 0, 0}, kPlatformSize, false);
    for (const Volume& v : kVolumes) add_static(v.pos, v.size, true);

    btCapsuleShape capsule(0.4f, 1.0f);
    btVector3 inertia;
    capsule.calculateLocalInertia(1, inertia);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &capsule, inertia));
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.4f, 0)));
    body.setAngularFactor(0);
    body.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&body);
    btSphereShape sphere(0.6f);
    btCollisionObject detect;
    detect.setCollisionShape(&sphere);
    detect.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    detect.setActivationState(DISABLE_DEACTIVATION);
    detect.setWorldTransform(body.getWorldTransform());
    world.addCollisionObject(&detect, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);

    long n = 0;
    for (auto _ : state) {
        btTransform t = body.getWorldTransform();
        t.getOrigin().setX(runner_x(n++));
        body.setCenterOfMassTransform(t);
        detect.setWorldTransform(t);
        world.stepSimulation(kStep, 0);
    }
    benchmark::DoNotOptimize(body.getWorldTransform().getOrigin().x());
    world.removeCollisionObject(&detect);
    world.removeRigidBody(&body);
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
void BM_BareBulletStep(benchmark::State& state) { bare_bullet_step(state, false); }
void BM_BareBulletStepTuned(benchmark::State& state) { bare_bullet_step(state, true); }
BENCHMARK(BM_BareBulletStep);
BENCHMARK(BM_BareBulletStepTuned);

}  // namespace
