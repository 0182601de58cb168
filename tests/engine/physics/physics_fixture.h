#pragma once
// A headless World stepped one physics step per frame, and a component that writes down the
// trigger events its object hears.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/test_support.h"

namespace physics_test {

using Event_Log = std::vector<std::string>;

// Lines such as "Zone enter Mover": the hearing object, then the far side's object.
struct Trigger_Recorder : engine::Component {
    Event_Log* Log = nullptr;
    void On_Trigger_Enter(engine::Collider& other) override {
        Log->push_back(Game_Object().Name() + " enter " + other.Game_Object().Name());
    }
    void On_Trigger_Exit(engine::Collider& other) override {
        Log->push_back(Game_Object().Name() + " exit " + other.Game_Object().Name());
    }
};

struct Physics_Fixture : ::testing::Test {
    static constexpr float Step = 0.02f;
    test::Headless_World W{test::Test_Options()};
    Event_Log Events;

    engine::Physics_World& Physics() { return engine::Physics_World::Of(W); }
    void Frames(int n = 1) { test::Step_Frames(W, n, Step); }

    engine::Object& Make(const std::string& name, engine::vec3 at, engine::Object* parent = nullptr) {
        engine::Object& o = W.Create_Object(name, parent);
        o.Transform().Set_Position(at);
        return o;
    }
    Trigger_Recorder& Listen(engine::Object& o) {
        auto& r = o.Add_Component<Trigger_Recorder>();
        r.Log = &Events;
        return r;
    }
    // A static trigger sphere that hears its events.
    engine::Sphere_Collider& Zone(const std::string& name, engine::vec3 at, float radius = 0.5f) {
        engine::Object& o = Make(name, at);
        Listen(o);
        auto& s = o.Add_Component<engine::Sphere_Collider>();
        s.Radius = radius;
        s.Is_Trigger = true;
        return s;
    }
    // A kinematic body with a solid sphere, moved by setting its transform.
    engine::Rigid_Body& Mover(const std::string& name, engine::vec3 at) {
        engine::Object& o = Make(name, at);
        Listen(o);
        auto& b = o.Add_Component<engine::Rigid_Body>();
        b.Is_Kinematic = true;
        o.Add_Component<engine::Sphere_Collider>().Radius = 0.5f;
        return b;
    }
    Event_Log Take() {
        Event_Log out;
        out.swap(Events);
        return out;
    }
};

}  // namespace physics_test
