#pragma once
#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/Handle.h"
#include "engine/World.h"

class btCollisionShape;
struct btBroadphasePair;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace kedai {

class Collider;
class Rigidbody;

// The physics world of one Game, on Bullet.
//
// Bodies: an object with a Rigidbody is one Bullet rigid body; its solid colliders are the
// body's shape (a compound when there are several or one is off-centre), its trigger
// colliders are separate no-response objects placed on the body before every step. An
// object without a Rigidbody puts one static object per collider into the world, moved when
// its transform changes. Colliders on child objects belong to their own object, not to an
// ancestor's body. Hidden objects, inactive objects, objects being destroyed and disabled
// colliders have nothing in the world.
//
// Work per step follows change: bodies are synced every step (their Rigidbody fields are
// read then), other entries only when queued by a pose write, an activation, enable or
// destroy, or a component added or removed; only bodies are written back. A collider field
// written after its object's first step takes effect with the next such change (or
// Collider::touch()). A pair whose two objects kept their poses since the last step is not
// tested again: its contact points, or the trigger pairs it held, stay as they were (the
// same result a test would give). Nor is a trigger pair whose objects, turning neither, moved
// less in all since its last test than the margin by which each of its collider pairs'
// distances cleared its bound then (the breaking threshold for a pair in contact, the enter
// distance for another), less an allowance for rounding: a distance changes by at most the
// sum of the two moves, so a test would find the same. Releasing an object takes its entry
// out whole; a flush that leaves nothing in the world (a scene change) empties Bullet and the
// contacts at once.
//
// Contacts: each collider pair is tracked on its own (keyed by the colliders' creation
// serials), so two colliders of one object entering one volume give two events. A pair
// counts only when at least one side's object has a Rigidbody; it is a trigger pair when
// either collider is a trigger. A pair begins when its closest points come within
// kEnterDistance and lasts while Bullet keeps contact points for it (a trigger pair: while
// its closest points stay within Bullet's breaking threshold; trigger pairs get an overlap
// test only, never contact points or a penetration depth). Trigger pairs report
// enter and exit, collisions report enter and exit too. A collider disabled or deactivated
// ends its pairs with exit events (the inactive side hears nothing); a destroyed one ends
// them silently. Events go out after the step at one point: exits first, then enters, each
// group ordered by the pair's serials, the lower-serial collider's object first.
class BulletPhysics final : public PhysicsHooks {
public:
    static constexpr float kEnterDistance = 0.005f;
    static constexpr float kGravity = -9.81f;

    explicit BulletPhysics(World& world);
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // Takes in the physics components of objects that exist already (installing late).
    void adopt_existing();

    void component_added(Component& c) override;
    void component_removed(Component& c) override;
    void object_active_changed(Object& o) override;
    void pose_changed(Object& o) override;
    void destroys_flushed() override;

    // One fixed step of dt seconds: sync from the scene, step, write back, contact events.
    void step(float dt) override;

    // Counts for tests and diagnostics.
    std::size_t collision_object_count() const;
    std::size_t contact_count() const { return contacts_.size(); }

    struct Entry;
    struct Slot;
    class Dispatcher;
    class Shapes;
    class PairCache;
    class Broadphase;
    class DynamicsWorld;

private:
    struct Contact {
        std::uint64_t lo = 0, hi = 0;  // collider serials, lo < hi
        bool trigger = false;
        bool lost = false;  // ended by a collider leaving the world, not by the bodies parting
        ObjectHandle lo_object, hi_object;
        auto key() const { return std::tuple(lo, hi, trigger); }
    };
    // Entries by object: open addressing, as pose writes look up here on every write.
    class EntryIndex {
    public:
        Entry* find(const Object* o) const;
        void insert(const Object* o, Entry* e);  // o is not in the index
        void erase(const Object* o);

    private:
        struct Cell {
            const Object* object = nullptr;
            Entry* entry = nullptr;
        };
        std::size_t home(const Object* o) const;
        std::vector<Cell> cells_;  // a power of two of them, at most half used
        std::size_t count_ = 0;
    };

    // The pairs in contact, by key, each marked with the last step that found it; each
    // collider's pairs are also listed by its serial, so one leaving finds its own directly.
    class ContactTable {
    public:
        struct Cell {
            Contact contact;
            std::uint32_t seen = 0;
            bool used = false;
        };
        std::size_t size() const { return count_; }
        Cell* find(const Contact& key);
        Cell& insert(const Contact& contact);  // the key is not in the table
        void clear();
        void erase(const Contact& key);
        // The pairs the collider with this serial is in (a copy: erasing changes the list).
        std::vector<Contact> pairs_of(std::uint64_t serial) const;
        template <class F> void for_each(F&& f) {
            for (Cell& c : cells_)
                if (c.used) f(c);
        }

    private:
        std::size_t home(const Contact& key) const;
        Cell& place(const Contact& contact);
        void unlink(std::uint64_t serial, const Contact& key);
        std::vector<Cell> cells_;  // a power of two of them, at most half used
        std::size_t count_ = 0;
        std::unordered_map<std::uint64_t, std::vector<Contact>> by_serial_;
    };
    struct Event {
        ObjectHandle self, other;
        ContactKind kind = ContactKind::TriggerEnter;
    };

    Entry* entry_of(Object& o, bool create);
    void retire(Entry& e);
    void drop_retired();
    void queue(Entry& e);
    void sync_in();
    void fetch_ahead(const std::vector<Entry*>& list, std::size_t i);
    void sync_entry(Entry& e);
    void rebuild(Entry& e);
    // Takes an entry's objects out of Bullet.
    void teardown(Entry& e);
    void remove_leaving();
    void set_kinematic(Entry& e, bool kinematic);
    void apply_mass(Entry& e);
    void place_static(Entry& e);
    void place_triggers(Entry& e);
    void sync_body_state(Entry& e);
    void write_back();
    void gather_contacts();
    void dispatch_events();
    void purge_contacts(std::uint64_t serial, bool with_exit);
    void gather_trigger_pair(btBroadphasePair& pair, const btCollisionObject& a, const btCollisionObject& b);
    const Contact* note_pair(const Entry& ea, const Slot& sa, const Entry& eb, const Slot& sb, float distance, bool trigger);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<PairCache> pairs_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<DynamicsWorld> dynamics_;
    std::unique_ptr<Shapes> shapes_;

    // Live entries (in no particular order; Entry::index is the place); lookup by object.
    std::vector<std::unique_ptr<Entry>> entries_;
    EntryIndex by_object_;
    // Entries with a Rigidbody, in order of their first physics component. An entry that lost
    // its body or was retired stays listed until the next step drops it in one pass.
    std::vector<Entry*> bodies_;
    bool bodies_stale_ = false;
    std::vector<Entry*> queued_;  // other entries to sync at the next step; retired ones are skipped
    // Entries whose last physics component went, kept until no list points at them.
    std::vector<std::unique_ptr<Entry>> retired_;
    // Retired entries of released objects, still in the world until the flush ends.
    std::vector<Entry*> leaving_;
    const Object* released_ = nullptr;      // the object whose components are being removed
    const Object* writing_back_ = nullptr;  // the body whose pose is Bullet's own just now

    ContactTable contacts_;
    std::uint32_t stamp_ = 0;                    // the step being gathered
    std::size_t kept_ = 0;                       // pairs of the previous steps found again in this one
    std::vector<const btBroadphasePair*> held_;  // this pass's trigger pairs that hold collider pairs
    std::vector<Contact> enters_, exits_;
    std::vector<Contact> ended_;  // ended by a collider leaving the world, exits still to send
    std::vector<Event> events_;
};

}  // namespace kedai
