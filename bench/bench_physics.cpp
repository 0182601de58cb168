// Cost of the physics step with a level's worth of static trigger spheres along a track, a
// kinematic capsule running through them and ten dynamic boxes: through the engine (one World
// frame of one fixed step) against bare Bullet with the same settings, stepped side by side.
// Counters: microseconds per step of each, their ratio (goal at most 1.2), the same without
// the cost of an empty engine frame, and heap allocations per step of the engine, Bullet's
// own included (goal 0).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

constexpr float Step = 0.02f;
constexpr float Spacing = 2.0f;   // between spheres along the track
constexpr float Speed = 10.0f;    // of the capsule
constexpr float Window = 200.0f;  // the capsule runs this stretch of the track again and again
constexpr int Boxes = 10;

// Bullet's blocks come from the engine's pool (engine/physics/bullet_pool.h), which takes its
// memory through operator new: the counter sees Bullet's allocations too.

float Capsule_Z(long long step) {
    const float z = static_cast<float>(step) * Step * Speed;
    return z - Window * static_cast<float>(static_cast<long long>(z / Window));
}

struct Engine_Scene {
    bench::Headless_World world;
    engine::Object* capsule = nullptr;

    explicit Engine_Scene(int spheres) {
        engine::Object& ground = world.Create_Object("Ground");
        ground.Transform().Set_Position(engine::vec3(0.0f, -0.5f, 0.0f));
        ground.Add_Component<engine::Box_Collider>().Size = engine::vec3(20.0f, 1.0f, 20.0f);
        for (int i = 0; i < spheres; ++i) {
            engine::Object& o = world.Create_Object("Coin");
            o.Transform().Set_Position(engine::vec3(0.0f, 1.0f, static_cast<float>(i) * Spacing));
            auto& s = o.Add_Component<engine::Sphere_Collider>();
            s.Is_Trigger = true;
        }
        for (int i = 0; i < Boxes; ++i) {
            engine::Object& o = world.Create_Object("Box");
            o.Transform().Set_Position(engine::vec3(3.0f + 1.5f * static_cast<float>(i % 5),
                                                    0.5f + 1.2f * static_cast<float>(i / 5), 2.0f));
            o.Add_Component<engine::Rigid_Body>().Interpolate = false;
            o.Add_Component<engine::Box_Collider>();
        }
        capsule = &world.Create_Object("Runner");
        capsule->Transform().Set_Position(engine::vec3(0.0f, 1.0f, 0.0f));
        capsule->Add_Component<engine::Rigid_Body>().Is_Kinematic = true;
        capsule->Add_Component<engine::Capsule_Collider>();
    }
    void Step_Once(long long step) {
        capsule->Transform().Set_Position(engine::vec3(0.0f, 1.0f, Capsule_Z(step)));
        world.Step(Step);
    }
};

struct Bare_Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape sphere{0.5f};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape ground_shape{btVector3(10.0f, 0.5f, 10.0f)};
    btCapsuleShape capsule_shape{0.5f, 1.0f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* capsule = nullptr;

    explicit Bare_Scene(int spheres) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        auto add_static = [&](btCollisionShape* shape, btVector3 at, bool sensor) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (sensor ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(o));
        };
        add_static(&ground_shape, btVector3(0, -0.5f, 0), false);
        for (int i = 0; i < spheres; ++i)
            add_static(&sphere, btVector3(0, 1, static_cast<float>(i) * Spacing), true);
        for (int i = 0; i < Boxes; ++i) {
            btVector3 inertia;
            box.calculateLocalInertia(1, inertia);
            auto b = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &box, inertia));
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(3.0f + 1.5f * static_cast<float>(i % 5),
                                                       0.5f + 1.2f * static_cast<float>(i / 5), 2.0f)));
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
        auto c = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &capsule_shape));
        c->setCollisionFlags(c->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        c->forceActivationState(DISABLE_DEACTIVATION);
        c->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)));
        world.addRigidBody(c.get());
        capsule = c.get();
        bodies.push_back(std::move(c));
    }
    ~Bare_Scene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    void Step_Once(long long step) {
        capsule->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 1, Capsule_Z(step))));
        world.stepSimulation(Step, 0, Step);
    }
};

void Physics_Step(benchmark::State& state) {
    engine::Log::Set_Console(false);
    const int spheres = static_cast<int>(state.range(0));
    Engine_Scene ours(spheres);
    Bare_Scene bare(spheres);
    // Boxes settle and sleep; the capsule runs its stretch once so every array has grown.
    long long step = 0;
    for (; step < 1200; ++step) {
        ours.Step_Once(step);
        bare.Step_Once(step);
    }
    // The rest of the engine's frame, to tell the physics layer's own share from it.
    bench::Headless_World empty;
    using Clock = std::chrono::steady_clock;
    Clock::duration engine_time{}, bare_time{}, empty_time{};
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::Allocation_Count();
        const auto t0 = Clock::now();
        ours.Step_Once(step);
        const auto t1 = Clock::now();
        allocations += bench::Allocation_Count() - before;
        bare.Step_Once(step);
        const auto t2 = Clock::now();
        empty.Step(Step);
        const auto t3 = Clock::now();
        engine_time += t1 - t0;
        bare_time += t2 - t1;
        empty_time += t3 - t2;
        ++step;
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double engine_us = std::chrono::duration<double, std::micro>(engine_time).count() / n;
    const double bare_us = std::chrono::duration<double, std::micro>(bare_time).count() / n;
    state.counters["engine_us_per_step"] = engine_us;
    state.counters["bare_us_per_step"] = bare_us;
    const double empty_us = std::chrono::duration<double, std::micro>(empty_time).count() / n;
    state.counters["ratio"] = engine_us / bare_us;
    state.counters["empty_frame_us"] = empty_us;
    state.counters["ratio_without_frame"] = (engine_us - empty_us) / bare_us;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / n;
    state.counters["colliders"] = static_cast<double>(engine::Physics_World::Of(ours.world).Collider_Count());
    if (allocations != 0) state.SkipWithError("the steady physics step allocated");
}
BENCHMARK(Physics_Step)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Hundreds of collectables asleep until a magnet pulls them: what they cost while they sleep.
void Sleeping_Collectables(benchmark::State& state) {
    engine::Log::Set_Console(false);
    const int count = static_cast<int>(state.range(0));
    bench::Headless_World world;
    for (int i = 0; i < count; ++i) {
        engine::Object& o = world.Create_Object("Gem");
        o.Transform().Set_Position(engine::vec3(0.0f, 1.0f, static_cast<float>(i) * Spacing));
        auto& b = o.Add_Component<engine::Rigid_Body>();
        b.Use_Gravity = false;
        o.Add_Component<engine::Sphere_Collider>().Is_Trigger = true;
    }
    std::vector<engine::Rigid_Body*> gems;
    for (engine::Object* o : world.Root_Objects(world.Main_Scene()))
        gems.push_back(o->Get_Component<engine::Rigid_Body>());
    for (int i = 0; i < 200; ++i) world.Step(Step);  // they fall asleep at rest
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(Step);
    state.counters["ns_per_body_step"] = bench::Time_Per_Item(state, count);
    state.counters["asleep"] = static_cast<double>(
        std::count_if(gems.begin(), gems.end(), [](auto* b) { return b->Is_Sleeping(); }));
    state.counters["allocs_per_step"] = bench::Allocations_Per_Iteration(state, before);
}
BENCHMARK(Sleeping_Collectables)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A runner taking weightless trigger items as it touches them, each one destroyed at the end of
// the frame: the steady step must not allocate for the item it loses.
struct Item_Taker : engine::Component {
    void On_Trigger_Enter(engine::Collider& other) override {
        if (other.Game_Object().Name() == "Item") World().Destroy(other.Game_Object());
    }
};

void Items_Taken(benchmark::State& state) {
    engine::Log::Set_Console(false);
    constexpr int Warm_Up = 300;
    constexpr float Item_Spacing = 0.5f;
    const int steps = Warm_Up + static_cast<int>(state.max_iterations);
    const int count = static_cast<int>(static_cast<float>(steps) * Step * Speed / Item_Spacing) + 10;
    bench::Headless_World world;
    for (int i = 0; i < count; ++i) {
        engine::Object& o = world.Create_Object("Item");
        o.Transform().Set_Position(engine::vec3(0.0f, 1.0f, 1.0f + static_cast<float>(i) * Item_Spacing));
        o.Add_Component<engine::Rigid_Body>().Use_Gravity = false;
        o.Add_Component<engine::Sphere_Collider>().Is_Trigger = true;
    }
    engine::Object& runner = world.Create_Object("Runner");
    runner.Add_Component<engine::Rigid_Body>().Is_Kinematic = true;
    runner.Add_Component<engine::Capsule_Collider>();
    runner.Add_Component<Item_Taker>();
    const auto step_once = [&](long long step) {
        runner.Transform().Set_Position(engine::vec3(0.0f, 1.0f, static_cast<float>(step) * Step * Speed));
        world.Step(Step);
    };
    long long step = 0;
    for (; step < Warm_Up; ++step) step_once(step);
    const std::size_t objects = world.Object_Count();
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) step_once(step++);
    const double allocs = bench::Allocations_Per_Iteration(state, before);
    state.counters["allocs_per_step"] = allocs;
    state.counters["taken_per_step"] =
        static_cast<double>(objects - world.Object_Count()) / static_cast<double>(state.iterations());
    if (allocs != 0.0) state.SkipWithError("taking an item allocated");
}
BENCHMARK(Items_Taken)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Multiplier zones punched as the enemy flies through them: static volumes whose objects'
// scale changes every step, a body touching them. Warmed up at rest, so that the first
// punches are measured too: no step may allocate for the new sizes, not even once.
void Zones_Scaled(benchmark::State& state) {
    engine::Log::Set_Console(false);
    constexpr int Zones = 8;
    bench::Headless_World world;
    std::vector<engine::Transform*> zones;
    for (int i = 0; i < Zones; ++i) {
        engine::Object& o = world.Create_Object("Zone");
        o.Transform().Set_Position(engine::vec3(0.0f, 1.0f, 6.0f * static_cast<float>(i)));
        auto& volume = o.Add_Component<engine::Box_Collider>();
        volume.Size = engine::vec3(8.0f, 4.0f, 2.0f);
        volume.Is_Trigger = true;
        zones.push_back(&o.Transform());
    }
    engine::Object& flyer = world.Create_Object("Flyer");
    flyer.Transform().Set_Position(engine::vec3(0.0f, 1.0f, 0.0f));
    flyer.Add_Component<engine::Rigid_Body>().Is_Kinematic = true;
    flyer.Add_Component<engine::Box_Collider>();
    for (int i = 0; i < 100; ++i) world.Step(Step);
    long long step = 0;
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) {
        const float punch = 1.0f + 0.25f * std::sin(static_cast<float>(++step) * 0.7f);
        for (engine::Transform* z : zones) z->Set_Local_Scale(engine::vec3(punch));
        world.Step(Step);
    }
    const double allocs = bench::Allocations_Per_Iteration(state, before);
    state.counters["allocs_per_step"] = allocs;
    state.counters["us_per_zone_step"] = bench::Time_Per_Item(state, Zones);
    if (allocs != 0.0) state.SkipWithError("resizing a zone allocated");
}
BENCHMARK(Zones_Scaled)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
