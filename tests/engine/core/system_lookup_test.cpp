/*
 * Checks how a World finds its systems by type and what happens when a needed one was never added.
 * Small systems that record their name on Late_Update are added in a known order, so one log shows
 * the hook order while pointer comparisons show which system a lookup chose. The second test runs
 * the same tween in a World without a runner and in one that has it, and compares where the object
 * ends up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "tests/test_support.h"

namespace {

class Hooked : public engine::System {
  public:
    explicit Hooked(std::vector<std::string>* calls, std::string name)
        : calls_(calls), name_(std::move(name)) {}
    void Late_Update(engine::World&) override { calls_->push_back(name_); }

  private:
    // Not owned. The test declares the vector before the World, so it is destroyed after the
    // systems that write to it.
    std::vector<std::string>* calls_;
    std::string name_;
};
struct Output_Base : Hooked {
    using Hooked::Hooked;
};
struct Device_Output : Output_Base {
    using Output_Base::Output_Base;
};
struct Probe {  // an interface a system may also be
    virtual ~Probe() = default;
};
struct Probed : Hooked, Probe {
    using Hooked::Hooked;
};

TEST(World_Systems, Found_By_Own_Type_Base_Or_Interface_First_Added_Wins_And_Hooks_Keep_The_Added_Order) {
    std::vector<std::string> calls;
    engine::World world;
    EXPECT_EQ(world.Get_System<Output_Base>(), nullptr);  // a miss, remembered...
    EXPECT_EQ(world.Get_System<Probe>(), nullptr);
    auto& device = world.Add_System<Device_Output>(&calls, "device");
    EXPECT_EQ(world.Get_System<Output_Base>(), &device);  // ...until a system is added
    auto& probed = world.Add_System<Probed>(&calls, "probed");
    auto& other = world.Add_System<Output_Base>(&calls, "other");
    EXPECT_EQ(world.Get_System<Device_Output>(), &device);
    EXPECT_EQ(world.Get_System<Output_Base>(), &device);
    EXPECT_EQ(world.Get_System<Hooked>(), &device);
    // Probe is the second base of Probed, so its address inside the object can differ from the
    // object's own. The cast gives the address a lookup by interface has to return.
    EXPECT_EQ(world.Get_System<Probe>(), static_cast<Probe*>(&probed));
    EXPECT_EQ(world.Get_System<Probed>(), &probed);
    (void)other;
    world.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"device", "probed", "other"}));

    engine::World empty;  // answers are per World
    EXPECT_EQ(empty.Get_System<Output_Base>(), nullptr);
}

TEST(World_Systems, Asking_For_A_System_Never_Added_Gets_A_Stand_In_The_Frame_Never_Runs) {
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    engine::World world;
    engine::Object& o = world.Create_Object("Target");
    engine::Tweens tweens = engine::Tweens::Of(world);
    tweens.Move(o.Transform(), engine::vec3(10, 0, 0), 0.1f);
    // The result is dropped on purpose: a second request shows that the warning is not logged
    // again.
    engine::Tweens::Of(world);
    test::Step_Frames(world, 20);
    EXPECT_EQ(o.Transform().Position(), engine::vec3(0, 0, 0));  // nothing ran the tween
    EXPECT_TRUE(log.Contains("Tween_Runner was not added"))
        << (log.Lines().empty() ? "" : log.Lines()[0].Text);
    EXPECT_EQ(log.Lines().size(), 1u);                             // once, however often it is asked for
    EXPECT_NE(world.Get_System<engine::Tween_Runner>(), nullptr);  // what Of gave, so removals find it

    test::Headless_World full;
    engine::Object& p = full.Create_Object("Target");
    engine::Tweens::Of(full).Move(p.Transform(), engine::vec3(10, 0, 0), 0.1f);
    // The same tween and frame count as above, so reaching the target here shows that 20 frames
    // were enough.
    test::Step_Frames(full, 20);
    EXPECT_EQ(p.Transform().Position(), engine::vec3(10, 0, 0));
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
