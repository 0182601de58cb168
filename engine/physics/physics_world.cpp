#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_shapes.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_pairs.h"

namespace engine {

namespace {

// Bullet scales velocity by (1 - d)^dt each step, and d = 1 stops a body dead. Drag is per second
// of exponential decay instead (velocity falls by e^-Drag a second), whatever the step length.
float Damping_Of(float drag) {
    if (!std::isfinite(drag) || drag <= 0.0f) return 0.0f;
    return 1.0f - std::exp(-drag);
}

constexpr int No_Slot = -1;
constexpr int Pending = -2;  // a collider's slot while it waits for the next step to join
constexpr std::uint32_t All_Layers = (1u << Physics_World::Maximum_Layers) - 1;

// The volumes' collision objects side by side: Bullet's passes over every object in each step
// run through memory laid out in order much faster than through objects strewn over the heap.
class Object_Pool {
  public:
    Object_Pool() = default;
    Object_Pool(const Object_Pool&) = delete;
    Object_Pool& operator=(const Object_Pool&) = delete;

    btCollisionObject* Take() {
        if (free_.empty()) Grow();
        btCollisionObject* o = free_.back();
        free_.pop_back();
        return new (o) btCollisionObject();
    }
    void Give(btCollisionObject* o) {
        o->~btCollisionObject();
        free_.push_back(o);
    }

  private:
    static constexpr size_t Per_Chunk = 256;
    struct Chunk {
        alignas(btCollisionObject) std::byte Bytes[Per_Chunk * sizeof(btCollisionObject)];
    };
    void Grow() {
        chunks_.push_back(std::make_unique<Chunk>());
        free_.reserve(chunks_.size() * Per_Chunk);
        auto* first = reinterpret_cast<btCollisionObject*>(chunks_.back()->Bytes);
        for (size_t i = Per_Chunk; i-- > 0;) free_.push_back(first + i);
    }
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<btCollisionObject*> free_;
};

struct Pool_Return {
    Object_Pool* Pool = nullptr;
    void operator()(btCollisionObject* o) const { Pool->Give(o); }
};
using Pooled_Object = std::unique_ptr<btCollisionObject, Pool_Return>;

// Bullet's user indices on every collision object we add.
//   index: the collider slot of a volume with an object of its own (static, or a body's trigger)
//   index 2: the body slot, for a body and for its triggers
//   index 3: 1 on a static volume
struct Collider_Slot {
    Collider* C = nullptr;
    std::uint32_t Seq = 0;  // join number, never reused; 0 while the slot is free
    int Body = No_Slot;
    int Group = No_Slot;  // static volumes: the group of the watched transform
    int Layer = 0;
    bool Trigger = false;
    vec3 Scale{1.0f};  // baked into the shape
    std::unique_ptr<btCollisionShape> Shape;
    Pooled_Object Object;                             // static volume or a body's trigger
    btTransform Offset = btTransform::getIdentity();  // from the body's pose
};

struct Body_Slot {
    Rigid_Body* B = nullptr;
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCollisionShape> Shape;            // compound of the solid volumes, or empty
    std::vector<int> Colliders;                         // every joined volume of the body
    std::vector<int> Children;                          // compound child index -> collider slot
    std::vector<int> Triggers;                          // volumes with an object of their own
    btTransform Shift = btTransform::getIdentity();     // the body's origin from the object's
    btTransform Previous = btTransform::getIdentity();  // true pose before the last step
    btTransform Current = btTransform::getIdentity();   // and after it
    vec3 Written_Position{0.0f};  // the transform as we left it, to see game code move it
    // A kinematic body's pose is Current while its transform's change count stays Pose_Count.
    bool Pose_Known = false;
    std::uint32_t Pose_Count = 0;
    quat Written_Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The settings the body was built with: game code may write the fields at any time.
    int Group = 1;
    bool Kinematic = false;
    bool Gravity = true;
    float Mass = 1.0f, Drag = 0.0f, Angular_Drag = 0.0f;
    bool Needs_Write = false;
    bool Triggers_Awake = true;
    bool Just_Joined = false;  // until its first step
};

struct Joint_Slot {
    Joint* J = nullptr;
    std::unique_ptr<btTypedConstraint> Constraint;  // while both bodies are in the world
    int A = No_Slot, B = No_Slot;                   // their body slots
};

// The static volumes of one transform: it tells us when it moves.
struct Static_Group {
    Transform* T = nullptr;
    std::vector<int> Colliders;
    bool Queued = false;
};

class Layer_Filter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->getUserIndex3() == 1 && ob->getUserIndex3() == 1) return false;
        // Two solids that neither move by the solver nor report anything: nothing to compute.
        if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject() && oa->hasContactResponse() &&
            ob->hasContactResponse())
            return false;
        // A body's own volumes never meet each other.
        return oa->getUserIndex2() < 0 || oa->getUserIndex2() != ob->getUserIndex2();
    }
};

template <class T>
int Take_Slot(std::vector<T>& slots, std::vector<int>& free) {
    if (!free.empty()) {
        const int s = free.back();
        free.pop_back();
        return s;
    }
    slots.emplace_back();
    // The free list never holds more than the slots: it grows with them, not when one is freed.
    if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    return static_cast<int>(slots.size()) - 1;
}

// Solid bodies first touch mid-game (a ragdoll landing), and the solver's contact pools would
// grow then, in a frame. Room for a pile of contacts is taken with the world instead.
class Reserved_Solver final : public btSequentialImpulseConstraintSolver {
  public:
    static constexpr int Contacts = 64;
    Reserved_Solver() {
        m_tmpSolverContactConstraintPool.reserve(Contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(Contacts);
    }
};

}  // namespace

struct Physics_World::State final : Transform_Watcher {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Reserved_Solver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Layer_Filter filter;
    vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::string> layer_names{"Default"};
    std::array<std::uint32_t, Maximum_Layers> meet{};
    std::vector<std::string> unknown_layers_told;

    Object_Pool object_pool;  // before the slots: they give their objects back to it
    std::vector<Collider_Slot> colliders;
    std::vector<int> free_colliders;
    std::vector<Body_Slot> bodies;
    std::vector<int> free_bodies;
    // The taken slots in ascending order: the step's passes skip the free ones (most of them once
    // a level's items are gathered) and still meet the bodies in slot order.
    std::vector<int> live_bodies;
    std::vector<Joint_Slot> joints;
    std::vector<int> free_joints;
    std::vector<Static_Group> groups;
    std::vector<int> free_groups;
    std::vector<int> moved;              // groups whose transform moved since the last step
    std::vector<Ref<Collider>> pending;  // enabled since the last step
    std::vector<Collider*> found;        // scratch for a body's volumes as it joins or goes
    size_t collider_count = 0;
    size_t body_count = 0;
    std::uint32_t next_seq = 1;

    Trigger_Pairs pairs;

    State() {
        meet.fill(All_Layers);
        world.setForceUpdateAllAabbs(false);
        // Each broadphase tree takes its search stack at the first body that moves against it,
        // often mid-game (a runner setting off): take it with the world instead.
        for (btDbvt& tree : broadphase.m_sets) tree.m_stkStack.reserve(btDbvt::DOUBLE_STACKSIZE);
        world.setGravity(To_Bt(gravity));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    ~State() {
        // Bullet's world walks its objects when it goes: take them out while they exist.
        for (Joint_Slot& j : joints)
            if (j.Constraint) world.removeConstraint(j.Constraint.get());
        for (Collider_Slot& c : colliders)
            if (c.Object) world.removeCollisionObject(c.Object.get());
        for (Body_Slot& b : bodies)
            if (b.Body && b.Body->isInWorld()) world.removeRigidBody(b.Body.get());
        for (Body_Slot& b : bodies)
            if (b.B) b.B->body_ = nullptr, b.B->physics_slot_ = -1;
        for (Collider_Slot& c : colliders)
            if (c.C) c.C->physics_slot_ = -1;
        for (Joint_Slot& j : joints)
            if (j.J) j.J->physics_slot_ = -1;
        for (Static_Group& g : groups)
            if (g.T) g.T->Set_Watcher(nullptr);
    }

    // What rested on an object that leaves must not hang in the air asleep.
    void Wake_Touching(const btCollisionObject* o) {
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate();
            if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate();
        }
    }

    // ---------------------------------------------------------------- joints

    // Before a body is taken out or built again: its joints let go, to be made at the next step.
    void Release_Joints(int body) {
        for (Joint_Slot& j : joints) {
            if (!j.Constraint || (j.A != body && j.B != body)) continue;
            // Let go, the bodies move on: neither stays asleep in the pose the joint held.
            j.Constraint->getRigidBodyA().activate();
            j.Constraint->getRigidBodyB().activate();
            world.removeConstraint(j.Constraint.get());
            j.Constraint.reset();
            j.A = j.B = No_Slot;
        }
    }

    void Make_Joints() {
        for (Joint_Slot& j : joints) {
            if (!j.J || j.Constraint) continue;
            const Rigid_Body* own = j.J->Game_Object().Get_Component<Rigid_Body>();
            const Rigid_Body* other = j.J->Connected_Body.Get();
            if (!own || !other || own == other || own->physics_slot_ < 0 || other->physics_slot_ < 0)
                continue;
            Body_Slot& a = bodies[static_cast<size_t>(own->physics_slot_)];
            Body_Slot& b = bodies[static_cast<size_t>(other->physics_slot_)];
            if (!a.Body->isInWorld() || !b.Body->isInWorld()) continue;  // asleep outside
            const Transform& t = j.J->Game_Object().Transform();
            vec3 axis = t.Transform_Direction(j.J->Axis);
            if (!(glm::dot(axis, axis) > 1e-12f)) axis = t.Transform_Direction(Vec3_Right);
            const btTransform frame(shortestArcQuat(btVector3(1, 0, 0), To_Bt(glm::normalize(axis))),
                                    Make_Pose(t.Transform_Point(j.J->Anchor), quat(1, 0, 0, 0)).getOrigin());
            // Both bodies' poses from their transforms, as the joint's own frame is.
            const btTransform pose_a = Object_Pose(own->Transform()) * a.Shift;
            const btTransform pose_b = Object_Pose(other->Transform()) * b.Shift;
            j.Constraint =
                j.J->Make_Constraint(*a.Body, *b.Body, pose_a.inverse() * frame, pose_b.inverse() * frame);
            world.addConstraint(j.Constraint.get(), true);
            j.A = own->physics_slot_;
            j.B = other->physics_slot_;
        }
    }

    void Transform_Moved(Transform& t, int cookie) override {
        if (cookie < 0 || static_cast<size_t>(cookie) >= groups.size()) return;
        Static_Group& g = groups[static_cast<size_t>(cookie)];
        if (g.T != &t || g.Queued) return;
        g.Queued = true;
        moved.push_back(cookie);
    }

    // ---------------------------------------------------------------- layers

    int Layer_Index(std::string_view name) const {
        for (size_t i = 0; i < layer_names.size(); ++i)
            if (layer_names[i] == name) return static_cast<int>(i);
        return -1;
    }
    int Resolve_Layer(const Collider& c) {
        const int i = Layer_Index(c.Layer);
        if (i >= 0) return i;
        if (std::find(unknown_layers_told.begin(), unknown_layers_told.end(), c.Layer) ==
            unknown_layers_told.end()) {
            unknown_layers_told.push_back(c.Layer);
            Log::Warning("physics: object \"" + c.Game_Object().Path() + "\": " + std::string(c.Type_Name()) +
                         ": field \"Layer\": unknown layer \"" + c.Layer + "\"; using \"Default\"");
        }
        return 0;
    }
    static int Group_Of(int layer) { return static_cast<int>(1u << layer); }
    int Mask_Of(int layer) const { return static_cast<int>(meet[static_cast<size_t>(layer)]); }

    // Layers changed: every object takes its new group and mask, the broadphase pairs again.
    void Refilter() {
        for (Collider_Slot& c : colliders) {
            if (!c.C) continue;
            c.Layer = Resolve_Layer(*c.C);
            if (!c.Object) continue;
            world.removeCollisionObject(c.Object.get());
            world.addCollisionObject(c.Object.get(), Group_Of(c.Layer), Mask_Of(c.Layer));
        }
        for (size_t b = 0; b < bodies.size(); ++b)
            if (bodies[b].B) Rebuild_Body(static_cast<int>(b));
    }

    // ---------------------------------------------------------------- bodies

    void Rebuild_Body(int b) {
        Body_Slot& s = bodies[static_cast<size_t>(b)];
        Rigid_Body& rb = *s.B;
        btRigidBody& body = *s.Body;
        Release_Joints(b);
        if (body.isInWorld()) {
            Wake_Touching(&body);
            world.removeRigidBody(&body);
        }

        // Offsets from the object's transform: the drawn pose may be an interpolated one.
        const btTransform inverse = Object_Pose(rb.Transform()).inverse();
        const btTransform object_pose = s.Body->getWorldTransform() * s.Shift.inverse();
        s.Children.clear();
        s.Triggers.clear();
        int layer = -1;
        for (int ci : s.Colliders) {
            Collider_Slot& c = colliders[static_cast<size_t>(ci)];
            c.Offset = inverse * Collider_Pose(*c.C);
            if (c.Object) {
                s.Triggers.push_back(ci);
                continue;
            }
            s.Children.push_back(ci);
            if (layer < 0) layer = c.Layer;
        }
        // One solid volume is the body's shape itself, the body's origin at its centre: a
        // compound would cost an allocation for every new pair it touches.
        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = nullptr;
        s.Shift = btTransform::getIdentity();
        if (s.Children.size() == 1) {
            const Collider_Slot& c = colliders[static_cast<size_t>(s.Children[0])];
            shape = c.Shape.get();
            s.Shift = c.Offset;
        } else if (!s.Children.empty()) {
            compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.Children.size()));
            for (int ci : s.Children) {
                const Collider_Slot& c = colliders[static_cast<size_t>(ci)];
                compound->addChildShape(c.Offset, c.Shape.get());
            }
            shape = compound.get();
        }
        const btTransform unshift = s.Shift.inverse();
        for (int ci : s.Triggers) {
            Collider_Slot& c = colliders[static_cast<size_t>(ci)];
            c.Offset = unshift * c.Offset;
        }
        // The object stays where it was; the body's origin moves with the new shift.
        body.setWorldTransform(object_pose * s.Shift);
        body.setInterpolationWorldTransform(body.getWorldTransform());
        s.Previous = s.Current = body.getWorldTransform();
        s.Pose_Known = false;

        const bool kinematic = rb.Is_Kinematic;
        s.Gravity = rb.Use_Gravity;
        s.Mass = rb.Mass;
        s.Drag = rb.Drag;
        s.Angular_Drag = rb.Angular_Drag;
        btScalar mass = 0;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            mass = std::isfinite(rb.Mass) ? std::clamp(rb.Mass, 1e-4f, 1e6f) : 1.0f;
            if (shape)
                shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
        }
        std::unique_ptr<btCollisionShape> old = std::move(s.Shape);
        const bool solid = shape != nullptr;
        if (compound)
            s.Shape = std::move(compound);
        else if (!solid)
            s.Shape = std::make_unique<btEmptyShape>();
        body.setCollisionShape(shape ? shape : s.Shape.get());
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();

        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        if (kinematic != s.Kinematic) {
            // Switching: start from rest, as the animation or the solver takes over.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            s.Kinematic = kinematic;
        }
        if (kinematic)
            body.forceActivationState(DISABLE_DEACTIVATION);
        else if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);

        int rflags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!rb.Use_Gravity) rflags |= BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(rflags);
        body.setDamping(Damping_Of(rb.Drag), Damping_Of(rb.Angular_Drag));
        if (layer < 0) layer = s.Colliders.empty() ? 0 : colliders[static_cast<size_t>(s.Colliders[0])].Layer;
        s.Group = Group_Of(layer);
        world.addRigidBody(&body, s.Group, solid ? Mask_Of(layer) : 0);
        body.setGravity(rb.Use_Gravity ? To_Bt(gravity) : btVector3(0, 0, 0));
        Place_Triggers(s, body.getWorldTransform(), body.isActive());
    }

    void Place_Triggers(Body_Slot& s, const btTransform& pose, bool awake) {
        for (int ci : s.Triggers) {
            Collider_Slot& c = colliders[static_cast<size_t>(ci)];
            c.Object->setWorldTransform(pose * c.Offset);
            c.Object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
            // Bullet refreshes only awake objects' bounds itself.
            if (!awake) world.updateSingleAabb(c.Object.get());
        }
        s.Triggers_Awake = awake;
    }

    void Place_Body(Body_Slot& s, const btTransform& object_pose) {
        const btTransform pose = object_pose * s.Shift;
        s.Body->setWorldTransform(pose);
        s.Body->setInterpolationWorldTransform(pose);
        s.Previous = s.Current = pose;
        s.Pose_Known = false;
        const Transform& t = s.B->Transform();
        s.Written_Position = t.Position();
        s.Written_Rotation = t.Rotation();
        if (s.Body->isInWorld()) world.updateSingleAabb(s.Body.get());
    }

    void Write_Pose(Body_Slot& s, vec3 position, quat rotation) {
        Transform& t = s.B->Transform();
        t.Set_Position(position);
        t.Set_Rotation(rotation);
        // Read back: under a parent the stored pose differs from the one given by rounding.
        s.Written_Position = t.Position();
        s.Written_Rotation = t.Rotation();
    }

    // ---------------------------------------------------------------- volumes

    void Watch(Collider_Slot& c, int slot) {
        Transform& t = c.C->Game_Object().Transform();
        int g = No_Slot;
        if (t.Watcher() == this && static_cast<size_t>(t.Watch_Cookie()) < groups.size() &&
            groups[static_cast<size_t>(t.Watch_Cookie())].T == &t) {
            g = t.Watch_Cookie();
        } else {
            g = Take_Slot(groups, free_groups);
            groups[static_cast<size_t>(g)].T = &t;
            groups[static_cast<size_t>(g)].Queued = false;
            t.Set_Watcher(this, g);
            // Each group is queued at most once: the queue never grows in a step.
            if (moved.capacity() < groups.size()) moved.reserve(2 * groups.size());
        }
        groups[static_cast<size_t>(g)].Colliders.push_back(slot);
        c.Group = g;
    }

    void Unwatch(Collider_Slot& c, int slot) {
        Static_Group& g = groups[static_cast<size_t>(c.Group)];
        std::erase(g.Colliders, slot);
        if (g.Colliders.empty()) {
            g.T->Set_Watcher(nullptr);
            g.T = nullptr;
            g.Queued = false;
            free_groups.push_back(c.Group);
        }
        c.Group = No_Slot;
    }

    int Add_Collider(Collider& col, int body) {
        const int slot = Take_Slot(colliders, free_colliders);
        Collider_Slot& c = colliders[static_cast<size_t>(slot)];
        c.C = &col;
        c.Seq = next_seq++;
        c.Body = body;
        c.Layer = Resolve_Layer(col);
        c.Trigger = col.Is_Trigger;
        c.Scale = col.Game_Object().Transform().Lossy_Scale();
        c.Shape = Make_Shape(col, c.Scale);
        col.physics_slot_ = slot;
        ++collider_count;
        if (body == No_Slot || col.Is_Trigger) {
            c.Object = Pooled_Object(object_pool.Take(), Pool_Return{&object_pool});
            btCollisionObject& o = *c.Object;
            o.setCollisionShape(c.Shape.get());
            o.setUserIndex(slot);
            o.setUserIndex2(body);
            o.setUserIndex3(body == No_Slot ? 1 : 0);
            int flags = body == No_Slot ? btCollisionObject::CF_STATIC_OBJECT
                                        : btCollisionObject::CF_KINEMATIC_OBJECT;
            if (col.Is_Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o.setCollisionFlags(flags);
            o.setWorldTransform(Collider_Pose(col));
            // Static volumes sleep: the island pass and the bounds update then pass them by.
            o.forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(&o, Group_Of(c.Layer), Mask_Of(c.Layer));
            if (body == No_Slot) Watch(c, slot);
        }
        if (body != No_Slot) bodies[static_cast<size_t>(body)].Colliders.push_back(slot);
        return slot;
    }

    // With rebuild false the caller takes the body out (the whole body is leaving).
    void Remove_Collider(int slot, bool rebuild) {
        Collider_Slot& c = colliders[static_cast<size_t>(slot)];
        pairs.Drop(slot, c.Seq);
        if (c.Object) {
            if (!c.Trigger) Wake_Touching(c.Object.get());
            world.removeCollisionObject(c.Object.get());
        }
        if (c.Group != No_Slot) Unwatch(c, slot);
        const int body = c.Body;
        if (body != No_Slot) {
            Body_Slot& s = bodies[static_cast<size_t>(body)];
            std::erase(s.Colliders, slot);
            // The compound still points at this shape: rebuild it before the shape goes.
            if (c.Object)
                std::erase(s.Triggers, slot);
            else if (rebuild)
                Rebuild_Body(body);
        }
        Collider_Slot& again = colliders[static_cast<size_t>(slot)];
        again.C->physics_slot_ = -1;
        again.Object.reset();
        again.Shape.reset();
        again = Collider_Slot{};
        free_colliders.push_back(slot);
        --collider_count;
    }

    void Replace_Shape(int slot) {
        Collider_Slot& c = colliders[static_cast<size_t>(slot)];
        c.Layer = Resolve_Layer(*c.C);
        c.Scale = c.C->Game_Object().Transform().Lossy_Scale();
        std::unique_ptr<btCollisionShape> old = std::move(c.Shape);
        c.Shape = Make_Shape(*c.C, c.Scale);
        if (c.Object) {
            // Out and in again: the broadphase pair's algorithm is made for the old shape.
            world.removeCollisionObject(c.Object.get());
            c.Object->setCollisionShape(c.Shape.get());
            if (c.Body == No_Slot) c.Object->setWorldTransform(Collider_Pose(*c.C));
            world.addCollisionObject(c.Object.get(), Group_Of(c.Layer), Mask_Of(c.Layer));
        }
        if (c.Body != No_Slot) Rebuild_Body(c.Body);
    }

    void Follow_Static(int slot) {
        Collider_Slot& c = colliders[static_cast<size_t>(slot)];
        if (c.C->Game_Object().Transform().Lossy_Scale() != c.Scale) {
            Replace_Shape(slot);
            return;
        }
        c.Object->setWorldTransform(Collider_Pose(*c.C));
        world.updateSingleAabb(c.Object.get());
    }

    // ---------------------------------------------------------------- the step

    void Before_Step() {
        for (size_t i = 0; i < moved.size(); ++i) {
            Static_Group& g = groups[static_cast<size_t>(moved[i])];
            if (!g.T || !g.Queued) continue;
            g.Queued = false;
            for (int slot : g.Colliders) Follow_Static(slot);
        }
        moved.clear();

        for (const int b : live_bodies) {
            Body_Slot& s = bodies[static_cast<size_t>(b)];
            const Rigid_Body& rb = *s.B;
            if (rb.Is_Kinematic != s.Kinematic || rb.Use_Gravity != s.Gravity || rb.Mass != s.Mass ||
                rb.Drag != s.Drag || rb.Angular_Drag != s.Angular_Drag)
                Rebuild_Body(b);
            btRigidBody& body = *s.Body;
            if (s.Just_Joined) {
                s.Just_Joined = false;
                // Nothing but a call moves a weightless body of triggers at rest: it starts asleep
                // instead of staying awake through Bullet's deactivation time.
                if (!s.Kinematic && !s.Gravity && s.Children.empty() && !s.Triggers.empty() &&
                    body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero())
                    body.setActivationState(ISLAND_SLEEPING);
            }
            const Transform& t = rb.Transform();
            if (s.Kinematic) {
                // Bullet takes the body's velocity from this move over the step. Most of a posed
                // rig's bones hold still for long stretches: their pose is not made again.
                if (!s.Pose_Known || t.Change_Count() != s.Pose_Count) {
                    s.Current = Object_Pose(t) * s.Shift;
                    s.Pose_Count = t.Change_Count();
                    s.Pose_Known = true;
                }
                const btTransform pose = s.Current;
                body.setWorldTransform(pose);
                s.Previous = s.Current = pose;
                Place_Triggers(s, pose, true);
                continue;
            }
            bool placed = false;
            if (t.Position() != s.Written_Position || t.Rotation() != s.Written_Rotation) {
                // Game code moved the object: the body goes there, velocity kept.
                Place_Body(s, Object_Pose(t));
                placed = true;
            }
            s.Previous = body.getWorldTransform();
            const bool awake = body.isActive();
            if (awake || s.Triggers_Awake || placed) Place_Triggers(s, body.getWorldTransform(), awake);
            // A body of triggers only touches nothing, so nothing but a call wakes it: asleep,
            // it waits outside Bullet's world, which integrates even sleeping bodies each step.
            if (s.Children.empty()) {
                if (!awake && body.isInWorld()) {
                    Release_Joints(b);
                    world.removeRigidBody(&body);
                } else if (awake && !body.isInWorld()) {
                    world.addRigidBody(&body, s.Group, 0);
                }
            }
        }
    }

    void After_Step() {
        for (const int b : live_bodies) {
            Body_Slot& s = bodies[static_cast<size_t>(b)];
            if (s.Kinematic) continue;
            s.Current = s.Body->getWorldTransform();
            if (s.Body->isActive() || !(s.Current == s.Previous)) {
                s.Needs_Write = true;
                if (!s.B->Interpolate) {
                    const btTransform pose = s.Current * s.Shift.inverse();
                    Write_Pose(s, To_Vec3(pose.getOrigin()), To_Quat(pose.getRotation()));
                }
            }
        }
    }

    int Resolve(const btCollisionObject* o, int child) const {
        if (o->getUserIndex() >= 0) return o->getUserIndex();
        const int b = o->getUserIndex2();
        if (b < 0 || static_cast<size_t>(b) >= bodies.size()) return No_Slot;
        const std::vector<int>& children = bodies[static_cast<size_t>(b)].Children;
        if (children.empty()) return No_Slot;
        if (child >= 0 && static_cast<size_t>(child) < children.size())
            return children[static_cast<size_t>(child)];
        return children[0];
    }

    void Gather_Pairs() {
        pairs.Begin_Step();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > 0) continue;
                const int a = Resolve(o0, pt.m_index0);
                const int b = Resolve(o1, pt.m_index1);
                if (a < 0 || b < 0 || a == b) continue;
                pairs.Add(a, colliders[static_cast<size_t>(a)].Seq, b, colliders[static_cast<size_t>(b)].Seq);
            }
        }
        pairs.End_Step();
    }

    bool Both_Here(const Trigger_Event& e) const {
        return colliders[static_cast<size_t>(e.A)].Seq == e.Seq_A &&
               colliders[static_cast<size_t>(e.B)].Seq == e.Seq_B;
    }

    // A handler may disable either volume, make new ones or destroy objects (which go at the
    // end of the frame): every call re-checks that both sides are still in the world.
    void Send(Object& to, Collider& other, const Trigger_Event& e) {
        for (size_t k = 0; k < to.Components().size(); ++k) {
            if (!Both_Here(e)) return;
            Component& c = *to.Components()[k];
            if (!c.Is_Live()) continue;
            if (e.Enter)
                c.On_Trigger_Enter(other);
            else
                c.On_Trigger_Exit(other);
        }
    }

    void Deliver_Side(const Trigger_Event& e, bool side_a) {
        if (!Both_Here(e)) return;
        const int self = side_a ? e.A : e.B;
        Collider& me = *colliders[static_cast<size_t>(self)].C;
        Collider& other = *colliders[static_cast<size_t>(side_a ? e.B : e.A)].C;
        Object& object = me.Game_Object();
        Send(object, other, e);
        if (!Both_Here(e)) return;
        const int body = colliders[static_cast<size_t>(self)].Body;
        if (body == No_Slot) return;
        Object& body_object = bodies[static_cast<size_t>(body)].B->Game_Object();
        if (&body_object != &object) Send(body_object, other, e);
    }

    void Deliver() {
        // By index, by value: nothing a handler does reaches this list.
        const std::vector<Trigger_Event>& events = pairs.Events();
        for (size_t i = 0; i < events.size(); ++i) {
            const Trigger_Event e = events[i];
            Deliver_Side(e, true);
            Deliver_Side(e, false);
        }
        pairs.Clear_Events();
    }

    void Interpolate(float alpha) {
        for (const int b : live_bodies) {
            Body_Slot& s = bodies[static_cast<size_t>(b)];
            if (s.Kinematic || !s.Needs_Write) continue;
            if (s.B->Interpolate) {
                const btTransform unshift = s.Shift.inverse();
                const btTransform from = s.Previous * unshift;
                const btTransform to = s.Current * unshift;
                const vec3 p = glm::mix(To_Vec3(from.getOrigin()), To_Vec3(to.getOrigin()), alpha);
                const quat q = glm::slerp(To_Quat(from.getRotation()), To_Quat(to.getRotation()), alpha);
                Write_Pose(s, p, q);
            }
            s.Needs_Write = s.Body->isActive() || !(s.Current == s.Previous);
        }
    }
};

// ---------------------------------------------------------------- Physics_World

Physics_World::Physics_World() : state_(std::make_unique<State>()) {}
Physics_World::~Physics_World() = default;

Physics_World& Physics_World::Of(World& world) {
    if (Physics_World* s = world.Get_System<Physics_World>()) return *s;
    return world.Stand_In_System<Physics_World>("Physics_World");
}

void Physics_World::Set_Gravity(vec3 gravity) {
    state_->gravity = gravity;
    state_->world.setGravity(To_Bt(gravity));
}
vec3 Physics_World::Gravity() const {
    return state_->gravity;
}

int Physics_World::Layer_Index(std::string_view name) const {
    return state_->Layer_Index(name);
}

void Physics_World::Set_Layers(std::vector<std::string> names) {
    std::vector<std::string> layers{"Default"};
    for (std::string& name : names) {
        if (name.empty() || std::find(layers.begin(), layers.end(), name) != layers.end()) {
            if (name != "Default")
                Log::Warning("physics: layer \"" + name + "\" is empty or given twice; skipped");
            continue;
        }
        if (layers.size() == static_cast<size_t>(Maximum_Layers)) {
            Log::Warning("physics: at most " + std::to_string(Maximum_Layers) + " layers; \"" + name +
                         "\" dropped");
            continue;
        }
        layers.push_back(std::move(name));
    }
    state_->layer_names = std::move(layers);
    state_->meet.fill(All_Layers);
    state_->unknown_layers_told.clear();
    state_->Refilter();
}

void Physics_World::Set_Layers_Meet(std::string_view a, std::string_view b, bool meet) {
    const int ia = Layer_Index(a);
    const int ib = Layer_Index(b);
    if (ia < 0 || ib < 0) {
        Log::Warning("physics: unknown layer \"" + std::string(ia < 0 ? a : b) + "\" in a layer pair");
        return;
    }
    auto& m = state_->meet;
    if (meet) {
        m[static_cast<size_t>(ia)] |= 1u << ib;
        m[static_cast<size_t>(ib)] |= 1u << ia;
    } else {
        m[static_cast<size_t>(ia)] &= ~(1u << ib);
        m[static_cast<size_t>(ib)] &= ~(1u << ia);
    }
    state_->Refilter();
}

bool Physics_World::Layers_Meet(int a, int b) const {
    if (a < 0 || b < 0 || a >= Maximum_Layers || b >= Maximum_Layers) return false;
    return (state_->meet[static_cast<size_t>(a)] >> b) & 1u;
}

size_t Physics_World::Body_Count() const {
    return state_->body_count;
}
size_t Physics_World::Collider_Count() const {
    return state_->collider_count;
}

// Volumes join at the next step, so that fields written right after creation (Is_Trigger,
// Radius, Layer) are the ones built.
void Physics_World::Join(Collider& collider) {
    if (collider.physics_slot_ != No_Slot) return;
    collider.physics_slot_ = Pending;
    state_->pending.emplace_back(&collider);
}

void Physics_World::Join_Now(Collider& collider) {
    if (collider.physics_slot_ >= 0) return;
    collider.physics_slot_ = No_Slot;
    Rigid_Body* body = collider.Attached_Body();
    if (body && body->physics_slot_ < 0) return;  // joins with its body
    const int b = body ? body->physics_slot_ : No_Slot;
    state_->Add_Collider(collider, b);
    if (b != No_Slot) state_->Rebuild_Body(b);
}

void Physics_World::Leave(Collider& collider) {
    if (collider.physics_slot_ == Pending) collider.physics_slot_ = No_Slot;
    if (collider.physics_slot_ < 0) return;
    state_->Remove_Collider(collider.physics_slot_, true);
}

void Physics_World::Join(Rigid_Body& rb) {
    if (rb.physics_slot_ >= 0 || rb.removed_) return;
    State& st = *state_;
    const int b = Take_Slot(st.bodies, st.free_bodies);
    if (st.live_bodies.capacity() < st.bodies.capacity()) st.live_bodies.reserve(st.bodies.capacity());
    st.live_bodies.insert(std::lower_bound(st.live_bodies.begin(), st.live_bodies.end(), b), b);
    {
        Body_Slot& s = st.bodies[static_cast<size_t>(b)];
        s.B = &rb;
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
        s.Body = std::make_unique<btRigidBody>(info);
        s.Body->setUserIndex(-1);
        s.Body->setUserIndex2(b);
        s.Body->setUserIndex3(0);
        s.Kinematic = rb.Is_Kinematic;
        s.Needs_Write = false;
        s.Triggers_Awake = true;
        s.Just_Joined = true;
        rb.physics_slot_ = b;
        rb.body_ = s.Body.get();
        ++st.body_count;
    }
    // The live volumes that now belong to this body, static until now or waiting for it.
    std::vector<Collider*>& found = st.found;
    found.clear();
    rb.Game_Object().Get_Components_In_Children(found);
    for (Collider* c : found) {
        if (c->Attached_Body() != &rb) continue;
        if (c->physics_slot_ == Pending) continue;  // joins at the step, with this body
        if (c->physics_slot_ >= 0) {
            if (st.colliders[static_cast<size_t>(c->physics_slot_)].Body == b) continue;
            Leave(*c);
        }
        if (c->Is_Live()) st.Add_Collider(*c, b);
    }
    st.Rebuild_Body(b);
    Body_Slot& s = st.bodies[static_cast<size_t>(b)];
    st.Place_Body(s, Object_Pose(rb.Transform()));
    st.Place_Triggers(s, s.Body->getWorldTransform(), s.Body->isActive());
}

void Physics_World::Leave(Rigid_Body& rb) {
    if (rb.physics_slot_ < 0) return;
    State& st = *state_;
    const int b = rb.physics_slot_;
    Body_Slot& s = st.bodies[static_cast<size_t>(b)];
    st.Release_Joints(b);
    st.Wake_Touching(s.Body.get());
    if (s.Body->isInWorld()) st.world.removeRigidBody(s.Body.get());
    // Each removal takes its slot out of the list.
    while (!s.Colliders.empty()) st.Remove_Collider(s.Colliders.front(), false);
    Body_Slot& again = st.bodies[static_cast<size_t>(b)];
    again.Body.reset();
    again.Shape.reset();
    again = Body_Slot{};
    st.free_bodies.push_back(b);
    st.live_bodies.erase(std::lower_bound(st.live_bodies.begin(), st.live_bodies.end(), b));
    --st.body_count;
    rb.physics_slot_ = -1;
    rb.body_ = nullptr;
}

void Physics_World::Body_Removed(Rigid_Body& rb) {
    std::vector<Collider*>& found = state_->found;
    found.clear();
    rb.Game_Object().Get_Components_In_Children(found);
    for (Collider* c : found)
        if (c->Is_Live() && c->physics_slot_ == No_Slot) Join_Now(*c);
}

void Physics_World::Shape_Changed(Collider& collider) {
    if (collider.physics_slot_ < 0) return;
    if (state_->colliders[static_cast<size_t>(collider.physics_slot_)].Trigger != collider.Is_Trigger) {
        // A trigger is an object of its own: made again, its pairs start over.
        Leave(collider);
        Join(collider);
        return;
    }
    state_->Replace_Shape(collider.physics_slot_);
}

void Physics_World::Join(Joint& joint) {
    if (joint.physics_slot_ >= 0) return;
    State& st = *state_;
    const int slot = Take_Slot(st.joints, st.free_joints);
    st.joints[static_cast<size_t>(slot)].J = &joint;
    joint.physics_slot_ = slot;
}

void Physics_World::Leave(Joint& joint) {
    if (joint.physics_slot_ < 0) return;
    State& st = *state_;
    Joint_Slot& j = st.joints[static_cast<size_t>(joint.physics_slot_)];
    if (j.Constraint) st.world.removeConstraint(j.Constraint.get());
    st.free_joints.push_back(joint.physics_slot_);
    j = Joint_Slot{};
    joint.physics_slot_ = -1;
}

bool Physics_World::Joint_Holding(const Joint& joint) const {
    return joint.physics_slot_ >= 0 && state_->joints[static_cast<size_t>(joint.physics_slot_)].Constraint;
}

bool Physics_World::Body_Pose(const Rigid_Body& rb, vec3& position, quat& rotation) const {
    if (rb.physics_slot_ < 0) return false;
    const Body_Slot& s = state_->bodies[static_cast<size_t>(rb.physics_slot_)];
    const btTransform pose = s.Body->getWorldTransform() * s.Shift.inverse();
    position = To_Vec3(pose.getOrigin());
    rotation = To_Quat(pose.getRotation());
    return true;
}

void Physics_World::Body_Changed(Rigid_Body& rb) {
    if (rb.physics_slot_ >= 0) state_->Rebuild_Body(rb.physics_slot_);
}

void Physics_World::Physics_Step(World&, float fixed_dt) {
    State& st = *state_;
    for (size_t i = 0; i < st.pending.size(); ++i)
        if (Collider* c = st.pending[i].Get(); c && c->physics_slot_ == Pending) Join_Now(*c);
    st.pending.clear();
    st.Before_Step();
    st.Make_Joints();
    if (fixed_dt > 0.0f && std::isfinite(fixed_dt)) st.world.stepSimulation(fixed_dt, 0, fixed_dt);
    st.After_Step();
    st.Gather_Pairs();
    st.Deliver();
}

void Physics_World::After_Physics_Steps(World& world) {
    const Clock& c = world.Time();
    const float alpha =
        c.Fixed_Delta_Time > 0.0f
            ? std::clamp(static_cast<float>(c.Physics_Accumulator / c.Fixed_Delta_Time), 0.0f, 1.0f)
            : 1.0f;
    state_->Interpolate(alpha);
}

}  // namespace engine
