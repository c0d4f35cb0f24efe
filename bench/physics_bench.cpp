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
constexpr int kCoursePlatforms = 20;
constexpr float kPitch = 4.5f;
constexpr float kStep = 0.02f;
const Vec3 kPlatformSize{4, 1, 4};
struct Volume {
    Vec3 pos, size;
};
const Volume kVolumes[] = {{{20, 1.5f, 0}, {2, 3, 2}}, {{40, 1.5f, 0}, {2, 3, 2}}, {{45, -10, 0}, {100, 1, 10}}};

// Platform i: the course's 20 in a row, the rest in rows beside it (outside the runner's reach).
Vec3 platform_pos(int i) {
    return {kPitch * static_cast<float>(i % kCoursePlatforms), 0, 6.0f * static_cast<float>(i / kCoursePlatforms)};
}

// Runner x for a step index: back and forth over the course at 6 units per second.
float runner_x(long step) {
    const float span = kPitch * (kCoursePlatforms - 1);
    const float d = std::fmod(static_cast<float>(step) * 6 * kStep, 2 * span);
    return d < span ? d : 2 * span - d;
}

kedai::Registry make_registry() {
    kedai::Registry r;
    kedai::register_platform_components(r);
    return r;
}

void BM_HostPhysicsStep(benchmark::State& state) {
    const int kPlatforms = static_cast<int>(state.range(0));
    const kedai::Registry registry = make_registry();
    kedai::Game game(registry);
    kedai::install_physics(game);
    kedai::World& w = game.world();
    for (int i = 0; i < kPlatforms; ++i) {
        kedai::Object& p = w.create_object("Platform" + std::to_string(i));
        p.set_tag("TANAH");
        p.set_position(platform_pos(i));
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
BENCHMARK(BM_HostPhysicsStep)->Arg(10)->Arg(100)->Arg(1000);

// The same bodies in a bare Bullet world, stepped by hand; `tuned` lets static pieces sleep
// with their bounds left alone, as the host does.
// The host's pair rule in a bare world: no pair between two pieces without a body (user
// index 1 marks a body part).
struct BareFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        return a->getUserPointer() != b->getUserPointer() && (a->getUserIndex() == 1 || b->getUserIndex() == 1);
    }
};

void bare_bullet_step(benchmark::State& state, bool tuned) {
    const int kPlatforms = static_cast<int>(state.range(0));
    BareFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(!tuned);
    if (tuned) world.getPairCache()->setOverlapFilterCallback(&filter);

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
    for (int i = 0; i < kPlatforms; ++i) add_static(platform_pos(i), kPlatformSize, false);
    for (const Volume& v : kVolumes) add_static(v.pos, v.size, true);

    btCapsuleShape capsule(0.4f, 1.0f);
    btVector3 inertia;
    capsule.calculateLocalInertia(1, inertia);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &capsule, inertia));
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.4f, 0)));
    body.setAngularFactor(0);
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setUserIndex(1);
    body.setUserPointer(&body);
    if (tuned) {
        btVector3 c;
        btScalar r;
        capsule.getBoundingSphere(c, r);
        body.setCcdMotionThreshold(0.5f * r);
        body.setCcdSweptSphereRadius(0.4f * r);
        body.setDamping(0, 0.05f);
    }
    world.addRigidBody(&body);
    btSphereShape sphere(0.6f);
    btCollisionObject detect;
    detect.setCollisionShape(&sphere);
    detect.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    detect.setActivationState(DISABLE_DEACTIVATION);
    detect.setWorldTransform(body.getWorldTransform());
    detect.setUserIndex(1);
    detect.setUserPointer(&body);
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
BENCHMARK(BM_BareBulletStep)->Arg(20);
BENCHMARK(BM_BareBulletStepTuned)->Arg(10)->Arg(100)->Arg(1000);

// 1,000 dynamic boxes dropped in a 10 x 10 x 10 block onto a floor, stepped 300 times first
// so the measured steps see a settled, touching pile.
constexpr int kBoxes = 1000;
Vec3 box_pos(int i) { return {1.2f * static_cast<float>(i % 10), 0.6f + 1.1f * static_cast<float>(i / 100), 1.2f * static_cast<float>((i / 10) % 10)}; }

void BM_HostDynamicBoxes(benchmark::State& state) {
    const kedai::Registry registry = make_registry();
    kedai::Game game(registry);
    kedai::install_physics(game);
    kedai::World& w = game.world();
    kedai::Object& floor = w.create_object("Floor");
    floor.set_position({5, -0.5f, 5});
    floor.add_component<kedai::BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < kBoxes; ++i) {
        kedai::Object& b = w.create_object("Box");
        b.set_position(box_pos(i));
        b.add_component<kedai::Rigidbody>();
        b.add_component<kedai::BoxCollider>();
    }
    auto* physics = static_cast<kedai::BulletPhysics*>(game.physics_world());
    for (int i = 0; i < 300; ++i) physics->step(kStep);
    for (auto _ : state) physics->step(kStep);
}
BENCHMARK(BM_HostDynamicBoxes)->Unit(benchmark::kMillisecond);

void BM_BareDynamicBoxes(benchmark::State& state) {
    BareFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    btBoxShape floor_shape(btVector3(20, 0.5f, 20));
    floor_shape.setMargin(0.04f);
    btCollisionObject floor;
    floor.setCollisionShape(&floor_shape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, -0.5f, 5)));
    floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    floor.setActivationState(ISLAND_SLEEPING);
    floor.setUserPointer(&floor);
    world.addCollisionObject(&floor, 1, 2);
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    shape.setMargin(0.04f);
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    btVector3 c;
    btScalar r;
    shape.getBoundingSphere(c, r);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBoxes; ++i) {
        const Vec3 p = box_pos(i);
        auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &shape, inertia));
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        b->setUserIndex(1);
        b->setUserPointer(b.get());
        b->setCcdMotionThreshold(0.5f * r);
        b->setCcdSweptSphereRadius(0.4f * r);
        b->setDamping(0, 0.05f);
        world.addRigidBody(b.get(), 2, 3);
        b->setActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(std::move(b));
    }
    for (int i = 0; i < 300; ++i) world.stepSimulation(kStep, 0);
    for (auto _ : state) world.stepSimulation(kStep, 0);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&floor);
}
BENCHMARK(BM_BareDynamicBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A level-like logic component: a few reads and a transform write per frame, as a spinning
// coin or a moving hazard does.
class Spinner : public kedai::Component {
public:
    float speed = 90;
    void on_frame() override {
        kedai::Object& o = object();
        o.set_local_rotation(o.local_rotation() * kedai::quat_from_euler({0, speed * time().delta_time(), 0}));
    }
    static void describe(kedai::TypeBuilder<Spinner>&) {}
};

// One whole frame (logic, physics, contacts) of a runner level with n objects: half static
// platforms, a quarter spinning coins with trigger spheres, a quarter scenery with a child;
// one runner body crosses the course. The counter is the cost per object.
void BM_LevelFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kedai::Registry registry = make_registry();
    registry.add<Spinner>("Spinner");
    kedai::GameOptions opts;
    opts.keep_log = false;
    kedai::Game game(registry, opts);
    kedai::install_physics(game);
    kedai::World& w = game.world();
    for (int i = 0; i < n; ++i) {
        const Vec3 pos{kPitch * static_cast<float>(i % 200), 0, 6.0f * static_cast<float>(i / 200)};
        switch (i % 4) {
            case 0:
            case 1: {
                kedai::Object& p = w.create_object("Platform");
                p.set_tag("TANAH");
                p.set_position(pos);
                p.add_component<kedai::BoxCollider>()->size = kPlatformSize;
                break;
            }
            case 2: {
                kedai::Object& c = w.create_object("Coin");
                c.set_position(pos + Vec3(0, 1.5f, 0));
                c.add_component<Spinner>();
                auto* s = c.add_component<kedai::SphereCollider>();
                s->radius = 0.3f;
                s->is_trigger = true;
                break;
            }
            default: {
                kedai::Object& s = w.create_object("Scenery");
                s.set_position(pos + Vec3(0, 0, 3));
                w.create_object("Leaf", &s);
                break;
            }
        }
    }
    kedai::Object& runner = w.create_object("Player");
    runner.set_position({0, 1.4f, 0});
    auto* rb = runner.add_component<kedai::Rigidbody>();
    rb->freeze_rotation = true;
    auto* capsule = runner.add_component<kedai::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    game.step(2);
    long k = 0;
    for (auto _ : state) {
        const Vec3 p = runner.position();
        runner.set_position({runner_x(k++), p.y, p.z});
        game.frame();
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
