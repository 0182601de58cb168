// The ads gate with the engine's demo provider: the provider's presence turns ads on, and
// the gate pays a rewarded video only when it is watched to its end.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/demo_ad_provider.h"
#include "engine/ui/ui_button.h"
#include "game/core/quorv.h"
#include "game/services/monetization_control.h"
#include "tests/test_support.h"

namespace {

struct Reward_Receiver : engine::Component {
    int Rewards = 0;
    void Reward() { ++Rewards; }
};

engine::World_Options Options(engine::Ad_Mode ads) {
    engine::World_Options o = test::Test_Options();
    o.Ads = ads;
    return o;
}

// The member order matters: quiet comes first, so it is in force while world is built and, as
// members are destroyed in reverse, still while world is torn down.
struct Gate_World {
    test::Quiet_Log quiet;
    test::Headless_World world;
    Monetization_Control* gate = nullptr;
    Reward_Receiver* receiver = nullptr;

    explicit Gate_World(engine::Ad_Mode ads) : world(Options(ads)) {
        // Quorv is global and outlives a world, so it is emptied before the scene loads and again
        // in the destructor. A second Gate_World clears it while the first is alive, so the first
        // must be reached through its own gate pointer.
        Quorv::Clear();
        const engine::Scene_Result r = world.Load_Scene_Now("Ads_Gate");
        EXPECT_TRUE(r.Ok) << r.Error;
        engine::Object* o = world.Find_Root(world.Main_Scene(), "Monetization_Control");
        // ASSERT macros cannot be used in a constructor. A failed lookup leaves gate null, and the
        // tests assert on it before use.
        gate = o ? o->Get_Component<Monetization_Control>() : nullptr;
        receiver = &world.Create_Object("Receiver").Add_Component<Reward_Receiver>();
    }
    ~Gate_World() { Quorv::Clear(); }
    // Null when the slot holds another kind of provider or none.
    engine::Demo_Ad_Provider* Demo() {
        return dynamic_cast<engine::Demo_Ad_Provider*>(engine::Ad_Slot::Of(world).Provider());
    }
    // Adding a half rounds to the nearest frame: 4.9 s gives 294 frames and 0.2 s gives 12, where
    // plain truncation could lose one to float error.
    void Seconds(float s) { test::Step_Frames(world, static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace

TEST(Demo_Ads_Gate, The_Scene_Keeps_Ads_Off_Unless_The_Demo_Provider_Is_Plugged_In) {
    Gate_World off(engine::Ad_Mode::None);
    ASSERT_NE(off.gate, nullptr);
    EXPECT_FALSE(off.gate->Show_Ads);

    Gate_World on(engine::Ad_Mode::Demo);
    ASSERT_NE(on.gate, nullptr);
    EXPECT_TRUE(on.gate->Show_Ads);
}

TEST(Demo_Ads_Gate, A_Rewarded_Video_Pays_Once_When_Watched_And_Never_When_Closed_Early) {
    Gate_World w(engine::Ad_Mode::Demo);
    ASSERT_NE(w.gate, nullptr);
    ASSERT_NE(w.Demo(), nullptr);

    w.gate->Show_Rewarded_Video(engine::Bind<&Reward_Receiver::Reward>(w.receiver));
    EXPECT_TRUE(w.Demo()->Showing());
    EXPECT_EQ(w.receiver->Rewards, 0);  // no reward before the video
    // Brackets the end of the video: unpaid at 4.9 s, paid by 5.1 s.
    w.Seconds(4.9f);
    EXPECT_EQ(w.receiver->Rewards, 0);
    w.Seconds(0.2f);
    EXPECT_EQ(w.receiver->Rewards, 1);
    w.Seconds(6.0f);
    EXPECT_EQ(w.receiver->Rewards, 1);

    w.gate->Show_Rewarded_Video(engine::Bind<&Reward_Receiver::Reward>(w.receiver));
    w.Seconds(1.0f);
    engine::Object* close = w.world.Find_Path(w.world.Main_Scene(), "Demo_Ad/Panel/Close");
    ASSERT_NE(close, nullptr);
    close->Get_Component<engine::UI_Button>()->Click();
    // Runs past the time at which a fully watched video would have paid, so a late reward would
    // show up.
    w.Seconds(6.0f);
    EXPECT_FALSE(w.Demo()->Showing());
    EXPECT_EQ(w.receiver->Rewards, 1);
}

TEST(Demo_Ads_Gate, A_Passing_Interstitial_Shows_The_Ad_And_Its_Close_Holds_The_Gate) {
    Gate_World w(engine::Ad_Mode::Demo);
    ASSERT_NE(w.gate, nullptr);
    w.Seconds(30.0f);
    w.gate->Show_Interstitial();
    ASSERT_TRUE(w.Demo()->Showing());
    // Nothing clicks Close here; the ad ends by itself within 3.1 s.
    w.Seconds(3.1f);
    EXPECT_FALSE(w.Demo()->Showing());
    // The end stamped the time: the next level end within the interval shows nothing.
    w.Seconds(10.0f);
    w.gate->Show_Interstitial();
    EXPECT_FALSE(w.Demo()->Showing());
}
