// A shipped level as the player meets it: the real main scene and a level played by the QA bot
// through the whole flow (loader, home, game section, level loaded, playing), headless.
//   BM_Level_Frame/level:<n>/bot:<0|1>: one World frame at dt 1/60 a couple of seconds into the
//     run, with the bot steering (or, bot:0, switched off after the warm-up). Counters: time and heap
//     allocations per frame (Bullet's own included, goal 0), and the same Bullet bodies stepped bare (a plain
//     btDiscreteDynamicsWorld built from the level's colliders and bodies at the same moment, the same steps,
//     the kinematic bodies replayed along the poses the game gave them, collected items taken out when the
//     game took them out): bare microseconds per frame and the ratio frame / bare.
//   BM_Level_Load/<level>: the level loaded straight into a World that holds the main scene,
//     per load: time, heap allocations and the level's object count.
// Levels are numbered from 1 as in their file names; main() picks the first level, the one with
// the most collectables and the one with the most objects, and prints every level's counts.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/level_control.h"
#include "game/input/bot_player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float Frame_Dt = 1.0f / 60.0f;
constexpr int Warm_Up_Frames = 90;     // into the run, once playing
constexpr int Measured_Frames = 1200;  // 20 s of the run: well before any level's track ends
constexpr int Level_Count = 5;

// Bullet's blocks come from the engine's pool (engine/physics/bullet_pool.h), which takes its
// memory through operator new: the counter sees Bullet's allocations too.

// Set while a measured frame runs; a debugger breaks on allocations under it.
volatile bool Measuring = false;

std::string Level_Name(int level) {
    return "Level_" + std::to_string(level);
}

// A data folder of its own for each run, so no saved progress leaks in or out.
class Temp_Dir {
  public:
    explicit Temp_Dir(const std::string& tag)
        : path_(fs::temp_directory_path() / ("bench_level_" + tag + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Temp_Dir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

engine::World_Options Options(const fs::path& data) {
    engine::World_Options o;
    o.Assets_Root = RUNNER_SOURCE_ASSETS;
    o.Data_Dir = data;
    o.Headless = true;
    return o;
}

// ---------------------------------------------------------------- the level's bodies, bare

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

btTransform Pose(engine::vec3 p, engine::quat q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}
btTransform Object_Pose(const engine::Transform& t) {
    return Pose(t.Position(), t.Rotation());
}
btTransform Volume_Pose(const engine::Collider& c) {
    const engine::Transform& t = c.Game_Object().Transform();
    return Pose(t.Transform_Point(c.Center), t.Rotation());
}

// The volume at its object's scale, from the collider's public fields.
std::unique_ptr<btCollisionShape> Shape_Of(const engine::Collider& c) {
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
    explicit Bare_Level(engine::World& world) : physics_(engine::Physics_World::Of(world)) {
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
    }
    ~Bare_Level() {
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
    size_t Kinematic_Poses() const { return kinematic_poses_; }

    // The kinematic bodies' and their triggers' poses as the game leaves them, into out.
    void Read_Kinematic(btTransform* out) const {
        for (const Body& b : bodies_) {
            if (!b.Kinematic) continue;
            // What the game took out keeps a pose it had: the replay takes it out too.
            *out++ =
                b.Source.Get() ? Object_Pose(b.Source->Transform()) * b.Shift : b.Rigid->getWorldTransform();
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
        Body& b = bodies_[static_cast<size_t>(-1 - gone)];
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

    static bool Live(const engine::Ref<engine::Collider>& c) { return c.Get() && c->Is_Live(); }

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
            b.Kinematic ? Object_Pose(rb.Transform()) : Pose(rb.Position(), rb.Rotation());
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
        r.setDamping(std::clamp(rb.Drag, 0.0f, 1.0f), std::clamp(rb.Angular_Drag, 0.0f, 1.0f));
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
    size_t volume_count_ = 0;
    size_t dynamic_ = 0, sleeping_ = 0;
    size_t kinematic_poses_ = 0;
};

// ---------------------------------------------------------------- the flow up to the run

// The main scene with the bot, stepped through the real flow until `level` plays, then
// warm_up frames more. Ok() false with the reason when it never got there.
struct Level_Run {
    Temp_Dir data;
    std::optional<bench::Headless_World> world;
    Bot_Player* bot = nullptr;
    std::string error;
    double load_frame_ms = 0.0;  // the frame in which the level's additive load completed

    Level_Run(int level, int warm_up) : data("run") {
        Quorv::Clear();
        world.emplace(Options(data.Path()));
        const engine::Scene_Result main = world->Load_Scene_Now("Main");
        if (!main.Ok) {
            error = main.Error;
            return;
        }
        bot = &world->Create_Object("Bot_Player").Add_Component<Bot_Player>();
        Game_Control& gc = *Quorv::Game_Control;
        // A level index written before the first frame wins over the (empty) saved progress.
        gc.Current_Level_Index = level - 1;
        for (int frame = 0; frame < 3000 && !gc.Playing; ++frame) {
            const bool loaded_before =
                gc.Current_Level_Scene && world->Scene_Is_Loaded(gc.Current_Level_Scene);
            const auto t0 = Clock::now();
            world->Step(Frame_Dt);
            const auto t1 = Clock::now();
            if (!loaded_before && gc.Current_Level_Scene && world->Scene_Is_Loaded(gc.Current_Level_Scene))
                load_frame_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        }
        if (!gc.Playing) {
            error = "the bot never got " + Level_Name(level) + " playing";
            return;
        }
        if (world->Scene_Name(gc.Current_Level_Scene) != Level_Name(level)) {
            error = "the flow loaded " + std::string(world->Scene_Name(gc.Current_Level_Scene));
            return;
        }
        for (int i = 0; i < warm_up; ++i) world->Step(Frame_Dt);
    }
    ~Level_Run() {
        if (world) world->Shutdown();
        world.reset();
        Quorv::Clear();
    }
    bool Ok() const { return error.empty(); }
};

bool Running(const engine::World& world) {
    const Level_Control* level = Quorv::Level_Control;
    return Quorv::Game_Control && Quorv::Game_Control->Playing && level &&
           level->Current_Section == e_Level_Section::Run_Section && world.Time().Time_Scale == 1.0f;
}

void BM_Level_Frame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool steering = state.range(1) != 0;
    Level_Run run(level, Warm_Up_Frames);
    if (!run.Ok()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::World& world = *run.world;
    // Without the bot the runner runs straight on: what the frame costs without the QA finger.
    if (!steering) run.bot->Set_Enabled(false);
    Bare_Level bare(world);
    const size_t engine_volumes = engine::Physics_World::Of(world).Collider_Count();

    // Everything the bare replay needs, made before the frames so that they see no allocation
    // but their own.
    const size_t frames = static_cast<size_t>(state.max_iterations);
    const size_t per_frame = bare.Kinematic_Poses();
    std::vector<btTransform> poses(frames * per_frame);
    std::vector<char> stepped(frames);
    std::vector<int> gone;
    gone.reserve(bare.Volume_Count() + bare.Body_Count());
    std::vector<size_t> gone_until(frames);

    std::size_t allocations = 0;
    Clock::duration frame_time{};
    long long steps = 0;
    size_t frame = 0;
    for (auto _ : state) {
        bare.Read_Kinematic(poses.data() + frame * per_frame);
        const long long steps_before = world.Time().Physics_Step_Count;
        const std::size_t before = bench::Allocation_Count();
        const auto t0 = Clock::now();
        Measuring = true;
        world.Step(Frame_Dt);
        Measuring = false;
        const auto t1 = Clock::now();
        allocations += bench::Allocation_Count() - before;
        frame_time += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        stepped[frame] = world.Time().Physics_Step_Count != steps_before;
        steps += world.Time().Physics_Step_Count - steps_before;
        bare.Read_Gone(gone);
        gone_until[frame] = gone.size();
        ++frame;
    }
    const size_t asleep_at_end = bare.Game_Sleeping();
    if (!Running(world)) state.SkipWithError("the run left its running part while measured");

    // The same steps, bare: the game read its kinematic poses where the frame read them, and
    // what it took out during a frame is gone before the next one.
    const float fixed_dt = world.Time().Fixed_Delta_Time;
    size_t removed = 0;
    const std::size_t bare_before = bench::Allocation_Count();
    const auto b0 = Clock::now();
    for (size_t f = 0; f < frame; ++f) {
        if (!stepped[f]) continue;
        for (; f > 0 && removed < gone_until[f - 1]; ++removed) bare.Remove(gone[removed]);
        bare.Write_Kinematic(poses.data() + f * per_frame);
        bare.Step(fixed_dt);
    }
    const auto b1 = Clock::now();
    const std::size_t bare_allocations = bench::Allocation_Count() - bare_before;

    const double n = static_cast<double>(std::max<size_t>(frame, 1));
    const double frame_us = std::chrono::duration<double, std::micro>(frame_time).count() / n;
    const double bare_us = std::chrono::duration<double, std::micro>(b1 - b0).count() / n;
    state.counters["frame_us"] = frame_us;
    state.counters["bare_physics_us"] = bare_us;
    state.counters["ratio"] = bare_us > 0.0 ? frame_us / bare_us : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["bare_allocs_per_frame"] = static_cast<double>(bare_allocations) / n;
    state.counters["steps_per_frame"] = static_cast<double>(steps) / n;
    state.counters["volumes"] = static_cast<double>(engine_volumes);
    state.counters["bare_volumes"] = static_cast<double>(bare.Volume_Count());
    state.counters["dynamic_bodies"] = static_cast<double>(bare.Dynamic_Count());
    state.counters["asleep_at_start"] = static_cast<double>(bare.Sleeping_Count());
    state.counters["asleep_at_end"] = static_cast<double>(asleep_at_end);
    state.counters["taken_out"] = static_cast<double>(gone.size());
    state.counters["load_frame_ms"] = run.load_frame_ms;
}

// ---------------------------------------------------------------- loading

void BM_Level_Load(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Quorv::Clear();
    Temp_Dir data("load");
    bench::Headless_World world(Options(data.Path()));
    if (const engine::Scene_Result main = world.Load_Scene_Now("Main"); !main.Ok) {
        state.SkipWithError(main.Error.c_str());
        return;
    }
    std::size_t allocations = 0;
    size_t objects = 0;
    for (auto _ : state) {
        const size_t objects_before = world.Object_Count();
        const std::size_t before = bench::Allocation_Count();
        const engine::Scene_Result r = world.Load_Scene_Now(Level_Name(level));
        state.PauseTiming();
        allocations += bench::Allocation_Count() - before;
        objects = world.Object_Count() - objects_before;
        if (!r.Ok) {
            state.SkipWithError(r.Error.c_str());
            break;
        }
        // Gone the way the game unloads a level, assets released, before the next load.
        world.Unload_Scene(r.Handle);
        world.Step(Frame_Dt);
        world.Step(Frame_Dt);
        world.Release_Unused_Assets();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["allocs_per_load"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    world.Shutdown();
    Quorv::Clear();
}

struct Level_Counts {
    size_t Objects = 0;
    size_t Collectables = 0;
};

Level_Counts Count(int level) {
    Quorv::Clear();
    Temp_Dir data("count");
    Level_Counts counts;
    {
        bench::Headless_World world(Options(data.Path()));
        if (world.Load_Scene_Now("Main").Ok) {
            const size_t before = world.Object_Count();
            const engine::Scene_Result r = world.Load_Scene_Now(Level_Name(level));
            if (r.Ok) {
                counts.Objects = world.Object_Count() - before;
                std::vector<Collectable*> items;
                for (const engine::Object* root : world.Root_Objects(r.Handle))
                    root->Get_Components_In_Children(items, true);
                counts.Collectables = items.size();
            }
        }
        world.Shutdown();
    }
    Quorv::Clear();
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::Set_Console(false);
    benchmark::Initialize(&argc, argv);

    int most_objects = 1, most_items = 1;
    Level_Counts best_objects, best_items;
    for (int level = 1; level <= Level_Count; ++level) {
        const Level_Counts c = Count(level);
        std::printf("%s: %zu objects, %zu collectables\n", Level_Name(level).c_str(), c.Objects,
                    c.Collectables);
        if (c.Objects > best_objects.Objects) best_objects = c, most_objects = level;
        if (c.Collectables > best_items.Collectables) best_items = c, most_items = level;
    }
    std::printf("most objects: %s; most collectables: %s\n", Level_Name(most_objects).c_str(),
                Level_Name(most_items).c_str());
    std::fflush(stdout);

    auto* frame = benchmark::RegisterBenchmark("BM_Level_Frame", BM_Level_Frame);
    frame->ArgNames({"level", "bot"});
    frame->Args({1, 1});
    if (most_items != 1) frame->Args({most_items, 1});
    frame->Args({1, 0});
    frame->Iterations(Measured_Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Level_Load", BM_Level_Load)
        ->Arg(most_objects)
        ->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
