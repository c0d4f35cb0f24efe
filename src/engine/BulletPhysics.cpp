#include "engine/BulletPhysics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/components/Physics.h"

namespace kedai {

namespace {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

// Broadphase groups: static pieces meet only bodies; body parts meet everything.
constexpr int kStaticGroup = 1;
constexpr int kBodyGroup = 2;
constexpr int kAllGroups = kStaticGroup | kBodyGroup;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

btTransform transform_of(const Object& o) { return btTransform(bt(o.rotation()), bt(o.position())); }

float max_abs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The lines of a collision object a pass reads: its pose, its proxy and flags, its user data.
void fetch_object(const btCollisionObject* co) {
    const char* p = reinterpret_cast<const char*>(co);
    for (std::size_t at = 0; at < sizeof(btCollisionObject); at += 64) __builtin_prefetch(p + at);
}

// Unity's linear drag slows by 1 / (1 + drag dt); Bullet's damping by (1 - d)^dt.
float damping_of(float drag) { return drag <= 0 ? 0.0f : std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

}  // namespace

// Shapes are never changed once built, so colliders of one kind and size share one (a
// thousand equal boxes then cost Bullet one shape to read, as in a hand-built world).
class BulletPhysics::Shapes {
public:
    std::shared_ptr<btCollisionShape> box(Vec3 half) {
        half = glm::max(half, Vec3(0.001f));
        return get({0, half.x, half.y, half.z}, [&] {
            auto box = std::make_shared<btBoxShape>(bt(half));
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        });
    }
    std::shared_ptr<btCollisionShape> sphere(float radius) {
        radius = std::max(radius, 0.001f);
        return get({1, radius, 0, 0}, [&] { return std::make_shared<btSphereShape>(radius); });
    }
    std::shared_ptr<btCollisionShape> capsule(float radius, float total_height) {
        radius = std::max(radius, 0.001f);
        const float straight = std::max(0.0f, total_height - 2 * radius);
        return get({2, radius, straight, 0}, [&] { return std::make_shared<btCapsuleShape>(radius, straight); });
    }

private:
    using Key = std::tuple<int, float, float, float>;
    template <class Make> std::shared_ptr<btCollisionShape> get(const Key& key, Make&& make) {
        const auto [kind, a, b, c] = key;
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return make();  // no order to file it by
        std::weak_ptr<btCollisionShape>& slot = cache_[key];
        if (auto shape = slot.lock()) return shape;
        std::shared_ptr<btCollisionShape> shape = make();
        slot = shape;
        if (cache_.size() > 2 * kept_ + 64) {  // drop the sizes nobody uses any more
            std::erase_if(cache_, [](const auto& kv) { return kv.second.expired(); });
            kept_ = cache_.size();
        }
        return shape;
    }
    std::map<Key, std::weak_ptr<btCollisionShape>> cache_;
    std::size_t kept_ = 0;
};

struct BulletPhysics::Slot {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    ShapeKind kind = ShapeKind::Box;
    // What the Bullet side was last built from.
    bool live = false;
    bool trigger = false;
    Vec3 center{0};
    Vec3 dims{0};  // box size; sphere (radius); capsule (radius, height)
    std::string mesh;
    std::shared_ptr<btCollisionShape> shape;  // shared with equal colliders
    std::unique_ptr<btCollisionObject> own;   // a static piece, or a trigger riding on its body
    float keep = 0;                           // own's contact breaking threshold (Bullet's, from its shape's bounds)
    btTransform offset = btTransform::getIdentity();
    bool centred = true;  // offset is the identity
    bool warned = false;

    Vec3 read_dims() const {
        switch (kind) {
            case ShapeKind::Box: return static_cast<const BoxCollider*>(collider)->size;
            case ShapeKind::Sphere: return {static_cast<const SphereCollider*>(collider)->radius, 0, 0};
            case ShapeKind::Capsule: {
                auto* c = static_cast<const CapsuleCollider*>(collider);
                return {c->radius, c->height, 0};
            }
            case ShapeKind::Mesh: break;
        }
        return Vec3(0);
    }
    bool spec_changed() const {
        if (collider->center != center || read_dims() != dims) return true;
        return kind == ShapeKind::Mesh && static_cast<const MeshCollider*>(collider)->mesh != mesh;
    }
    void store_spec() {
        center = collider->center;
        dims = read_dims();
        if (kind == ShapeKind::Mesh) mesh = static_cast<const MeshCollider*>(collider)->mesh;
    }
    // Builds the shape for the object's lossy scale; returns the scaled centre.
    Vec3 build(const Vec3& scale, Shapes& shapes) {
        const Vec3 s = glm::abs(scale);
        Vec3 c = center * scale;
        switch (kind) {
            case ShapeKind::Box: shape = shapes.box(dims * s * 0.5f); break;
            case ShapeKind::Sphere: shape = shapes.sphere(dims.x * std::max({s.x, s.y, s.z})); break;
            case ShapeKind::Capsule: shape = shapes.capsule(dims.x * max_abs(s.x, s.z), dims.y * s.y); break;
            case ShapeKind::Mesh:
                // The primitives' meshes: unit cube, 0.5 sphere, 0.5 x 2 capsule, 10 x 10 plane at y = 0.
                if (mesh == "sphere") {
                    shape = shapes.sphere(0.5f * std::max({s.x, s.y, s.z}));
                } else if (mesh == "capsule") {
                    shape = shapes.capsule(0.5f * max_abs(s.x, s.z), 2 * s.y);
                } else if (mesh == "plane") {
                    constexpr float kHalfThickness = 0.05f;
                    shape = shapes.box({5 * s.x, kHalfThickness, 5 * s.z});
                    c.y -= kHalfThickness;
                } else {
                    if (!warned && mesh != "box") collider->log_error("MeshCollider: unknown mesh '" + mesh + "'; using a box");
                    warned = true;
                    shape = shapes.box(s * 0.5f);
                }
                break;
        }
        offset = btTransform(btQuaternion::getIdentity(), bt(c));
        centred = c == Vec3(0);
        return c;
    }
};

struct BulletPhysics::Entry {
    Object* object = nullptr;
    ObjectHandle handle;
    std::uint64_t order = 0;  // serial of its first physics component
    std::size_t index = 0;    // place in entries_
    bool retired = false;     // its last physics component went; waits in retired_
    bool listed = false;      // in bodies_
    Rigidbody* rb = nullptr;
    std::vector<Slot> slots;  // by serial

    // Built state.
    bool dirty = true;
    bool queued = false;
    // A component of its object was enabled or disabled, or the object's activity changed,
    // since the last sync: the colliders' enabled flags are read again (each change is told
    // through object_active_changed, so without one they are as the last sync read them).
    bool recheck = true;
    bool active = false;
    bool has_body = false;
    Vec3 scale{1};
    std::uint64_t pose = 0;  // pose_version the Bullet side matches
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    float body_keep = 0;          // the body's contact breaking threshold
    std::vector<int> child_slot;  // body shape child index -> slot
    int riders = 0;               // trigger objects riding on the body

    // Rigidbody values the body was last given.
    bool kinematic = false;
    bool gravity = true;
    bool freeze = false;
    float mass = 1;
    float drag = 0;
    Vec3 velocity{0};
    Vec3 angular{0};

    Slot* slot_at(const btCollisionObject& co, int part) {
        const int own = co.getUserIndex();
        if (own >= 0) return own < static_cast<int>(slots.size()) ? &slots[static_cast<std::size_t>(own)] : nullptr;
        // Only compound children carry a part index; a single shape leaves it unset.
        const int idx = compound ? part : 0;
        if (idx < 0 || idx >= static_cast<int>(child_slot.size())) return nullptr;
        return &slots[static_cast<std::size_t>(child_slot[static_cast<std::size_t>(idx)])];
    }
};

namespace {
// No pairs inside one object, none between two objects without a Rigidbody.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<BulletPhysics::Entry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<BulletPhysics::Entry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return a != b && a && b && (a->has_body || b->has_body);
    }
};
}  // namespace

// Pairs with a trigger get an overlap test; the rest get Bullet's contact generation.
// A pair whose two objects kept their poses since the last pass, where it was met too, is
// not tested again: a pair's result depends on the two poses and the shapes alone (shapes
// never change; a changed collider is a new object), and Bullet's contact generation run
// twice on the same poses leaves its manifold as the first run left it (the points found
// again replace themselves, the refresh recomputes the same values). Such a pair's manifold
// stays as it is, a trigger pair keeps the collider pairs it held.
class BulletPhysics::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, BulletPhysics& owner) : btCollisionDispatcher(config), owner_(owner) {
        setNearCallback(&near);
    }

    // Bullet's pass over the pairs (each in the array's order; the near callback removes none),
    // with the proxies of the pairs a few places ahead fetched early, and then the objects of
    // those that will be tested: at scale the pass waits on memory, not on the tests.
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info, btDispatcher* d) override {
        if (info.m_deterministicOverlappingPairs) {
            btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, d);
            return;
        }
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            if (i + 8 < pairs.size()) {
                const btBroadphasePair& next = pairs[i + 8];
                fetch_proxy(next.m_pProxy0);
                fetch_proxy(next.m_pProxy1);
            }
            if (i + 4 < pairs.size() && !still(pairs[i + 4], owner_)) fetch_objects(pairs[i + 4]);
            near(pairs[i], *this, info);
        }
    }

private:
    static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    // Met at the last pass, neither object moved since: decided without reading the objects.
    static bool still(const btBroadphasePair& pair, const BulletPhysics& owner);
    static void fetch_proxy(const btBroadphaseProxy* p);
    static void fetch_objects(const btBroadphasePair& pair);
    BulletPhysics& owner_;
};

// Bullet's hashed pair cache finds a proxy's pairs by scanning every pair, once to clean them
// and once to remove them, each time a collision object leaves the world. This one also lists
// each proxy's partners, and does the same work on those pairs only, in the order the scan
// would have met them (the pair array's order), so the pairs and manifolds left behind stay in
// Bullet's own order and stepping stays as it was.
// Each pair also carries (in its spare word, which Bullet leaves to its user) the pass a
// contact pair was last met at, or a trigger pair's memo: the pass it was last met at and the
// collider pairs it held in contact then.
class BulletPhysics::PairCache final : public btHashedOverlappingPairCache {
public:
    struct Held {  // a collider pair by its serials, lo < hi
        std::uint64_t lo, hi;
        bool operator==(const Held&) const = default;
    };
    // A trigger pair's last full test: the collider pairs it held, where its two objects
    // stood, and how far they may move from there in all (turning neither) before a test
    // could come out otherwise: no collider pair's distance can cross its bound (the breaking
    // threshold for a held pair, the enter distance for another) within that reach, as a
    // distance changes by at most the sum of the two moves. 0: test in full.
    struct Memo {
        std::vector<Held> held;
        btVector3 at0{0, 0, 0}, at1{0, 0, 0};
        std::uint32_t tested = 0;
        float reach = 0;
        void reset() {
            held.clear();
            reach = 0;
        }
    };
    ~PairCache() override = default;

    // The pair's word: the pass it was last met at (0: never), whether it is a trigger pair,
    // how many collider pairs it held then (up to kMaxHeld) and its memo (0: none).
    static constexpr unsigned kMaxHeld = 127;
    static std::uint32_t met(const btBroadphasePair& pair) { return static_cast<std::uint32_t>(word(pair)); }
    static bool trigger(const btBroadphasePair& pair) { return (word(pair) >> 32) & 1; }
    static unsigned held(const btBroadphasePair& pair) { return static_cast<unsigned>(word(pair) >> 33) & kMaxHeld; }
    static void met_contact(btBroadphasePair& pair, std::uint32_t pass) {
        set_word(pair, (word(pair) & ~std::uint64_t{0xFFFFFFFFFFull}) | pass);
    }
    static void met_trigger(btBroadphasePair& pair, std::uint32_t pass, std::size_t held) {
        const std::uint64_t w = word(pair) & ~std::uint64_t{0xFFFFFFFFFFull};
        if (held > kMaxHeld) set_word(pair, w | std::uint64_t{1} << 32);  // met in full every pass
        else set_word(pair, w | std::uint64_t{held} << 33 | std::uint64_t{1} << 32 | pass);
    }
    // The trigger pair's memo, made on its first test (none once memos run out of numbers).
    Memo* memo(btBroadphasePair& pair) {
        std::uint64_t at = word(pair) >> 40;
        if (at == 0) {
            if (!free_.empty()) {
                at = free_.back();
                free_.pop_back();
            } else if (memos_.size() + 1 < (std::size_t{1} << 24)) {
                memos_.emplace_back();
                at = memos_.size();
            } else {
                return nullptr;
            }
            set_word(pair, (word(pair) & ((std::uint64_t{1} << 40) - 1)) | at << 40);
        }
        return &memos_[at - 1];
    }
    const Memo* memo_of(const btBroadphasePair& pair) const {
        const std::uint64_t at = word(pair) >> 40;
        return at ? &memos_[at - 1] : nullptr;
    }
    std::vector<Held>& scratch() { return scratch_; }
    // A pair not met at this pass must be met in full at the next.
    void forget(btBroadphasePair& pair) {
        if (const std::uint64_t at = word(pair) >> 40) memos_[at - 1].reset();
        set_word(pair, word(pair) & ~std::uint64_t{0xFFFFFFFFFFull});
    }

    // Offered again and again as pieces move (a moved piece's search meets every pair it is
    // in), a listed pair is found before the filter runs: it passed the filter when it was
    // made, and nothing the filter reads changes while both proxies live. The groups, the
    // filter's first test, come first all the same, so refused pairs cost no lookup.
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return nullptr;
        if (btBroadphasePair* listed = findPair(p0, p1)) return listed;
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
        if (getNumOverlappingPairs() != before) {
            partners_[p0].push_back(p1);
            partners_[p1].push_back(p0);
        }
        return pair;
    }
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* d) override {
        const int before = getNumOverlappingPairs();
        void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, d);
        if (getNumOverlappingPairs() != before && !emptying_) {
            unlink(p0, p1);
            unlink(p1, p0);
            if (const std::uint64_t at = reinterpret_cast<std::uintptr_t>(info) >> 40) {
                memos_[at - 1].reset();
                free_.push_back(at);
            }
        }
        return nullptr;
    }
    // Every pair out, last first (each removal is then one step), and the lists with them.
    void remove_all(btDispatcher* d) {
        emptying_ = true;
        btBroadphasePairArray& all = getOverlappingPairArray();
        while (all.size() > 0) {
            btBroadphasePair& last = all[all.size() - 1];
            removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, d);
        }
        emptying_ = false;
        partners_.clear();
        memos_.clear();
        free_.clear();
    }
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override {
        for (int i : pair_indices(proxy)) cleanOverlappingPair(getOverlappingPairArray()[i], d);
    }
    // The scan removes the pair at the lowest index first; the last pair then moves into its
    // place and is looked at next.
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override {
        std::vector<int> left = pair_indices(proxy);
        std::size_t next = 0;
        while (next < left.size()) {
            const int at = left[next];
            const int last = getNumOverlappingPairs() - 1;
            btBroadphasePair& pair = getOverlappingPairArray()[at];
            removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, d);
            if (last != at && !left.empty() && left.back() == last) left.pop_back();  // now at `at`
            else ++next;
        }
    }

private:
    static_assert(sizeof(void*) == sizeof(std::uint64_t), "the pair word is 64 bits");
    static std::uint64_t word(const btBroadphasePair& pair) { return reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1); }
    static void set_word(btBroadphasePair& pair, std::uint64_t w) { pair.m_internalInfo1 = reinterpret_cast<void*>(w); }
    std::vector<int> pair_indices(btBroadphaseProxy* proxy) {
        std::vector<int> out;
        auto it = partners_.find(proxy);
        if (it == partners_.end()) return out;
        const btBroadphasePair* base = getOverlappingPairArrayPtr();
        for (btBroadphaseProxy* other : it->second)
            if (const btBroadphasePair* pair = findPair(proxy, other)) out.push_back(static_cast<int>(pair - base));
        std::sort(out.begin(), out.end());
        return out;
    }
    void unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
        auto it = partners_.find(from);
        if (it == partners_.end()) return;
        auto& list = it->second;
        if (auto at = std::find(list.begin(), list.end(), to); at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
        if (list.empty()) partners_.erase(it);
    }
    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<Memo> memos_;
    std::vector<std::uint64_t> free_;  // numbers (index + 1) of memos to reuse
    std::vector<Held> scratch_;
    bool emptying_ = false;
};

// Bullet's tree broadphase, with one search left out: when a static piece moves (a platform
// moved by its transform), Bullet looks for its new pairs in both trees, the moving one and
// the settled one. The settled tree holds static pieces only (bodies are moved every step and
// never settle), and no pair of static pieces passes PairFilter, so that search only ever
// finds pairs the filter refuses; here a static piece searches the moving tree alone. The
// bookkeeping is Bullet's own (see btDbvtBroadphase::setAabb).
// Its proxies carry one more word, the last collision pass their object moved at (see
// DynamicsWorld); they are made as Bullet makes them.
class BulletPhysics::Broadphase final : public btDbvtBroadphase {
public:
    struct Proxy : btDbvtProxy {
        using btDbvtProxy::btDbvtProxy;
        std::uint32_t moved_at = 0;
        std::uint32_t turned_at = 0;  // the last pass its object's rotation changed at
    };
    explicit Broadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}
    btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int, void* user, int group, int mask,
                                   btDispatcher*) override {
        auto* proxy = new (btAlignedAlloc(sizeof(Proxy), 16)) Proxy(lo, hi, user, group, mask);
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        proxy->stage = m_stageCurrent;
        proxy->m_uniqueId = ++m_gid;
        proxy->leaf = m_sets[0].insert(box, proxy);
        stage(proxy);
        if (!m_deferedcollide) {
            Finder finder(*this, proxy);
            m_sets[0].collideTV(m_sets[0].m_root, box, finder);
            m_sets[1].collideTV(m_sets[1].m_root, box, finder);
        }
        return proxy;
    }
    void setAabb(btBroadphaseProxy* base, const btVector3& lo, const btVector3& hi, btDispatcher* d) override {
        if (base->m_collisionFilterGroup != kStaticGroup) {
            btDbvtBroadphase::setAabb(base, lo, hi, d);
            return;
        }
        auto* proxy = static_cast<btDbvtProxy*>(base);
        btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        bool moved = false;
        if (proxy->stage == STAGECOUNT) {  // settled: back into the moving tree
            m_sets[1].remove(proxy->leaf);
            proxy->leaf = m_sets[0].insert(box, proxy);
            moved = true;
        } else {
            ++m_updates_call;
            if (Intersect(proxy->leaf->volume, box)) {
                btVector3 ahead = (proxy->m_aabbMax - proxy->m_aabbMin) * 0.5f * m_prediction;
                const btVector3 step = lo - proxy->m_aabbMin;
                for (int i = 0; i < 3; ++i)
                    if (step[i] < 0) ahead[i] = -ahead[i];
                moved = m_sets[0].update(proxy->leaf, box, ahead, gDbvtMargin);
            } else {
                m_sets[0].update(proxy->leaf, box);
                moved = true;
            }
            if (moved) ++m_updates_done;
        }
        unstage(proxy);
        proxy->m_aabbMin = lo;
        proxy->m_aabbMax = hi;
        proxy->stage = m_stageCurrent;
        stage(proxy);
        if (moved) {
            m_needcleanup = true;
            if (!m_deferedcollide) find_moving(proxy);
        }
    }

    // Frees every proxy and empties both trees, keeping what steers later tree optimisation.
    void free_all_proxies() {
        for (btDbvtProxy*& head : m_stageRoots) {
            for (btDbvtProxy* p = head; p;) {
                btDbvtProxy* next = p->links[1];
                btAlignedFree(p);
                p = next;
            }
            head = nullptr;
        }
        for (btDbvt& tree : m_sets) {
            const unsigned path = tree.m_opath;
            const int lookahead = tree.m_lkhd;
            tree.clear();
            tree.m_opath = path;
            tree.m_lkhd = lookahead;
        }
        m_needcleanup = true;
    }

private:
    // The leaves of the moving tree that overlap the proxy's, offered to the pair cache in the
    // order Bullet's tree collider (collideTTpersistentStack from the root) offers them: the
    // same depth-first walk, second child first, but each child's volume is tested as its
    // parent is opened (so a node's two children are read together) and the nodes waiting on
    // the stack are fetched ahead.
    void find_moving(btDbvtProxy* proxy) {
        const btDbvtNode* leaf = proxy->leaf;
        const btDbvtNode* root = m_sets[0].m_root;
        if (!root || !leaf) return;
        const btDbvtVolume& box = leaf->volume;
        Finder finder(*this);
        stack_.clear();
        const auto offer = [&](const btDbvtNode* n) {
            if (n == leaf || !Intersect(n->volume, box)) return;
            if (n->isinternal()) {
                __builtin_prefetch(n->childs[0]);
                __builtin_prefetch(n->childs[1]);
            } else {
                __builtin_prefetch(n->data);
            }
            stack_.push_back(n);
        };
        offer(root);
        while (!stack_.empty()) {
            const btDbvtNode* n = stack_.back();
            stack_.pop_back();
            if (n->isinternal()) {
                offer(n->childs[0]);
                offer(n->childs[1]);
            } else {
                finder.Process(n, leaf);
            }
        }
    }
    std::vector<const btDbvtNode*> stack_;

    // Offers each overlapping leaf pair to the pair cache, as Bullet's tree collider does.
    struct Finder final : btDbvt::ICollide {
        explicit Finder(btDbvtBroadphase& bp, btDbvtProxy* proxy = nullptr) : bp_(bp), proxy_(proxy) {}
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            if (a == b) return;
            bp_.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
            ++bp_.m_newpairs;
        }
        void Process(const btDbvtNode* n) override { Process(n, proxy_->leaf); }
        btDbvtBroadphase& bp_;
        btDbvtProxy* proxy_;
    };
    // The stage lists: doubly linked through links[0] (previous) and links[1] (next), newest first.
    void unstage(btDbvtProxy* p) {
        btDbvtProxy*& head = m_stageRoots[p->stage];
        if (p->links[0]) p->links[0]->links[1] = p->links[1];
        else head = p->links[1];
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
    }
    void stage(btDbvtProxy* p) {
        btDbvtProxy*& head = m_stageRoots[p->stage];
        p->links[0] = nullptr;
        p->links[1] = head;
        if (head) head->links[0] = p;
        head = p;
    }
};

namespace {
// The lines of a proxy a pass over the pairs reads: its object and groups, its passes.
void fetch_pair_proxy(const btBroadphaseProxy* p) {
    __builtin_prefetch(p);
    __builtin_prefetch(&static_cast<const BulletPhysics::Broadphase::Proxy*>(p)->moved_at);
}
}  // namespace

void BulletPhysics::Dispatcher::fetch_proxy(const btBroadphaseProxy* p) { fetch_pair_proxy(p); }
void BulletPhysics::Dispatcher::fetch_objects(const btBroadphasePair& pair) {
    fetch_object(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    fetch_object(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
}

// Bullet's dynamics world with two costs that grew with the world's size taken out, and a
// record of which objects moved:
// - Bullet finds a removed body in its list of movable bodies by a linear search; this world
//   keeps each body's place in that list (in the body's second user index) and removes it from
//   there, with the same swap with the last one.
// - Each step Bullet reads every collision object to find the awake ones whose bounds it
//   refreshes. Static pieces sleep for good (nothing wakes a static object), so this world
//   keeps the others apart (their place in the third user index) and refreshes those, in the
//   world's own order, as Bullet would.
// - Each collision pass (one per step) compares every awake object's pose with the one it had
//   at the pass before; a static piece is marked when it is placed. The pass an object last
//   moved at is kept on its broadphase proxy, where a pair finds it without reading the
//   objects.
// - Bullet's island building reads every collision object twice a step, to number the movable
//   ones and to store their islands; static pieces get the same values each time (no island,
//   companion -2, whole hit fraction), so this world gives them those once, when they are
//   added, and walks the awake objects only.
class BulletPhysics::DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void addCollisionObject(btCollisionObject* co, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(co, group, mask);
        if (btBroadphaseProxy* p = co->getBroadphaseHandle()) {
            set_moved_at(*p, pass_ + 1);
            set_turned_at(*p, pass_ + 1);
        }
        if (group != kStaticGroup) {
            track(co);
        } else {
            co->setIslandTag(-1);
            co->setCompanionId(-2);
            co->setHitFraction(1);
        }
        resort_ = true;
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        const int before = m_nonStaticRigidBodies.size();
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        body->setUserIndex2(m_nonStaticRigidBodies.size() != before ? before : -1);
        track(body);
        resort_ = true;
    }
    void removeCollisionObject(btCollisionObject* co) override {
        if (btRigidBody::upcast(co)) {
            removeRigidBody(btRigidBody::upcast(co));
            return;
        }
        untrack(co);
        btCollisionWorld::removeCollisionObject(co);
        resort_ = true;
    }
    void removeRigidBody(btRigidBody* body) override {
        untrack(body);
        resort_ = true;
        const int at = body->getUserIndex2();
        if (at < 0 || at >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[at] != body) {
            m_nonStaticRigidBodies.remove(body);
            btCollisionWorld::removeCollisionObject(body);
            return;
        }
        const int last = m_nonStaticRigidBodies.size() - 1;
        m_nonStaticRigidBodies.swap(at, last);
        m_nonStaticRigidBodies.pop_back();
        if (at < last) m_nonStaticRigidBodies[at]->setUserIndex2(at);
        body->setUserIndex2(-1);
        btCollisionWorld::removeCollisionObject(body);
    }
    // One walk: each object's move noted, then its bounds refreshed, in the world's order (the
    // order of Bullet's own walk); the objects ahead, and then their proxies, fetched early.
    void updateAabbs() override {
        ++pass_;
        resort();
        const bool all = m_forceUpdateAllAabbs;
        const std::size_t n = awake_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 8 < n) fetch_object(awake_[i + 8].object);
            if (i + 4 < n) {
                if (const btBroadphaseProxy* p = awake_[i + 4].object->getBroadphaseHandle()) {
                    __builtin_prefetch(p);
                    __builtin_prefetch(&static_cast<const Broadphase::Proxy*>(p)->leaf);
                }
            }
            Awake& a = awake_[i];
            if (!(a.object->getWorldTransform() == a.pose)) {
                const bool turned = !(a.object->getWorldTransform().getBasis() == a.pose.getBasis());
                a.pose = a.object->getWorldTransform();
                if (btBroadphaseProxy* p = a.object->getBroadphaseHandle()) {
                    set_moved_at(*p, pass_);
                    if (turned) set_turned_at(*p, pass_);
                }
            }
            if (!all && a.object->isActive()) updateSingleAabb(a.object);
        }
        if (all) btDiscreteDynamicsWorld::updateAabbs();
    }

    // Bullet's numbering of the movable objects and their islands, over the awake objects
    // (in the world's order, as Bullet's walk over all of them meets them).
    void calculateSimulationIslands() override {
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        resort();
        int index = 0;
        for (const Awake& a : awake_) {
            btCollisionObject* co = a.object;
            if (!co->isStaticOrKinematicObject()) co->setIslandTag(index++);
            co->setCompanionId(-1);
            co->setHitFraction(1);
        }
        islands.initUnionFind(index);
        btUnionFind& uf = islands.getUnionFind();
        // Bullet's union over every pair, in the same order; a pair with a static piece never
        // unites (a static object does not merge islands), so its objects are not read.
        {
            const int n = getPairCache()->getNumOverlappingPairs();
            const btBroadphasePair* pairs = getPairCache()->getOverlappingPairArrayPtr();
            for (int i = 0; i < n; ++i) {
                if (i + 8 < n) {
                    fetch_pair_proxy(pairs[i + 8].m_pProxy0);
                    fetch_pair_proxy(pairs[i + 8].m_pProxy1);
                }
                const btBroadphasePair& pair = pairs[i];
                if (pair.m_pProxy0->m_collisionFilterGroup == kStaticGroup ||
                    pair.m_pProxy1->m_collisionFilterGroup == kStaticGroup)
                    continue;
                auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
                auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
                if (a && a->mergesSimulationIslands() && b && b->mergesSimulationIslands())
                    uf.unite(a->getIslandTag(), b->getIslandTag());
            }
        }
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            const btPersistentManifold* m = m_predictiveManifolds[i];
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
                uf.unite(a->getIslandTag(), b->getIslandTag());
        }
        for (int i = 0; i < m_constraints.size(); ++i) {
            const btTypedConstraint* c = m_constraints[i];
            if (!c->isEnabled()) continue;
            const btRigidBody& a = c->getRigidBodyA();
            const btRigidBody& b = c->getRigidBodyB();
            if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject()) uf.unite(a.getIslandTag(), b.getIslandTag());
        }
        index = 0;
        for (const Awake& a : awake_) {
            btCollisionObject* co = a.object;
            if (!co->isStaticOrKinematicObject()) {
                co->setIslandTag(uf.find(index));
                uf.getElement(index).m_sz = co->getWorldArrayIndex();
                co->setCompanionId(-1);
                ++index;
            } else {
                co->setIslandTag(-1);
                co->setCompanionId(-2);
            }
        }
    }

    // Bullet walks every collision object for the kinematic bodies among them; every body of
    // this world is one of its movable bodies (each is added as a dynamic body, see rebuild),
    // so those are walked instead. Each saves its own state: the order is free.
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(dt);
        }
    }

    // The collision pass under way (or the last one, between steps).
    std::uint32_t pass() const { return pass_; }
    // The last pass the proxy's object moved at.
    static std::uint32_t moved_at(const btBroadphaseProxy& p) { return static_cast<const Broadphase::Proxy&>(p).moved_at; }
    // The last pass the proxy's object turned at.
    static std::uint32_t turned_at(const btBroadphaseProxy& p) { return static_cast<const Broadphase::Proxy&>(p).turned_at; }
    // A static piece was given a new pose (turned: a new rotation too): it counts as moved at
    // the next pass.
    void placed(btCollisionObject& co, bool turned) {
        if (btBroadphaseProxy* p = co.getBroadphaseHandle()) {
            set_moved_at(*p, pass_ + 1);
            if (turned) set_turned_at(*p, pass_ + 1);
        }
    }

    // Takes every collision object out at once: all pairs (last first, as each removal is then
    // one step), every proxy and both trees, the object lists. Bullet's own state afterwards
    // is that of removing them one by one (the trees keep their optimisation path).
    void remove_all(PairCache& pairs, Broadphase& bp) {
        pairs.remove_all(m_dispatcher1);
        bp.free_all_proxies();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* co = m_collisionObjects[i];
            co->setBroadphaseHandle(nullptr);
            co->setWorldArrayIndex(-1);
            co->setUserIndex2(-1);
            co->setUserIndex3(-1);
        }
        m_collisionObjects.clear();
        m_nonStaticRigidBodies.clear();
        awake_.clear();
        resort_ = false;
    }

private:
    struct Awake {
        btCollisionObject* object;
        btTransform pose;  // at the last pass
    };
    static void set_moved_at(btBroadphaseProxy& p, std::uint32_t pass) { static_cast<Broadphase::Proxy&>(p).moved_at = pass; }
    static void set_turned_at(btBroadphaseProxy& p, std::uint32_t pass) { static_cast<Broadphase::Proxy&>(p).turned_at = pass; }
    void resort() {
        if (!resort_) return;  // adds append and removals swap in the last object: the order moved
        std::sort(awake_.begin(), awake_.end(),
                  [](const Awake& a, const Awake& b) { return a.object->getWorldArrayIndex() < b.object->getWorldArrayIndex(); });
        for (std::size_t i = 0; i < awake_.size(); ++i) awake_[i].object->setUserIndex3(static_cast<int>(i));
        resort_ = false;
    }
    void track(btCollisionObject* co) {
        if (co->getUserIndex3() >= 0) return;
        co->setUserIndex3(static_cast<int>(awake_.size()));
        // A pose no object has, so the first pass counts it as moved.
        btTransform unset;
        unset.setIdentity();
        unset.getOrigin().setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        awake_.push_back({co, unset});
    }
    void untrack(btCollisionObject* co) {
        const int at = co->getUserIndex3();
        if (at < 0 || static_cast<std::size_t>(at) >= awake_.size() || awake_[static_cast<std::size_t>(at)].object != co) return;
        awake_[static_cast<std::size_t>(at)] = awake_.back();
        awake_[static_cast<std::size_t>(at)].object->setUserIndex3(at);
        awake_.pop_back();
        co->setUserIndex3(-1);
    }
    std::vector<Awake> awake_;  // objects outside the static group
    std::uint32_t pass_ = 1;    // 0 is never a pass
    bool resort_ = false;
};

bool BulletPhysics::Dispatcher::still(const btBroadphasePair& pair, const BulletPhysics& owner) {
    const std::uint32_t pass = owner.dynamics_->pass();
    return PairCache::met(pair) + 1 == pass && DynamicsWorld::moved_at(*pair.m_pProxy0) < pass &&
           DynamicsWorld::moved_at(*pair.m_pProxy1) < pass;
}

void BulletPhysics::Dispatcher::near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    BulletPhysics& owner = static_cast<Dispatcher&>(d).owner_;
    const std::uint32_t pass = owner.dynamics_->pass();
    // A pair met at the last pass whose objects stood still since is decided by its word and
    // its proxies alone.
    if (still(pair, owner)) {
        if (PairCache::trigger(pair)) {
            PairCache::met_trigger(pair, pass, PairCache::held(pair));
            if (const unsigned held = PairCache::held(pair)) {
                owner.kept_ += held;
                owner.held_.push_back(&pair);
            }
            return;
        }
        if (pair.m_algorithm) {
            PairCache::met_contact(pair, pass);
            return;
        }
    }
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!d.needsCollision(a, b)) {
        owner.pairs_->forget(pair);
        return;
    }
    if (a->hasContactResponse() && b->hasContactResponse()) {
        defaultNearCallback(pair, d, info);
        PairCache::met_contact(pair, pass);
        return;
    }
    // Tested here, at the poses the other pairs' contacts are found at.
    owner.gather_trigger_pair(pair, *a, *b);
}

namespace {
// Bullet's pools start at 4096 manifolds and algorithms (several MB zeroed at construction, a
// cost every run pays); our scenes keep far fewer pairs, and past a pool Bullet allocates.
btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

BulletPhysics::BulletPhysics(World& world)
    : world_(world),
      config_(std::make_unique<btDefaultCollisionConfiguration>(small_pools())),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      pairs_(std::make_unique<PairCache>()),
      broadphase_(std::make_unique<Broadphase>(pairs_.get())),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>()),
      dynamics_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())),
      shapes_(std::make_unique<Shapes>()) {
    dynamics_->setGravity(btVector3(0, kGravity, 0));
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static pieces sleep; their bounds are refreshed when they are moved.
    dynamics_->setForceUpdateAllAabbs(false);
}

BulletPhysics::~BulletPhysics() {
    remove_leaving();
    for (auto& e : entries_) teardown(*e);
}

std::size_t BulletPhysics::collision_object_count() const {
    return static_cast<std::size_t>(dynamics_->getNumCollisionObjects());
}

std::size_t BulletPhysics::EntryIndex::home(const Object* o) const {
    const std::uint64_t h = (reinterpret_cast<std::uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (cells_.size() - 1);
}

BulletPhysics::Entry* BulletPhysics::EntryIndex::find(const Object* o) const {
    if (cells_.empty()) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = home(o);; i = (i + 1) & mask) {
        if (cells_[i].object == o) return cells_[i].entry;
        if (!cells_[i].object) return nullptr;
    }
}

void BulletPhysics::EntryIndex::insert(const Object* o, Entry* e) {
    if (2 * (count_ + 1) > cells_.size()) {
        std::vector<Cell> old(std::max<std::size_t>(16, 2 * cells_.size()));
        old.swap(cells_);
        count_ = 0;
        for (const Cell& c : old)
            if (c.object) insert(c.object, c.entry);
    }
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = home(o);
    while (cells_[i].object) i = (i + 1) & mask;
    cells_[i] = Cell{o, e};
    ++count_;
}

// Linear probing without tombstones: later cells of the run move back into the gap.
void BulletPhysics::EntryIndex::erase(const Object* o) {
    if (cells_.empty()) return;
    const std::size_t mask = cells_.size() - 1;
    std::size_t gap = home(o);
    while (cells_[gap].object != o) {
        if (!cells_[gap].object) return;
        gap = (gap + 1) & mask;
    }
    cells_[gap] = Cell{};
    --count_;
    for (std::size_t i = (gap + 1) & mask; cells_[i].object; i = (i + 1) & mask) {
        const std::size_t h = home(cells_[i].object);
        if (((i - h) & mask) >= ((i - gap) & mask)) {  // its home is not within (gap, i]
            cells_[gap] = cells_[i];
            cells_[i] = Cell{};
            gap = i;
        }
    }
}

BulletPhysics::Entry* BulletPhysics::entry_of(Object& o, bool create) {
    if (Entry* e = by_object_.find(&o)) return e;
    if (!create) return nullptr;
    auto e = std::make_unique<Entry>();
    e->object = &o;
    e->handle = o.handle();
    e->index = entries_.size();
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    by_object_.insert(&o, raw);
    o.watch_pose(true);
    return raw;
}

// Out of the index and the entry list at once; bodies_ and queued_ drop it at the next step.
// Its object is being freed: the entry no longer points at it.
void BulletPhysics::retire(Entry& e) {
    e.retired = true;
    by_object_.erase(e.object);
    e.object = nullptr;
    if (e.listed) bodies_stale_ = true;
    const std::size_t at = e.index;
    retired_.push_back(std::move(entries_[at]));
    if (at + 1 != entries_.size()) {
        entries_[at] = std::move(entries_.back());
        entries_[at]->index = at;
    }
    entries_.pop_back();
}

void BulletPhysics::drop_retired() {
    if (bodies_stale_) {
        std::erase_if(bodies_, [](Entry* e) {
            const bool drop = e->retired || !e->rb;
            if (drop) e->listed = false;
            return drop;
        });
        bodies_stale_ = false;
    }
}

void BulletPhysics::queue(Entry& e) {
    if (e.queued || e.rb) return;  // bodies are synced every step anyway
    e.queued = true;
    queued_.push_back(&e);
}

void BulletPhysics::pose_changed(Object& o) {
    if (&o == writing_back_) return;
    if (Entry* e = by_object_.find(&o)) queue(*e);
}

void BulletPhysics::adopt_existing() {
    world_.for_each_object([&](Object& o) {
        for (auto& c : o.components())
            if (!c->destroyed()) component_added(*c);
    });
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i]->index = i;
    for (Entry* e : bodies_) e->listed = false;
    bodies_.clear();
    for (auto& e : entries_)
        if (e->rb) {
            bodies_.push_back(e.get());
            e->listed = true;
        }
    for (auto& e : entries_)
        std::sort(e->slots.begin(), e->slots.end(), [](const Slot& a, const Slot& b) { return a.serial < b.serial; });
}

void BulletPhysics::component_added(Component& c) {
    Object& o = c.object();
    if (&o == released_) released_ = nullptr;  // given a component while being released
    if (o.hidden()) return;
    auto* rb = dynamic_cast<Rigidbody*>(&c);
    auto* col = rb ? nullptr : dynamic_cast<Collider*>(&c);
    if (!rb && !col) return;
    ShapeKind kind = ShapeKind::Box;
    if (col) {
        if (dynamic_cast<BoxCollider*>(col)) kind = ShapeKind::Box;
        else if (dynamic_cast<SphereCollider*>(col)) kind = ShapeKind::Sphere;
        else if (dynamic_cast<CapsuleCollider*>(col)) kind = ShapeKind::Capsule;
        else if (dynamic_cast<MeshCollider*>(col)) kind = ShapeKind::Mesh;
        else return;
    }
    Entry* e = entry_of(o, true);
    if (e->order == 0 || c.creation_serial() < e->order) e->order = c.creation_serial();
    if (rb) {
        if (e->rb) return;  // one body per object; a second Rigidbody is ignored
        e->rb = rb;
        o.watch_pose(false);  // bodies are synced every step; their children stay watched
        // In the entries' order, so steps stay deterministic (a scene's bodies come in order).
        // One that lost its body before this step is still listed in its place.
        if (!e->listed) {
            if (bodies_.empty() || bodies_.back()->order < e->order) bodies_.push_back(e);
            else
                bodies_.insert(std::upper_bound(bodies_.begin(), bodies_.end(), e,
                                                [](const Entry* a, const Entry* b) { return a->order < b->order; }),
                               e);
            e->listed = true;
        }
    } else {
        Slot s;
        s.collider = col;
        s.serial = c.creation_serial();
        s.kind = kind;
        e->slots.push_back(std::move(s));
    }
    e->dirty = true;
    queue(*e);
}

// Components are removed only as their object is released, all of them in one go: the
// object's entry leaves whole with the first one, its Bullet objects and contacts at the end
// of the flush.
void BulletPhysics::component_removed(Component& c) {
    Object& o = c.object();
    if (&o == released_) return;
    Entry* e = by_object_.find(&o);
    if (!e) return;
    released_ = &o;
    retire(*e);
    leaving_.push_back(e);
}

void BulletPhysics::object_active_changed(Object& o) {
    if (Entry* e = by_object_.find(&o)) {
        e->recheck = true;
        queue(*e);
    }
}

void BulletPhysics::purge_contacts(std::uint64_t serial, bool with_exit) {
    for (const Contact& c : contacts_.pairs_of(serial)) {
        if (with_exit) {
            ended_.push_back(c);
            ended_.back().lost = true;
        }
        contacts_.erase(c);
    }
    if (!with_exit && !ended_.empty()) std::erase_if(ended_, [&](const Contact& c) { return c.lo == serial || c.hi == serial; });
}

void BulletPhysics::teardown(Entry& e) {
    for (Slot& s : e.slots)
        if (s.own) {
            dynamics_->removeCollisionObject(s.own.get());
            s.own.reset();
        }
    if (e.body) {
        dynamics_->removeRigidBody(e.body.get());
        e.body.reset();
    }
    e.compound.reset();
    e.empty.reset();
    for (Slot& s : e.slots) s.shape.reset();
    e.child_slot.clear();
    e.riders = 0;
    e.dirty = true;
}

void BulletPhysics::destroys_flushed() {
    released_ = nullptr;
    remove_leaving();
}

// The flush's leaving entries, in the order they left: their Bullet objects out, their
// contacts ended silently. When no entry stays (a scene change), the world is emptied
// wholesale instead: the same end state without walking Bullet's trees and the contact table
// once per object.
void BulletPhysics::remove_leaving() {
    if (leaving_.empty()) return;
    if (entries_.empty()) {
        // Every collider leaves, so every contact and every exit still to send goes.
        dynamics_->remove_all(*pairs_, *static_cast<Broadphase*>(broadphase_.get()));
        contacts_.clear();
        ended_.clear();
        queued_.clear();
        bodies_.clear();
        bodies_stale_ = false;
        leaving_.clear();
        retired_.clear();
        return;
    }
    for (Entry* e : leaving_) {
        teardown(*e);
        for (const Slot& s : e->slots) purge_contacts(s.serial, false);
    }
    leaving_.clear();
}

void BulletPhysics::step(float dt) {
    sync_in();
    ++stamp_;  // trigger pairs are noted during the step
    kept_ = 0;
    held_.clear();
    enters_.clear();
    exits_.clear();
    dynamics_->stepSimulation(dt, 0);
    write_back();
    gather_contacts();
    if (!enters_.empty() || !exits_.empty()) dispatch_events();
}

void BulletPhysics::sync_in() {
    remove_leaving();
    // Queued entries in queue order: each is rebuilt or moved on its own, so order only
    // matters for Bullet's pair order, which contacts do not depend on (they are sorted).
    drop_retired();
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        fetch_ahead(queued_, i);
        Entry& e = *queued_[i];
        e.queued = false;
        if (!e.retired) sync_entry(e);
    }
    queued_.clear();
    retired_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        fetch_ahead(bodies_, i);
        sync_entry(*bodies_[i]);
    }
}

// At scale a sync waits on memory: the entries a few places ahead in the list are fetched in
// stages (the entry, then its object and slots, then its first collider), each stage's
// addresses read from what the one before fetched.
void BulletPhysics::fetch_ahead(const std::vector<Entry*>& list, std::size_t i) {
    const auto lines = [](const void* p, std::size_t bytes) {
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
    };
    if (i + 12 < list.size()) lines(list[i + 12], sizeof(Entry));
    if (i + 8 < list.size()) {
        const Entry* e = list[i + 8];
        if (e->object) lines(e->object, sizeof(Object));
        if (!e->slots.empty()) __builtin_prefetch(e->slots.data());
        if (e->body) __builtin_prefetch(e->body.get());
    }
    if (i + 4 < list.size()) {
        const Entry* e = list[i + 4];
        if (!e->slots.empty()) __builtin_prefetch(e->slots.front().collider);
        if (e->rb) __builtin_prefetch(e->rb);
    }
}

void BulletPhysics::sync_entry(Entry& e) {
    Object& o = *e.object;
    const bool active = o.active_in_hierarchy() && !o.destroying() && !o.hidden();
    const bool moved = o.pose_version() != e.pose;
    bool changed = e.dirty || active != e.active || (e.rb != nullptr) != e.has_body;
    if (!changed && active && moved && o.lossy_scale() != e.scale) changed = true;
    const bool recheck = e.recheck;
    e.recheck = false;
    if (!changed)
        for (const Slot& s : e.slots) {
            const bool live = active && (recheck ? s.collider->enabled() : s.live);
            if (live != s.live || (live && (s.collider->is_trigger != s.trigger || s.spec_changed()))) {
                changed = true;
                break;
            }
        }
    if (changed) {
        rebuild(e);
    } else if (active && moved) {
        if (e.body) e.body->setCenterOfMassTransform(transform_of(o));  // a teleport: velocities stay
        else place_static(e);
        e.pose = o.pose_version();
    }
    if (e.active && e.body) {
        sync_body_state(e);
        if (e.riders) place_triggers(e);
    }
}

void BulletPhysics::rebuild(Entry& e) {
    const bool had_body = e.has_body;
    teardown(e);
    Object& o = *e.object;
    e.dirty = false;
    e.active = o.active_in_hierarchy() && !o.destroying() && !o.hidden();
    e.has_body = e.rb != nullptr;
    for (Slot& s : e.slots) {
        const bool live = e.active && s.collider->enabled();
        if (s.live && !live) purge_contacts(s.serial, true);
        else if (had_body != e.has_body) purge_contacts(s.serial, false);
        s.live = live;
        s.trigger = s.collider->is_trigger;
        s.store_spec();
    }
    if (!e.active) return;
    e.scale = o.lossy_scale();
    e.pose = o.pose_version();
    const btTransform pose = transform_of(o);
    for (std::size_t i = 0; i < e.slots.size(); ++i) {
        Slot& s = e.slots[i];
        if (!s.live) continue;
        s.build(e.scale, *shapes_);
        if (e.has_body && !s.trigger) continue;  // part of the body's shape
        s.own = std::make_unique<btCollisionObject>();
        s.own->setCollisionShape(s.shape.get());
        s.keep = s.shape->getContactBreakingThreshold(gContactBreakingThreshold);
        s.own->setWorldTransform(pose * s.offset);
        s.own->setUserPointer(&e);
        s.own->setUserIndex(static_cast<int>(i));
        int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (e.has_body) {
            ++e.riders;
            s.own->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            s.own->setActivationState(DISABLE_DEACTIVATION);
            dynamics_->addCollisionObject(s.own.get(), kBodyGroup, kAllGroups);
        } else {
            s.own->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            s.own->setActivationState(ISLAND_SLEEPING);
            dynamics_->addCollisionObject(s.own.get(), kStaticGroup, kBodyGroup);
        }
    }
    if (!e.has_body) return;

    std::vector<int> solid;
    for (std::size_t i = 0; i < e.slots.size(); ++i)
        if (e.slots[i].live && !e.slots[i].trigger) solid.push_back(static_cast<int>(i));
    btCollisionShape* shape = nullptr;
    if (solid.empty()) {
        e.empty = std::make_unique<btEmptyShape>();
        shape = e.empty.get();
    } else if (solid.size() == 1 && e.slots[static_cast<std::size_t>(solid[0])].offset.getOrigin().isZero()) {
        shape = e.slots[static_cast<std::size_t>(solid[0])].shape.get();
    } else {
        e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solid.size()));
        for (int i : solid)
            e.compound->addChildShape(e.slots[static_cast<std::size_t>(i)].offset,
                                      e.slots[static_cast<std::size_t>(i)].shape.get());
        shape = e.compound.get();
    }
    e.child_slot = solid;

    Rigidbody& rb = *e.rb;
    // Added as a dynamic body so the world lists it as movable; made kinematic after.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    e.body = std::make_unique<btRigidBody>(info);
    e.body_keep = shape->getContactBreakingThreshold(gContactBreakingThreshold);
    e.body->setCenterOfMassTransform(pose);
    e.body->setUserPointer(&e);
    e.body->setUserIndex(-1);
    e.body->setFlags(e.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (solid.empty()) dynamics_->addRigidBody(e.body.get(), 0, 0);
    else dynamics_->addRigidBody(e.body.get(), kBodyGroup, kAllGroups);
    e.body->setActivationState(DISABLE_DEACTIVATION);
    if (!solid.empty()) {
        btVector3 c;
        btScalar r;
        shape->getBoundingSphere(c, r);
        e.body->setCcdMotionThreshold(0.5f * r);
        e.body->setCcdSweptSphereRadius(0.4f * r);
    }
    e.mass = rb.mass;
    e.gravity = rb.use_gravity;
    e.freeze = rb.freeze_rotation;
    e.drag = rb.drag;
    e.kinematic = false;
    apply_mass(e);
    e.body->setAngularFactor(e.freeze ? 0.0f : 1.0f);
    e.body->setDamping(damping_of(e.drag), 0.05f);
    if (rb.is_kinematic) {
        set_kinematic(e, true);
    } else {
        e.body->setLinearVelocity(bt(rb.velocity));
        if (!e.freeze) e.body->setAngularVelocity(bt(rb.angular_velocity));
        e.velocity = rb.velocity;
        e.angular = rb.angular_velocity;
        rb.velocity_dirty = false;
    }
}

void BulletPhysics::apply_mass(Entry& e) {
    const float m = std::max(e.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = e.body->getCollisionShape();
    if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) inertia = btVector3(0.1f, 0.1f, 0.1f) * m;
    else shape->calculateLocalInertia(m, inertia);
    e.body->setMassProps(m, inertia);
    e.body->updateInertiaTensor();
    e.body->setGravity(btVector3(0, e.gravity ? kGravity : 0.0f, 0));
}

void BulletPhysics::set_kinematic(Entry& e, bool kinematic) {
    btRigidBody& b = *e.body;
    e.kinematic = kinematic;
    if (kinematic) {
        // A kinematic body stands still until moved by its transform; its velocity is gone.
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.updateInertiaTensor();
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        e.rb->velocity = e.rb->angular_velocity = e.velocity = e.angular = Vec3(0);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        apply_mass(e);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        e.velocity = e.angular = Vec3(0);  // rb's values are applied next
    }
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.forceActivationState(DISABLE_DEACTIVATION);
}

void BulletPhysics::sync_body_state(Entry& e) {
    Rigidbody& rb = *e.rb;
    btRigidBody& b = *e.body;
    if (rb.is_kinematic != e.kinematic) set_kinematic(e, rb.is_kinematic);
    if (rb.freeze_rotation != e.freeze) {
        e.freeze = rb.freeze_rotation;
        b.setAngularFactor(e.freeze ? 0.0f : 1.0f);
        if (e.freeze) b.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.drag != e.drag) {
        e.drag = rb.drag;
        b.setDamping(damping_of(e.drag), 0.05f);
    }
    if (!e.kinematic) {
        if (rb.mass != e.mass || rb.use_gravity != e.gravity) {
            e.mass = rb.mass;
            e.gravity = rb.use_gravity;
            apply_mass(e);
        }
        if (rb.velocity_dirty || rb.velocity != e.velocity) b.setLinearVelocity(bt(rb.velocity));
        if ((rb.velocity_dirty || rb.angular_velocity != e.angular) && !e.freeze) b.setAngularVelocity(bt(rb.angular_velocity));
        if (rb.pending_impulse != Vec3(0)) b.applyCentralImpulse(bt(rb.pending_impulse));
        e.velocity = rb.velocity;
        e.angular = rb.angular_velocity;
    }
    rb.velocity_dirty = false;
    rb.pending_impulse = Vec3(0);
}

void BulletPhysics::place_static(Entry& e) {
    const btTransform pose = transform_of(*e.object);
    for (Slot& s : e.slots)
        if (s.own) {
            const bool turned = !(s.own->getWorldTransform().getBasis() == pose.getBasis());
            s.own->setWorldTransform(pose * s.offset);
            dynamics_->updateSingleAabb(s.own.get());
            dynamics_->placed(*s.own, turned);
        }
}

void BulletPhysics::place_triggers(Entry& e) {
    const btTransform& pose = e.body->getWorldTransform();
    for (Slot& s : e.slots)
        if (s.own) s.own->setWorldTransform(s.centred ? pose : pose * s.offset);
}

void BulletPhysics::write_back() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        fetch_ahead(bodies_, i);
        Entry& e = *bodies_[i];
        if (!e.body || !e.active || e.kinematic) continue;
        Object& o = *e.object;
        const btTransform& t = e.body->getWorldTransform();
        const Vec3 p = vec(t.getOrigin());
        // The body's own pose needs no queueing; its children's colliders still get queued.
        writing_back_ = &o;
        if (p != o.position()) o.set_position(p);
        if (!e.freeze) {
            const Quat q = quat(t.getRotation());
            if (q != o.rotation()) o.set_rotation(q);
        }
        writing_back_ = nullptr;
        e.pose = o.pose_version();
        e.velocity = e.rb->velocity = vec(e.body->getLinearVelocity());
        e.angular = e.rb->angular_velocity = vec(e.body->getAngularVelocity());
    }
}

namespace {
struct Part {
    const btConvexShape* shape;
    btTransform pose;
    int index;  // compound child index, or 0
};
// The convex pieces of a collision object with their world poses.
template <class F> void for_each_part(const btCollisionObject& co, F&& f) {
    const btCollisionShape* shape = co.getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (compound->getChildShape(i)->isConvex())
                f(Part{static_cast<const btConvexShape*>(compound->getChildShape(i)),
                       co.getWorldTransform() * compound->getChildTransform(i), i});
    } else if (shape->isConvex()) {
        f(Part{static_cast<const btConvexShape*>(shape), co.getWorldTransform(), 0});
    }
}

// The closest distance of two convex parts' cores (each shape without its margin: a sphere's
// centre, a capsule's segment, a box shrunk by its margin), or a negative value when they
// overlap; beyond `far` it may return any value beyond `far`. Closed forms where they are exact
// (sphere and sphere, sphere and box, capsule and sphere, boxes whose axes line up, turned
// boxes that overlap or lie beyond `far`); GJK for the rest.
// The largest gap between two boxes' cores along the 15 separating axes of two boxes: at most
// their distance, and positive exactly when they do not overlap.
float box_gap(const Part& a, const Part& b) {
    const btMatrix3x3& ba = a.pose.getBasis();
    const btMatrix3x3& bb = b.pose.getBasis();
    const btVector3& ha = static_cast<const btBoxShape*>(a.shape)->getImplicitShapeDimensions();
    const btVector3& hb = static_cast<const btBoxShape*>(b.shape)->getImplicitShapeDimensions();
    const btVector3 t = b.pose.getOrigin() - a.pose.getOrigin();
    const btVector3 axa[3] = {ba.getColumn(0), ba.getColumn(1), ba.getColumn(2)};
    const btVector3 axb[3] = {bb.getColumn(0), bb.getColumn(1), bb.getColumn(2)};
    const auto radius = [](const btVector3(&axes)[3], const btVector3& h, const btVector3& l) {
        return h.x() * std::fabs(axes[0].dot(l)) + h.y() * std::fabs(axes[1].dot(l)) + h.z() * std::fabs(axes[2].dot(l));
    };
    float best = -BT_LARGE_FLOAT;
    const auto test = [&](const btVector3& l) {
        best = std::max(best, std::fabs(t.dot(l)) - radius(axa, ha, l) - radius(axb, hb, l));
    };
    for (const btVector3& l : axa) test(l);
    for (const btVector3& l : axb) test(l);
    for (const btVector3& u : axa)
        for (const btVector3& v : axb) {
            const btVector3 l = u.cross(v);
            const float len = l.length();
            if (len > 1e-5f) test(l / len);  // parallel edges: a face axis covers them
        }
    return best;
}

float core_distance(const Part& a, const Part& b, float far, bool& closed) {
    const int ta = a.shape->getShapeType(), tb = b.shape->getShapeType();
    const auto point_to_point = [](const btVector3& p, const btVector3& q) { return (q - p).length(); };
    const auto point_to_box = [](const btVector3& p, const Part& box) {
        const btVector3 q = box.pose.invXform(p).absolute();
        const btVector3& h = static_cast<const btBoxShape*>(box.shape)->getImplicitShapeDimensions();
        return btVector3(std::max(q.x() - h.x(), 0.0f), std::max(q.y() - h.y(), 0.0f), std::max(q.z() - h.z(), 0.0f)).length();
    };
    const auto point_to_segment = [](const btVector3& p, const Part& capsule) {
        auto* c = static_cast<const btCapsuleShape*>(capsule.shape);
        const btVector3 q = capsule.pose.invXform(p);
        btVector3 on(0, 0, 0);
        on[c->getUpAxis()] = std::clamp(q[c->getUpAxis()], -c->getHalfHeight(), c->getHalfHeight());
        return (q - on).length();
    };
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE)
        return point_to_point(a.pose.getOrigin(), b.pose.getOrigin());
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return point_to_box(a.pose.getOrigin(), b);
    if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) return point_to_box(b.pose.getOrigin(), a);
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) return point_to_segment(a.pose.getOrigin(), b);
    if (ta == CAPSULE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) return point_to_segment(b.pose.getOrigin(), a);
    if (ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) {
        // b's axes in a's frame: when each is one of a's (a signed permutation), the Minkowski
        // difference is a box again and the distance is that of a point to it.
        const btMatrix3x3 r = a.pose.getBasis().transposeTimes(b.pose.getBasis());
        constexpr float kAligned = 1e-6f;
        btVector3 hb(0, 0, 0);
        const btVector3& ha = static_cast<const btBoxShape*>(a.shape)->getImplicitShapeDimensions();
        const btVector3& eb = static_cast<const btBoxShape*>(b.shape)->getImplicitShapeDimensions();
        bool aligned = true;
        for (int i = 0; i < 3 && aligned; ++i) {
            int ones = 0;
            for (int j = 0; j < 3; ++j) {
                const float v = std::fabs(r[i][j]);
                if (v > 1 - kAligned) ++ones, hb[i] = eb[j];
                else if (v > kAligned) aligned = false;
            }
            aligned = aligned && ones == 1;
        }
        if (aligned) {
            const btVector3 q = a.pose.invXform(b.pose.getOrigin()).absolute() - ha - hb;
            return btVector3(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f)).length();
        }
        // Turned boxes: the separating axes give a lower bound of the distance that is exact
        // about overlap. Beyond `far` the pair is out of reach whatever GJK would say.
        const float gap = box_gap(a, b);
        if (gap <= 0) return -1;
        if (gap > far) return gap;
    }
    closed = false;  // an iteration's result, with its own tolerance
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (!btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, r))
        return -1;
    return r.distance;
}
}  // namespace

// An overlap test of each collider pair of a trigger pair: the closest distance of the cores
// (margins added back after), no manifold, no penetration depth. A pair whose objects stood
// still since the last pass keeps what it held, and so does one whose objects moved less
// than its memo's reach since its last full test.
void BulletPhysics::gather_trigger_pair(btBroadphasePair& pair, const btCollisionObject& a, const btCollisionObject& b) {
    const std::uint32_t pass = dynamics_->pass();
    PairCache::Memo* memo = pairs_->memo(pair);
    // Met at the last pass: the collider pairs it held are in the table.
    const bool current = memo && PairCache::met(pair) + 1 == pass;
    const btVector3& at0 = a.getWorldTransform().getOrigin();
    const btVector3& at1 = b.getWorldTransform().getOrigin();
    if (current && memo->reach > 0 && DynamicsWorld::turned_at(*pair.m_pProxy0) <= memo->tested &&
        DynamicsWorld::turned_at(*pair.m_pProxy1) <= memo->tested &&
        (at0 - memo->at0).length() + (at1 - memo->at1).length() < memo->reach) {
        PairCache::met_trigger(pair, pass, memo->held.size());
        kept_ += memo->held.size();
        if (!memo->held.empty()) held_.push_back(&pair);
        return;
    }
    // Distances are computed to within a few units in the last place of the coordinates
    // (closed forms); the reach leaves room for that on both tests.
    const auto coord = [](const btVector3& v) { return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())}); };
    const float slop = 0.01f + 1e-5f * (coord(at0) + coord(at1));
    float reach = BT_LARGE_FLOAT;
    std::vector<PairCache::Held>& now = pairs_->scratch();
    now.clear();
    auto* ea = static_cast<Entry*>(a.getUserPointer());
    auto* eb = static_cast<Entry*>(b.getUserPointer());
    const auto done = [&] {
        if (!memo) return;  // without a memo it is met in full every pass
        memo->at0 = at0;
        memo->at1 = at1;
        memo->tested = pass;
        memo->reach = reach > slop ? reach - slop : 0.0f;
        memo->held.swap(now);
        PairCache::met_trigger(pair, pass, memo->held.size());
        if (!memo->held.empty()) held_.push_back(&pair);
    };
    if (!ea || !eb) {
        reach = 0;
        done();
        return;
    }
    // Each side's threshold was read off its shape when it was built.
    const auto threshold = [](const btCollisionObject& co, const Entry& e) {
        const int own = co.getUserIndex();
        if (own < 0) return e.body_keep;
        if (static_cast<std::size_t>(own) < e.slots.size()) return e.slots[static_cast<std::size_t>(own)].keep;
        return co.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold);
    };
    const btScalar keep = std::min(threshold(a, *ea), threshold(b, *eb));
    for_each_part(a, [&](const Part& pa) {
        const Slot* sa = ea->slot_at(a, pa.index);
        if (!sa || !sa->live) return;
        for_each_part(b, [&](const Part& pb) {
            const Slot* sb = eb->slot_at(b, pb.index);
            if (!sb || !sb->live) return;
            const float margins = pa.shape->getMargin() + pb.shape->getMargin();
            bool closed = true;
            const float core = core_distance(pa, pb, keep + margins, closed);
            if (!closed) reach = 0;
            const float distance = core > 0 ? core - margins : -1;  // -1: deep inside
            // Held, the pair stays so while the distance stays within keep (deep inside: while
            // the cores come no further apart than keep and the margins); not held, while it
            // stays beyond the enter distance.
            if (distance > keep) {
                reach = std::min(reach, distance - kEnterDistance);
                return;
            }
            // A pair it held is still in the table: kept, without looking it up.
            const PairCache::Held key{std::min(sa->serial, sb->serial), std::max(sa->serial, sb->serial)};
            bool held = true;
            if (current && std::find(memo->held.begin(), memo->held.end(), key) != memo->held.end()) {
                ++kept_;
                now.push_back(key);
            } else if (note_pair(*ea, *sa, *eb, *sb, distance, true)) {
                now.push_back(key);
            } else {
                held = false;
            }
            if (held) reach = std::min(reach, keep - (core > 0 ? distance : -margins));
            else reach = std::min(reach, distance - kEnterDistance);
        });
    });
    done();
}

std::size_t BulletPhysics::ContactTable::home(const Contact& key) const {
    // Serials of one template's clones step by its component count: their low bits repeat, so
    // every bit is mixed down (splitmix64's finaliser) before the low ones pick the cell.
    std::uint64_t h = key.lo * 0x9E3779B97F4A7C15ull + (key.hi * 2 + (key.trigger ? 1 : 0));
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<std::size_t>(h) & (cells_.size() - 1);
}

BulletPhysics::ContactTable::Cell* BulletPhysics::ContactTable::find(const Contact& key) {
    if (cells_.empty()) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (!c.used) return nullptr;
        if (c.contact.key() == key.key()) return &c;
    }
}

BulletPhysics::ContactTable::Cell& BulletPhysics::ContactTable::insert(const Contact& contact) {
    by_serial_[contact.lo].push_back(contact);
    by_serial_[contact.hi].push_back(contact);
    return place(contact);
}

std::vector<BulletPhysics::Contact> BulletPhysics::ContactTable::pairs_of(std::uint64_t serial) const {
    auto it = by_serial_.find(serial);
    return it == by_serial_.end() ? std::vector<Contact>{} : it->second;
}

void BulletPhysics::ContactTable::unlink(std::uint64_t serial, const Contact& key) {
    auto it = by_serial_.find(serial);
    if (it == by_serial_.end()) return;
    auto& list = it->second;
    for (auto at = list.begin(); at != list.end(); ++at)
        if (at->key() == key.key()) {
            *at = list.back();
            list.pop_back();
            break;
        }
    if (list.empty()) by_serial_.erase(it);
}

BulletPhysics::ContactTable::Cell& BulletPhysics::ContactTable::place(const Contact& contact) {
    if (2 * (count_ + 1) > cells_.size()) {
        std::vector<Cell> old(std::max<std::size_t>(16, 2 * cells_.size()));
        old.swap(cells_);
        count_ = 0;
        for (const Cell& c : old)
            if (c.used) place(c.contact).seen = c.seen;
    }
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = home(contact);
    while (cells_[i].used) i = (i + 1) & mask;
    cells_[i] = Cell{contact, 0, true};
    ++count_;
    return cells_[i];
}

void BulletPhysics::ContactTable::clear() {
    for (Cell& c : cells_) c.used = false;
    count_ = 0;
    by_serial_.clear();
}

// Linear probing without tombstones: later cells of the run move back into the gap.
void BulletPhysics::ContactTable::erase(const Contact& key) {
    Cell* found = find(key);
    if (!found) return;
    unlink(key.lo, key);
    unlink(key.hi, key);
    const std::size_t mask = cells_.size() - 1;
    std::size_t gap = static_cast<std::size_t>(found - cells_.data());
    cells_[gap].used = false;
    --count_;
    for (std::size_t i = (gap + 1) & mask; cells_[i].used; i = (i + 1) & mask) {
        const std::size_t h = home(cells_[i].contact);
        // The cell may fill the gap when its home is not within (gap, i].
        if (((i - h) & mask) >= ((i - gap) & mask)) {
            cells_[gap] = cells_[i];
            cells_[i].used = false;
            gap = i;
        }
    }
}

// A collider pair found in this step at a distance: an existing pair is kept, a new one
// begins within kEnterDistance. A pair found twice (a compound's parts) counts once. Returns
// the pair's entry when it is in contact.
const BulletPhysics::Contact* BulletPhysics::note_pair(const Entry& ea, const Slot& sa, const Entry& eb, const Slot& sb,
                                                       float distance, bool trigger) {
    Contact c;
    c.trigger = trigger;
    if (sa.serial < sb.serial) {
        c.lo = sa.serial, c.hi = sb.serial;
        c.lo_object = ea.handle, c.hi_object = eb.handle;
    } else {
        c.lo = sb.serial, c.hi = sa.serial;
        c.lo_object = eb.handle, c.hi_object = ea.handle;
    }
    if (ContactTable::Cell* cell = contacts_.find(c)) {
        if (cell->seen != stamp_) {
            cell->seen = stamp_;
            ++kept_;
        }
        return &cell->contact;
    }
    if (distance > kEnterDistance) return nullptr;
    ContactTable::Cell& cell = contacts_.insert(c);
    cell.seen = stamp_;
    enters_.push_back(c);
    return &cell.contact;
}

void BulletPhysics::gather_contacts() {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        // Manifolds a few places ahead, and then their objects' entries, fetched early.
        if (i + 6 < n) {
            const btPersistentManifold* ahead = dispatcher_->getManifoldByIndexInternal(i + 6);
            __builtin_prefetch(&ahead->getContactPoint(0));
            __builtin_prefetch(reinterpret_cast<const char*>(&ahead->getContactPoint(0)) + 64);
            __builtin_prefetch(&ahead->m_companionIdA);
            __builtin_prefetch(reinterpret_cast<const char*>(&ahead->m_companionIdA) - 32);
        }
        if (i + 3 < n) {
            const btPersistentManifold* ahead = dispatcher_->getManifoldByIndexInternal(i + 3);
            if (ahead->getNumContacts() > 0) {
                fetch_object(ahead->getBody0());
                fetch_object(ahead->getBody1());
            }
        }
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        auto* ea = static_cast<Entry*>(a->getUserPointer());
        auto* eb = static_cast<Entry*>(b->getUserPointer());
        if (!ea || !eb) continue;
        // Only a body's compound shape tells its colliders apart by the point's part index;
        // otherwise every point of the manifold belongs to one collider pair, the closest counts.
        const bool parts = (a->getUserIndex() < 0 && ea->compound) || (b->getUserIndex() < 0 && eb->compound);
        if (!parts) {
            const Slot* sa = ea->slot_at(*a, 0);
            const Slot* sb = eb->slot_at(*b, 0);
            if (!sa || !sb || !sa->live || !sb->live) continue;
            float distance = m->getContactPoint(0).getDistance();
            for (int j = 1; j < points; ++j) distance = std::min(distance, m->getContactPoint(j).getDistance());
            note_pair(*ea, *sa, *eb, *sb, distance, sa->trigger || sb->trigger);
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const Slot* sa = ea->slot_at(*a, pt.m_index0);
            const Slot* sb = eb->slot_at(*b, pt.m_index1);
            if (!sa || !sb || !sa->live || !sb->live) continue;
            note_pair(*ea, *sa, *eb, *sb, pt.getDistance(), sa->trigger || sb->trigger);
        }
    }
    // Pairs not found again end, unless every one was.
    const auto by_key = [](const Contact& x, const Contact& y) { return x.key() < y.key(); };
    if (kept_ + enters_.size() < contacts_.size()) {
        // Pairs that stood still hold their collider pairs without looking them up.
        for (const btBroadphasePair* pair : held_)
            for (const PairCache::Held& h : pairs_->memo_of(*pair)->held) {
                Contact c;
                c.lo = h.lo, c.hi = h.hi, c.trigger = true;
                if (ContactTable::Cell* cell = contacts_.find(c)) cell->seen = stamp_;
            }
        contacts_.for_each([&](ContactTable::Cell& c) {
            if (c.seen != stamp_) exits_.push_back(c.contact);
        });
        for (const Contact& c : exits_) contacts_.erase(c);
    }
    exits_.insert(exits_.end(), ended_.begin(), ended_.end());
    ended_.clear();
    std::sort(exits_.begin(), exits_.end(), by_key);
    std::sort(enters_.begin(), enters_.end(), by_key);
}

void BulletPhysics::dispatch_events() {
    if (enters_.empty() && exits_.empty()) return;
    // The step is not re-entered from a handler, but the batch is kept apart all the same.
    std::vector<Event> batch;
    batch.swap(events_);
    batch.clear();
    for (const Contact& c : exits_) {
        const ContactKind kind = c.lost ? (c.trigger ? ContactKind::TriggerLost : ContactKind::CollisionLost)
                                        : (c.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit);
        batch.push_back({c.lo_object, c.hi_object, kind});
        batch.push_back({c.hi_object, c.lo_object, kind});
    }
    for (const Contact& c : enters_) {
        const ContactKind kind = c.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter;
        batch.push_back({c.lo_object, c.hi_object, kind});
        batch.push_back({c.hi_object, c.lo_object, kind});
    }
    // Handlers may destroy, deactivate or add: every event looks its objects up again.
    for (const Event& ev : batch) {
        Object* self = world_.get(ev.self);
        Object* other = world_.get(ev.other);
        if (self && other) world_.dispatch_contact(*self, *other, ev.kind);
    }
    batch.clear();
    events_.swap(batch);
}

}  // namespace kedai
