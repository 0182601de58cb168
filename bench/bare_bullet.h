#pragma once
// The same Bullet bodies as a World's Physics_World, in a plain btDiscreteDynamicsWorld: what the
// engine's physics layer costs over Bullet itself. Bare_Level copies, at one moment, every live
// collider, body and holding joint of the main scene and the current level (shapes, flags, groups
// and masks, activation, velocities; joints of the same type, frames and limits); the benchmark
// then replays the kinematic poses and removals the game made and steps it as the game stepped.
// Header only: every .cpp in bench/ is a program of its own.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_shapes.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"

namespace bench {

// Bullet's damping for a drag as Physics_World converts it (velocity falls by e^-Drag a second).
inline float Damping_Of(float drag) {
    if (!std::isfinite(drag) || drag <= 0.0f) return 0.0f;
    return 1.0f - std::exp(-drag);
}

// A limit in degrees as the engine's joints read it.
inline float Radians_Within(float degrees, float most) {
    if (!std::isfinite(degrees)) return 0.0f;
    return glm::radians(std::clamp(degrees, -most, most));
}

// The Bullet body's origin from its object's pose, as Physics_World places it: at the centre of
// a body's one solid volume, else at the object.
inline btTransform Body_Shift(const engine::Rigid_Body& rb, std::vector<engine::Collider*>& scratch) {
    scratch.clear();
    rb.Game_Object().Get_Components_In_Children(scratch);
    const engine::Collider* solid = nullptr;
    int solids = 0;
    for (const engine::Collider* c : scratch)
        if (c->Is_Live() && !c->Is_Trigger && c->Attached_Body() == &rb) solid = c, ++solids;
    if (solids != 1) return btTransform::getIdentity();
    return engine::Object_Pose(rb.Transform()).inverse() * engine::Collider_Pose(*solid);
}

// The joint's frames in its two bodies, as Physics_World makes them from the poses now.
inline void Joint_Frames(const engine::Joint& joint, btTransform& frame_a, btTransform& frame_b) {
    std::vector<engine::Collider*> scratch;
    const engine::Rigid_Body* own = joint.Game_Object().Get_Component<engine::Rigid_Body>();
    const engine::Rigid_Body* other = joint.Connected_Body.Get();
    if (!own || !other) return;
    const engine::Transform& t = joint.Game_Object().Transform();
    engine::vec3 axis = t.Transform_Direction(joint.Axis);
    if (!(glm::dot(axis, axis) > 1e-12f)) axis = t.Transform_Direction(engine::Vec3_Right);
    const btTransform frame(
        shortestArcQuat(btVector3(1, 0, 0), engine::To_Bt(glm::normalize(axis))),
        engine::Make_Pose(t.Transform_Point(joint.Anchor), engine::quat(1, 0, 0, 0)).getOrigin());
    const btTransform pose_a = engine::Object_Pose(own->Transform()) * Body_Shift(*own, scratch);
    const btTransform pose_b = engine::Object_Pose(other->Transform()) * Body_Shift(*other, scratch);
    frame_a = pose_a.inverse() * frame;
    frame_b = pose_b.inverse() * frame;
}

// A joint's frames are fixed when the engine makes it, from the poses of that step: a copy made
// later from later poses would hold the limbs to another rest pose. Before every physics step
// this notes the frames of each watched joint that does not hold yet, so that the last note
// taken is the one the joint was made with. Switch it off for measured frames.
class Joint_Recorder : public engine::Component {
  public:
    struct Record {
        engine::Ref<engine::Joint> Joint;
        btTransform Frame_A = btTransform::getIdentity(), Frame_B = btTransform::getIdentity();
        bool Taken = false;
    };

    // Watches every joint in the scene not watched yet.
    void Watch(engine::World& world, engine::Scene_Handle scene) {
        std::vector<engine::Joint*> found;
        for (const engine::Object* root : world.Root_Objects(scene)) root->Get_Components_In_Children(found);
        for (engine::Joint* j : found) {
            const bool known = std::any_of(records_.begin(), records_.end(),
                                           [j](const Record& r) { return r.Joint.Get() == j; });
            if (!known) records_.push_back(Record{j});
        }
    }
    const std::vector<Record>& Records() const { return records_; }

    void Fixed_Update() override {
        for (Record& r : records_) {
            const engine::Joint* j = r.Joint.Get();
            if (!j || !j->Is_Live() || j->Holding()) continue;
            Joint_Frames(*j, r.Frame_A, r.Frame_B);
            r.Taken = true;
        }
    }

  private:
    std::vector<Record> records_;
};

// What the engine's layer filter rejects: two static volumes, or two volumes of one body.
class Bare_Filter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->getUserIndex3() == 1 && ob->getUserIndex3() == 1) return false;
        return oa->getUserIndex2() < 0 || oa->getUserIndex2() != ob->getUserIndex2();
    }
};

inline btTransform Pose(engine::vec3 p, engine::quat q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}
inline btTransform Pose_Of(const engine::Transform& t) {
    return Pose(t.Position(), t.Rotation());
}
inline btTransform Volume_Pose(const engine::Collider& c) {
    const engine::Transform& t = c.Game_Object().Transform();
    return Pose(t.Transform_Point(c.Center), t.Rotation());
}

// The volume at its object's scale, from the collider's public fields.
inline std::unique_ptr<btCollisionShape> Shape_Of(const engine::Collider& c) {
    const engine::vec3 s = glm::abs(c.Game_Object().Transform().Lossy_Scale());
    const float widest = std::max({s.x, s.y, s.z});
    if (const auto* box = dynamic_cast<const engine::Box_Collider*>(&c)) {
        const engine::vec3 h = glm::abs(box->Size) * s * 0.5f;
        return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    }
    if (const auto* sphere = dynamic_cast<const engine::Sphere_Collider*>(&c))
        return std::make_unique<btSphereShape>(std::fabs(sphere->Radius) * widest);
    if (const auto* capsule = dynamic_cast<const engine::Capsule_Collider*>(&c)) {
        using engine::Capsule_Direction;
        float along = s.y, across = std::max(s.x, s.z);
        if (capsule->Direction == Capsule_Direction::X) along = s.x, across = std::max(s.y, s.z);
        if (capsule->Direction == Capsule_Direction::Z) along = s.z, across = std::max(s.x, s.y);
        const float r = std::fabs(capsule->Radius) * across;
        const float between = std::max(0.0f, std::fabs(capsule->Height) * along - 2.0f * r);
        if (capsule->Direction == Capsule_Direction::X) return std::make_unique<btCapsuleShapeX>(r, between);
        if (capsule->Direction == Capsule_Direction::Z) return std::make_unique<btCapsuleShapeZ>(r, between);
        return std::make_unique<btCapsuleShape>(r, between);
    }
    return std::make_unique<btSphereShape>(0.5f * widest);
}

// A plain Bullet world holding what the level's Physics_World holds at one moment, with the
// same world settings, shapes, flags, activation states, groups and masks.
class Bare_Level {
  public:
    // With a recorder, the joints that hold now are made again with the frames they were made with.
    explicit Bare_Level(engine::World& world, const Joint_Recorder* joints = nullptr)
        : physics_(engine::Physics_World::Of(world)) {
        bt_.setForceUpdateAllAabbs(false);
        const engine::vec3 g = physics_.Gravity();
        bt_.setGravity(btVector3(g.x, g.y, g.z));
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);

        std::vector<engine::Collider*> colliders;
        std::vector<engine::Rigid_Body*> bodies;
        for (const engine::Object* root : world.Root_Objects(world.Main_Scene()))
            root->Get_Components_In_Children(colliders), root->Get_Components_In_Children(bodies);
        if (Quorv::Game_Control)
            for (const engine::Object* root : world.Root_Objects(Quorv::Game_Control->Current_Level_Scene))
                root->Get_Components_In_Children(colliders), root->Get_Components_In_Children(bodies);
        for (engine::Collider* c : colliders)
            if (c->Is_Live() && !c->Attached_Body()) Add_Static(*c);
        for (engine::Rigid_Body* b : bodies)
            if (b->Is_Live() && b->In_Physics_World()) Add_Body(*b, colliders);
        if (joints)
            for (const Joint_Recorder::Record& r : joints->Records()) Add_Joint(r);
    }
    ~Bare_Level() {
        for (Bare_Joint& j : joints_)
            if (j.In_World) bt_.removeConstraint(j.Constraint.get());
        for (Volume& v : statics_)
            if (v.In_World) bt_.removeCollisionObject(v.Object.get());
        for (Body& b : bodies_) {
            for (Volume& v : b.Triggers)
                if (v.In_World) bt_.removeCollisionObject(v.Object.get());
            if (b.In_World) bt_.removeRigidBody(b.Rigid.get());
        }
    }
    Bare_Level(const Bare_Level&) = delete;
    Bare_Level& operator=(const Bare_Level&) = delete;

    size_t Volume_Count() const { return volume_count_; }
    size_t Dynamic_Count() const { return dynamic_; }
    size_t Sleeping_Count() const { return sleeping_; }
    // The game's dynamic bodies asleep now, of those still there.
    size_t Game_Sleeping() const {
        size_t n = 0;
        for (const Body& b : bodies_) n += !b.Kinematic && b.Source.Get() && b.Source->Is_Sleeping();
        return n;
    }
    size_t Body_Count() const { return bodies_.size(); }
    size_t Joint_Count() const { return joints_.size(); }
    // Holding joints the recorder never saw made: mirrored from the poses now instead.
    size_t Unrecorded_Joints() const { return unrecorded_; }
    size_t Kinematic_Poses() const { return kinematic_poses_; }
    // Where the copy of the game's body is, to compare the two runs.
    bool Body_Position(const engine::Rigid_Body& rb, btVector3& out) const {
        const int i = Index_Of(&rb);
        if (i < 0) return false;
        out = bodies_[static_cast<size_t>(i)].Rigid->getWorldTransform().getOrigin();
        return true;
    }

    // The kinematic bodies' and their triggers' poses as the game leaves them, into out.
    void Read_Kinematic(btTransform* out) const {
        for (const Body& b : bodies_) {
            if (!b.Kinematic) continue;
            // What the game took out keeps a pose it had: the replay takes it out too.
            *out++ = b.Source.Get() ? Pose_Of(b.Source->Transform()) * b.Shift : b.Rigid->getWorldTransform();
            for (const Volume& v : b.Triggers)
                *out++ = v.Source.Get() ? Volume_Pose(*v.Source) : v.Object->getWorldTransform();
        }
    }
    void Write_Kinematic(const btTransform* in) {
        for (Body& b : bodies_) {
            if (!b.Kinematic) continue;
            b.Rigid->setWorldTransform(*in++);
            for (Volume& v : b.Triggers) v.Object->setWorldTransform(*in++);
        }
    }
    // Indices of what the game no longer has in its physics world, into out (kept for Remove).
    void Read_Gone(std::vector<int>& out) {
        for (size_t i = 0; i < statics_.size(); ++i)
            if (statics_[i].Present && !Live(statics_[i].Source))
                statics_[i].Present = false, out.push_back(static_cast<int>(i));
        for (size_t i = 0; i < bodies_.size(); ++i) {
            Body& b = bodies_[i];
            if (!b.Present) continue;
            if (!b.Source.Get() || !b.Source->Is_Live() || !b.Source->In_Physics_World()) {
                b.Present = false;
                out.push_back(-1 - static_cast<int>(i));
            }
        }
    }
    void Remove(int gone) {
        if (gone >= 0) {
            Volume& v = statics_[static_cast<size_t>(gone)];
            bt_.removeCollisionObject(v.Object.get());
            v.In_World = false;
            return;
        }
        const int index = -1 - gone;
        // Bullet keeps a constraint's bodies: it goes before either of them.
        for (Bare_Joint& j : joints_)
            if (j.In_World && (j.A == index || j.B == index))
                bt_.removeConstraint(j.Constraint.get()), j.In_World = false;
        Body& b = bodies_[static_cast<size_t>(index)];
        for (Volume& v : b.Triggers)
            if (v.In_World) bt_.removeCollisionObject(v.Object.get()), v.In_World = false;
        bt_.removeRigidBody(b.Rigid.get());
        b.In_World = false;
    }
    // One step as the engine's: awake dynamic bodies carry their triggers along first.
    void Step(float dt) {
        for (Body& b : bodies_) {
            if (b.Kinematic || !b.In_World) continue;
            const bool awake = b.Rigid->isActive();
            if (!awake && !b.Triggers_Awake) continue;
            for (Volume& v : b.Triggers) {
                v.Object->setWorldTransform(b.Rigid->getWorldTransform() * v.Offset);
                v.Object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
                if (!awake) bt_.updateSingleAabb(v.Object.get());
            }
            b.Triggers_Awake = awake;
        }
        bt_.stepSimulation(dt, 0, dt);
    }

  private:
    struct Volume {
        engine::Ref<engine::Collider> Source;
        std::unique_ptr<btCollisionShape> Shape;
        std::unique_ptr<btCollisionObject> Object;        // static volume or a body's trigger
        btTransform Offset = btTransform::getIdentity();  // a trigger's, from its body's pose
        bool Present = true, In_World = true;
    };
    struct Body {
        engine::Ref<engine::Rigid_Body> Source;
        std::vector<std::unique_ptr<btCollisionShape>> Shapes;
        std::unique_ptr<btRigidBody> Rigid;
        std::vector<Volume> Triggers;
        btTransform Shift = btTransform::getIdentity();
        bool Kinematic = false, Triggers_Awake = true, Present = true, In_World = true;
    };

    struct Bare_Joint {
        std::unique_ptr<btTypedConstraint> Constraint;
        int A = -1, B = -1;
        bool In_World = true;
    };

    static bool Live(const engine::Ref<engine::Collider>& c) { return c.Get() && c->Is_Live(); }

    int Index_Of(const engine::Rigid_Body* rb) const {
        for (size_t i = 0; i < bodies_.size(); ++i)
            if (bodies_[i].Source.Get() == rb) return static_cast<int>(i);
        return -1;
    }

    // As Physics_World makes it: the same type, frames and limits, the two bodies not colliding.
    void Add_Joint(const Joint_Recorder::Record& r) {
        const engine::Joint* joint = r.Joint.Get();
        if (!joint || !joint->Holding()) return;
        const int a = Index_Of(joint->Game_Object().Get_Component<engine::Rigid_Body>());
        const int b = Index_Of(joint->Connected_Body.Get());
        if (a < 0 || b < 0) return;
        btTransform frame_a = r.Frame_A, frame_b = r.Frame_B;
        if (!r.Taken) {
            Joint_Frames(*joint, frame_a, frame_b);
            ++unrecorded_;
        }
        btRigidBody& ra = *bodies_[static_cast<size_t>(a)].Rigid;
        btRigidBody& rb = *bodies_[static_cast<size_t>(b)].Rigid;
        Bare_Joint& j = joints_.emplace_back();
        j.A = a, j.B = b;
        if (const auto* hinge = dynamic_cast<const engine::Hinge_Joint*>(joint)) {
            const btTransform x_to_z(btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI));
            auto c = std::make_unique<btHingeConstraint>(ra, rb, frame_a * x_to_z, frame_b * x_to_z);
            const float low = Radians_Within(hinge->Low_Limit, 180.0f);
            const float high = Radians_Within(hinge->High_Limit, 180.0f);
            if (high - low < glm::radians(359.0f)) c->setLimit(std::min(low, high), std::max(low, high));
            j.Constraint = std::move(c);
        } else if (const auto* cone = dynamic_cast<const engine::Character_Joint*>(joint)) {
            auto c = std::make_unique<btConeTwistConstraint>(ra, rb, frame_a, frame_b);
            const float swing = std::fabs(Radians_Within(cone->Swing_Limit, 180.0f));
            c->setLimit(swing, swing, std::fabs(Radians_Within(cone->Twist_Limit, 180.0f)));
            j.Constraint = std::move(c);
        } else {
            joints_.pop_back();
            return;
        }
        bt_.addConstraint(j.Constraint.get(), true);
    }

    int Layer_Of(const engine::Collider& c) const { return std::max(physics_.Layer_Index(c.Layer), 0); }
    int Mask_Of(int layer) const {
        int mask = 0;
        for (int other = 0; other < engine::Physics_World::Maximum_Layers; ++other)
            if (physics_.Layers_Meet(layer, other)) mask |= 1 << other;
        return mask;
    }

    Volume Make_Volume(engine::Collider& c, int flags, int body, btTransform pose, bool awake) {
        Volume v;
        v.Source = &c;
        v.Shape = Shape_Of(c);
        v.Object = std::make_unique<btCollisionObject>();
        v.Object->setCollisionShape(v.Shape.get());
        v.Object->setUserIndex2(body);
        v.Object->setUserIndex3(body < 0 ? 1 : 0);
        if (c.Is_Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        v.Object->setCollisionFlags(flags);
        v.Object->setWorldTransform(pose);
        v.Object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
        const int layer = Layer_Of(c);
        bt_.addCollisionObject(v.Object.get(), 1 << layer, Mask_Of(layer));
        ++volume_count_;
        return v;
    }

    void Add_Static(engine::Collider& c) {
        statics_.push_back(Make_Volume(c, btCollisionObject::CF_STATIC_OBJECT, -1, Volume_Pose(c), false));
    }

    void Add_Body(engine::Rigid_Body& rb, const std::vector<engine::Collider*>& colliders) {
        const int id = static_cast<int>(bodies_.size());
        Body& b = bodies_.emplace_back();
        b.Source = &rb;
        b.Kinematic = rb.Is_Kinematic;
        const btTransform object_pose =
            b.Kinematic ? Pose_Of(rb.Transform()) : Pose(rb.Position(), rb.Rotation());
        const btTransform inverse = object_pose.inverse();
        std::vector<engine::Collider*> solids, triggers;
        for (engine::Collider* c : colliders) {
            if (!c->Is_Live() || c->Attached_Body() != &rb) continue;
            (c->Is_Trigger ? triggers : solids).push_back(c);
        }
        btCollisionShape* shape = nullptr;
        if (solids.size() == 1) {
            b.Shapes.push_back(Shape_Of(*solids[0]));
            shape = b.Shapes.back().get();
            b.Shift = inverse * Volume_Pose(*solids[0]);
        } else if (solids.size() > 1) {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.size()));
            for (engine::Collider* c : solids) {
                b.Shapes.push_back(Shape_Of(*c));
                compound->addChildShape(inverse * Volume_Pose(*c), b.Shapes.back().get());
            }
            shape = compound.get();
            b.Shapes.push_back(std::move(compound));
        } else {
            b.Shapes.push_back(std::make_unique<btEmptyShape>());
        }
        const bool solid = shape != nullptr;
        btScalar mass = 0;
        btVector3 inertia(0, 0, 0);
        if (!b.Kinematic) {
            mass = std::clamp(rb.Mass, 1e-4f, 1e6f);
            if (shape)
                shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        b.Rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
            mass, nullptr, shape ? shape : b.Shapes[0].get(), inertia));
        btRigidBody& r = *b.Rigid;
        r.setUserIndex2(id);
        r.setUserIndex3(0);
        const btTransform pose = object_pose * b.Shift;
        r.setWorldTransform(pose);
        r.setInterpolationWorldTransform(pose);
        int flags = r.getCollisionFlags();
        if (b.Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        r.setCollisionFlags(flags);
        if (!rb.Use_Gravity) r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setDamping(Damping_Of(rb.Drag), Damping_Of(rb.Angular_Drag));
        const bool asleep = !b.Kinematic && rb.Is_Sleeping();
        dynamic_ += !b.Kinematic;
        sleeping_ += asleep;
        if (b.Kinematic)
            r.forceActivationState(DISABLE_DEACTIVATION);
        else if (asleep)
            r.forceActivationState(ISLAND_SLEEPING);
        if (!b.Kinematic) {
            const engine::vec3 v = rb.Velocity(), w = rb.Angular_Velocity();
            r.setLinearVelocity(btVector3(v.x, v.y, v.z));
            r.setAngularVelocity(btVector3(w.x, w.y, w.z));
        }
        engine::Collider* first = !solids.empty() ? solids[0] : !triggers.empty() ? triggers[0] : nullptr;
        const int layer = first ? Layer_Of(*first) : 0;
        bt_.addRigidBody(&r, 1 << layer, solid ? Mask_Of(layer) : 0);
        if (!rb.Use_Gravity) r.setGravity(btVector3(0, 0, 0));
        volume_count_ += solids.size();
        for (engine::Collider* c : triggers) {
            Volume v = Make_Volume(*c, btCollisionObject::CF_KINEMATIC_OBJECT, id, Volume_Pose(*c), !asleep);
            v.Offset = pose.inverse() * Volume_Pose(*c);
            b.Triggers.push_back(std::move(v));
        }
        b.Triggers_Awake = !asleep;
        if (b.Kinematic) kinematic_poses_ += 1 + b.Triggers.size();
    }

    engine::Physics_World& physics_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld bt_{&dispatcher_, &broadphase_, &solver_, &config_};
    Bare_Filter filter_;
    std::vector<Volume> statics_;
    std::vector<Body> bodies_;
    std::vector<Bare_Joint> joints_;
    size_t unrecorded_ = 0;
    size_t volume_count_ = 0;
    size_t dynamic_ = 0, sleeping_ = 0;
    size_t kinematic_poses_ = 0;
};
// The per-frame figures every game-against-bare benchmark reports, set as its counters and
// returned for its summary table.
struct Per_Frame {
    double Frame_Us = 0.0;
    double Bare_Us = 0.0;
    double Allocations = 0.0;
    double Bare_Allocations = 0.0;
    double Steps = 0.0;
};
inline Per_Frame Report_Per_Frame(benchmark::State& state, std::size_t frames,
                                  std::chrono::steady_clock::duration game,
                                  std::chrono::steady_clock::duration bare, std::size_t allocations,
                                  std::size_t bare_allocations, std::size_t steps) {
    const double n = static_cast<double>(std::max<std::size_t>(frames, 1));
    const Per_Frame r{std::chrono::duration<double, std::micro>(game).count() / n,
                      std::chrono::duration<double, std::micro>(bare).count() / n,
                      static_cast<double>(allocations) / n, static_cast<double>(bare_allocations) / n,
                      static_cast<double>(steps) / n};
    state.counters["frame_us"] = r.Frame_Us;
    state.counters["bare_physics_us"] = r.Bare_Us;
    state.counters["ratio"] = r.Bare_Us > 0.0 ? r.Frame_Us / r.Bare_Us : 0.0;
    state.counters["allocs_per_frame"] = r.Allocations;
    state.counters["bare_allocs_per_frame"] = r.Bare_Allocations;
    state.counters["steps_per_frame"] = r.Steps;
    return r;
}

}  // namespace bench
