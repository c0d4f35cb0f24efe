#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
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

// The runner course in the host: the runner moves by transform and sets its scale each step,
// as the controller does.
class HostCourse {
public:
    explicit HostCourse(int platforms) : registry_(make_registry()), game_(registry_) {
        kedai::install_physics(game_);
        kedai::World& w = game_.world();
        for (int i = 0; i < platforms; ++i) {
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
        runner_ = &w.create_object("Player");
        runner_->set_position({0, 1.4f, 0});
        auto* rb = runner_->add_component<kedai::Rigidbody>();
        rb->freeze_rotation = true;
        auto* capsule = runner_->add_component<kedai::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        auto* detect = runner_->add_component<kedai::SphereCollider>();
        detect->radius = 0.6f;
        detect->is_trigger = true;
        physics_ = static_cast<kedai::BulletPhysics*>(game_.physics());
    }
    void step() {
        const Vec3 p = runner_->position();
        runner_->set_position({runner_x(n_++), p.y, p.z});
        runner_->set_local_scale(Vec3(1));
        physics_->step(kStep);
    }
    float x() const { return runner_->position().x; }

private:
    kedai::Registry registry_;
    kedai::Game game_;
    kedai::Object* runner_ = nullptr;
    kedai::BulletPhysics* physics_ = nullptr;
    long n_ = 0;
};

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

// The host's trigger rule in a bare world: a pair with a no-response side gets an overlap
// test only (Bullet's GJK distance of each convex pair, no manifold, no penetration depth),
// the rest Bullet's contact generation. Overlaps are counted, as the host keeps its pairs.
struct TriggerRuleDispatcher final : btCollisionDispatcher {
    explicit TriggerRuleDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { setNearCallback(&near); }
    static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->hasContactResponse() && b->hasContactResponse()) {
            defaultNearCallback(pair, d, info);
            return;
        }
        if (!d.needsCollision(a, b) || !a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return;
        btGjkEpaSolver2::sResults r;
        auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
        auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
        const btVector3 guess = b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin();
        const bool apart = btGjkEpaSolver2::Distance(sa, a->getWorldTransform(), sb, b->getWorldTransform(),
                                                     guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, r);
        const btScalar keep = std::min(sa->getContactBreakingThreshold(gContactBreakingThreshold),
                                       sb->getContactBreakingThreshold(gContactBreakingThreshold));
        if (!apart || r.distance <= keep) ++static_cast<TriggerRuleDispatcher&>(d).overlaps;
    }
    long overlaps = 0;
};

// Bullet's pools at the host's size.
btDefaultCollisionConstructionInfo host_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// A bare Bullet world with its solver parts; `rule` gives it the host's trigger rule.
struct BareWorld {
    explicit BareWorld(bool rule)
        : dispatcher(rule ? std::unique_ptr<btCollisionDispatcher>(std::make_unique<TriggerRuleDispatcher>(&config))
                          : std::make_unique<btCollisionDispatcher>(&config)) {}
    BareFilter filter;
    btDefaultCollisionConfiguration config{host_pools()};
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{dispatcher.get(), &broadphase, &solver, &config};
};

// The same course in a bare Bullet world, stepped by hand; `tuned` gives it the host's pair
// filter, CCD thresholds and damping and trigger rule (overlap tests only for trigger pairs)
// and lets static pieces sleep with their bounds left alone, as the host does.
class BareCourse {
public:
    BareCourse(int platforms, bool tuned) : w_(tuned) {
        btDiscreteDynamicsWorld& world = w_.world;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(!tuned);
        if (tuned) world.getPairCache()->setOverlapFilterCallback(&w_.filter);
        auto add_static = [&](const Vec3& pos, const Vec3& size, bool trigger) {
            shapes_.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes_.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(pos.x, pos.y, pos.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            if (tuned) o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects_.push_back(std::move(o));
        };
        for (int i = 0; i < platforms; ++i) add_static(platform_pos(i), kPlatformSize, false);
        for (const Volume& v : kVolumes) add_static(v.pos, v.size, true);

        btVector3 inertia;
        capsule_.calculateLocalInertia(1, inertia);
        body_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &capsule_, inertia));
        btRigidBody& body = *body_;
        body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.4f, 0)));
        body.setAngularFactor(0);
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setUserIndex(1);
        body.setUserPointer(&body);
        if (tuned) {
            btVector3 c;
            btScalar r;
            capsule_.getBoundingSphere(c, r);
            body.setCcdMotionThreshold(0.5f * r);
            body.setCcdSweptSphereRadius(0.4f * r);
            body.setDamping(0, 0.05f);
        }
        world.addRigidBody(&body);
        detect_.setCollisionShape(&sphere_);
        detect_.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        detect_.setActivationState(DISABLE_DEACTIVATION);
        detect_.setWorldTransform(body.getWorldTransform());
        detect_.setUserIndex(1);
        detect_.setUserPointer(&body);
        world.addCollisionObject(&detect_, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    ~BareCourse() {
        w_.world.removeCollisionObject(&detect_);
        w_.world.removeRigidBody(body_.get());
        for (auto& o : objects_) w_.world.removeCollisionObject(o.get());
    }
    BareCourse(const BareCourse&) = delete;
    BareCourse& operator=(const BareCourse&) = delete;
    void step() {
        btTransform t = body_->getWorldTransform();
        t.getOrigin().setX(runner_x(n_++));
        body_->setCenterOfMassTransform(t);
        detect_.setWorldTransform(t);
        w_.world.stepSimulation(kStep, 0);
    }
    float x() const { return body_->getWorldTransform().getOrigin().x(); }

private:
    BareWorld w_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    btCapsuleShape capsule_{0.4f, 1.0f};
    btSphereShape sphere_{0.6f};
    std::unique_ptr<btRigidBody> body_;
    btCollisionObject detect_;
    long n_ = 0;
};

void BM_HostPhysicsStep(benchmark::State& state) {
    HostCourse course(static_cast<int>(state.range(0)));
    for (auto _ : state) course.step();
    benchmark::DoNotOptimize(course.x());
}
BENCHMARK(BM_HostPhysicsStep)->Arg(10)->Arg(100)->Arg(1000);

void bare_bullet_step(benchmark::State& state, bool tuned) {
    BareCourse course(static_cast<int>(state.range(0)), tuned);
    for (auto _ : state) course.step();
    benchmark::DoNotOptimize(course.x());
}
void BM_BareBulletStep(benchmark::State& state) { bare_bullet_step(state, false); }
void BM_BareBulletStepTuned(benchmark::State& state) { bare_bullet_step(state, true); }
BENCHMARK(BM_BareBulletStep)->Arg(20);
BENCHMARK(BM_BareBulletStepTuned)->Arg(10)->Arg(100)->Arg(1000);

// 1,000 dynamic boxes dropped in a 10 x 10 x 10 block onto a floor, stepped 300 times first
// so the measured steps see a settled, touching pile.
constexpr int kBoxes = 1000;
constexpr int kSettleSteps = 300;
Vec3 box_pos(int i) {
    return {1.2f * static_cast<float>(i % 10), 0.6f + 1.1f * static_cast<float>(i / 100),
            1.2f * static_cast<float>((i / 10) % 10)};
}

class HostBoxes {
public:
    HostBoxes() : registry_(make_registry()), game_(registry_) {
        kedai::install_physics(game_);
        kedai::World& w = game_.world();
        kedai::Object& floor = w.create_object("Floor");
        floor.set_position({5, -0.5f, 5});
        floor.add_component<kedai::BoxCollider>()->size = {40, 1, 40};
        for (int i = 0; i < kBoxes; ++i) {
            kedai::Object& b = w.create_object("Box");
            b.set_position(box_pos(i));
            b.add_component<kedai::Rigidbody>();
            b.add_component<kedai::BoxCollider>();
        }
        physics_ = static_cast<kedai::BulletPhysics*>(game_.physics());
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    void step() { physics_->step(kStep); }

private:
    kedai::Registry registry_;
    kedai::Game game_;
    kedai::BulletPhysics* physics_ = nullptr;
};

class BareBoxes {
public:
    BareBoxes() : w_(true) {
        btDiscreteDynamicsWorld& world = w_.world;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&w_.filter);
        floor_shape_.setMargin(0.04f);
        floor_.setCollisionShape(&floor_shape_);
        floor_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, -0.5f, 5)));
        floor_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        floor_.setActivationState(ISLAND_SLEEPING);
        floor_.setUserPointer(&floor_);
        world.addCollisionObject(&floor_, 1, 2);
        shape_.setMargin(0.04f);
        btVector3 inertia;
        shape_.calculateLocalInertia(1, inertia);
        btVector3 c;
        btScalar r;
        shape_.getBoundingSphere(c, r);
        for (int i = 0; i < kBoxes; ++i) {
            const Vec3 p = box_pos(i);
            auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &shape_, inertia));
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setUserIndex(1);
            b->setUserPointer(b.get());
            b->setCcdMotionThreshold(0.5f * r);
            b->setCcdSweptSphereRadius(0.4f * r);
            b->setDamping(0, 0.05f);
            world.addRigidBody(b.get(), 2, 3);
            b->setActivationState(DISABLE_DEACTIVATION);
            bodies_.push_back(std::move(b));
        }
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    ~BareBoxes() {
        for (auto& b : bodies_) w_.world.removeRigidBody(b.get());
        w_.world.removeCollisionObject(&floor_);
    }
    BareBoxes(const BareBoxes&) = delete;
    BareBoxes& operator=(const BareBoxes&) = delete;
    void step() { w_.world.stepSimulation(kStep, 0); }

private:
    BareWorld w_;
    btBoxShape floor_shape_{btVector3(20, 0.5f, 20)};
    btCollisionObject floor_;
    btBoxShape shape_{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void BM_HostDynamicBoxes(benchmark::State& state) {
    HostBoxes boxes;
    for (auto _ : state) boxes.step();
}
BENCHMARK(BM_HostDynamicBoxes)->Unit(benchmark::kMillisecond);

void BM_BareDynamicBoxes(benchmark::State& state) {
    BareBoxes boxes;
    for (auto _ : state) boxes.step();
}
BENCHMARK(BM_BareDynamicBoxes)->Unit(benchmark::kMillisecond);

// Host against bare in one benchmark: both worlds are built and warmed up alike, then
// stepped in alternating batches (the order flipping every iteration), so a change in
// machine load or clock falls on both sides. Reports each side's time per step and their
// ratio. The bare side works under the host's rules: its pair filter, CCD, damping, sleeping
// statics and trigger rule (an overlap test only where a side is a trigger). Cases: 10, 100
// and 1,000 statics on the runner course; -1 for the boxes.
template <class Host, class Bare> void run_paired(benchmark::State& state, Host& host, Bare& bare, int batch) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < batch; ++i) host.step(), bare.step();  // same warm-up for both
    Clock::duration host_time{}, bare_time{};
    auto time_batch = [&](auto& world, Clock::duration& total) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) world.step();
        total += Clock::now() - t0;
    };
    bool host_first = true;
    for (auto _ : state) {
        if (host_first) time_batch(host, host_time), time_batch(bare, bare_time);
        else time_batch(bare, bare_time), time_batch(host, host_time);
        host_first = !host_first;
    }
    const double steps = static_cast<double>(state.iterations()) * batch;
    const double host_us = std::chrono::duration<double, std::micro>(host_time).count() / steps;
    const double bare_us = std::chrono::duration<double, std::micro>(bare_time).count() / steps;
    state.counters["host_us"] = host_us;
    state.counters["bare_us"] = bare_us;
    state.counters["ratio"] = host_us / bare_us;
}

void BM_PhysicsHostOverBare(benchmark::State& state) {
    const int statics = static_cast<int>(state.range(0));
    if (statics < 0) {
        HostBoxes host;
        BareBoxes bare;
        run_paired(state, host, bare, 1);
    } else {
        HostCourse host(statics);
        BareCourse bare(statics, true);
        run_paired(state, host, bare, 64);
    }
}
BENCHMARK(BM_PhysicsHostOverBare)->Arg(10)->Arg(100)->Arg(1000)->Arg(-1)->Unit(benchmark::kMillisecond);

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
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
