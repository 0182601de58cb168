/*
 * Drives the ads gate through simulated real time and reads the outcome from recorded analytics
 * events, a reward counter and a scripted provider. The fixture freezes game time, registers the
 * controls in Quorv and offers helpers to advance time and plug in a provider. A provider result
 * is only reported at first and reaches the gate in a following step, so a test must call Pass
 * before checking it. Interval checks probe the gate just before the edge and exactly on it, while
 * the rewarded tests follow a callback from request to payment.
 */
#include "game/services/monetization_control.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/ad_provider.h"
#include "engine/services/analytics.h"
#include "engine/services/service_systems.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"
#include "tests/game/test_ad_provider.h"

namespace {

using engine::Ad_Action;
using engine::Ad_Type;

using Test_Provider = test::Test_Ad_Provider;

struct Reward_Receiver : engine::Component {
    int Rewards = 0;
    void Reward() { ++Rewards; }
};

class Monetization_Control_Test : public ::testing::Test {
  public:
    // The service systems go in before the controls are created, and Quorv is cleared first so
    // that no pointer from an earlier test remains.
    void SetUp() override {
        Quorv::Clear();
        engine::Add_Service_Systems(world, {});
        // Real time runs on while the game is frozen: the gate must not care.
        world.Time().Time_Scale = 0.0f;
        Quorv::Analytics_Control =
            &world.Create_Object("Analytics_Control").Add_Component<Analytics_Control>();
        gate = &world.Create_Object("Monetization_Control").Add_Component<Monetization_Control>();
        Quorv::Monetization_Control = gate;
        receiver = &world.Create_Object("Receiver").Add_Component<Reward_Receiver>();
    }
    // Runs while world still exists, since the fixture's members are destroyed later, so Quorv is
    // not left pointing at dead components.
    void TearDown() override { Quorv::Clear(); }

    // Counts over the whole recording since the world began, so the expected numbers in a test add
    // up and do not restart after a check.
    int Count(Ad_Action action, Ad_Type type) {
        int n = 0;
        for (const auto& e : engine::Analytics::Of(world).Recorded())
            n += e.Kind == engine::Analytics_Event_Kind::Ad && e.Action == action && e.Type == type;
        return n;
    }
    // Read from analytics and not from the provider, so a passing gate can be seen even when no
    // provider is plugged in or ads are off.
    int Interstitial_Events() { return Count(Ad_Action::Show, Ad_Type::Interstitial); }
    int Rewarded_Show_Events() { return Count(Ad_Action::Show, Ad_Type::Rewarded_Video); }
    int Rewarded_Watched_Events() { return Count(Ad_Action::Reward_Received, Ad_Type::Rewarded_Video); }

    // Real seconds, in steps small enough that each is added exactly.
    void Pass(double seconds) {
        // A quarter is a power of two, so neither the countdown nor the summed clock picks up
        // rounding: Pass(19.75) makes exactly 79 steps and leaves no remainder. The checks on the
        // exact edge of the interval depend on this.
        for (; seconds >= 0.25; seconds -= 0.25) world.Step(0.25f);
        if (seconds > 0) world.Step(static_cast<float>(seconds));
    }
    Test_Provider& Plug_Provider() {
        auto p = std::make_unique<Test_Provider>();
        // Taken before the move. Ownership goes to the slot but the object stays where it is, so
        // the reference is good for as long as the slot keeps this provider.
        Test_Provider& ref = *p;
        engine::Ad_Slot::Of(world).Set_Provider(std::move(p));
        return ref;
    }
    engine::Action Reward() { return engine::Bind<&Reward_Receiver::Reward>(receiver); }

    engine::World world;
    Monetization_Control* gate = nullptr;
    Reward_Receiver* receiver = nullptr;
};

TEST_F(Monetization_Control_Test, The_Gate_Opens_At_Exactly_The_Interval_Of_Real_Time_Since_Start) {
    struct Case {
        const char* name;
        std::vector<float> frames;
        bool open;
    };
    // The edge is inclusive: 119 frames of 0.25 s make 29.75 s and stay shut, 120 make 30 s and
    // open. The single long frames show that only the total counts, not the number of frames.
    const std::vector<Case> cases = {
        {"29.9 s in one frame", {29.9f}, false},
        {"29.75 s in small frames", std::vector<float>(119, 0.25f), false},
        {"30 s in one frame", {30.0f}, true},
        {"30 s in small frames", std::vector<float>(120, 0.25f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The interval runs from the start of a world, so a case needs a fresh one.
        // Quorv::Analytics_Control is pointed at the control in this world for the same reason.
        engine::World w;
        engine::Add_Service_Systems(w, {});
        w.Time().Time_Scale = 0.0f;
        Quorv::Analytics_Control = &w.Create_Object("Analytics_Control").Add_Component<Analytics_Control>();
        auto& g = w.Create_Object("Monetization_Control").Add_Component<Monetization_Control>();
        g.Show_Ads = false;
        for (float dt : c.frames) w.Step(dt);
        EXPECT_EQ(w.Time().Time, 0.0);  // no game time has passed
        g.Show_Interstitial();
        // One event is present even when the gate stays shut, so a pass shows as the second.
        EXPECT_EQ(engine::Analytics::Of(w).Recorded().size(), c.open ? 2u : 1u);
    }
}

TEST_F(Monetization_Control_Test, Without_Ads_A_Passing_Gate_Stamps_The_Time_Itself) {
    gate->Show_Ads = false;
    Pass(30);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 1);
    // The attempt at 40 s is refused and must not stamp the time. Counted from the pass at 30 s,
    // the gate is still shut at 59.75 s and opens at 60 s; a stamp at 40 s would have kept it shut
    // until 70 s.
    Pass(10);
    gate->Show_Interstitial();  // the next level end, 10 s later
    EXPECT_EQ(Interstitial_Events(), 1);
    Pass(19.75);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 1);
    Pass(0.25);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 2);
}

TEST_F(Monetization_Control_Test,
       With_Ads_And_No_Provider_The_Gate_Passes_At_Every_Level_End_After_The_First_Interval) {
    Pass(10);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 0);
    Pass(20);
    gate->Show_Interstitial();
    // Passes again at 31 s, one second after the last pass: with ads on the gate leaves the stamp
    // to the end of an ad, and without a provider no end is ever reported.
    Pass(1);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 2);
}

TEST_F(Monetization_Control_Test, With_Ads_The_Provider_Shows_The_Interstitial_And_Its_End_Stamps_The_Time) {
    Test_Provider& provider = Plug_Provider();
    Pass(30);
    gate->Show_Interstitial();
    EXPECT_EQ(provider.Interstitials, 1);
    EXPECT_EQ(Interstitial_Events(), 1);

    Pass(4.75);
    provider.Report_Interstitial_Ended("failed", "", 0);  // any status stamps the time
    Pass(0.25);                                           // delivered in this frame, at 35 s
    // Brings the clock to 64.75 s, 29.75 s after the end was delivered. A stamp taken when the ad
    // was shown, at 30 s, would already have let this one through.
    Pass(29.75);
    gate->Show_Interstitial();
    EXPECT_EQ(provider.Interstitials, 1);
    Pass(0.25);
    gate->Show_Interstitial();
    EXPECT_EQ(provider.Interstitials, 2);
    EXPECT_EQ(Interstitial_Events(), 2);
}

TEST_F(Monetization_Control_Test, Without_Ads_A_Rewarded_Video_Pays_At_Once_And_Is_Still_Reported) {
    gate->Show_Ads = false;
    Test_Provider& provider = Plug_Provider();
    gate->Show_Rewarded_Video(Reward());
    // Paid inside the call, with no step in between, and the plugged provider is not asked.
    EXPECT_EQ(receiver->Rewards, 1);
    EXPECT_EQ(provider.Rewarded, 0);
    EXPECT_EQ(Rewarded_Show_Events(), 1);
    EXPECT_EQ(Rewarded_Watched_Events(), 0);
    gate->Show_Rewarded_Video({});  // an empty callback is fine
    EXPECT_EQ(Rewarded_Show_Events(), 2);
}

TEST_F(Monetization_Control_Test, With_Ads_A_Rewarded_Video_Pays_Only_On_Success_From_The_Provider) {
    Test_Provider& provider = Plug_Provider();
    gate->Show_Rewarded_Video(Reward());
    EXPECT_EQ(provider.Rewarded, 1);
    EXPECT_EQ(receiver->Rewards, 0);
    EXPECT_EQ(Rewarded_Show_Events(), 1);

    // The status must match exactly: another case or a trailing space counts as a failure.
    for (const char* status : {"failed", "", "Success", "success "}) {
        provider.Report_Rewarded_Ended(status, "", 0);
        Pass(0.25);
    }
    EXPECT_EQ(receiver->Rewards, 0);
    EXPECT_EQ(Rewarded_Watched_Events(), 0);

    // The reported name and amount do not scale the payment; 50 coins still call the callback
    // once.
    provider.Report_Rewarded_Ended("success", "coins", 50);
    Pass(0.25);
    EXPECT_EQ(receiver->Rewards, 1);
    EXPECT_EQ(Rewarded_Watched_Events(), 1);
    // The callback stays: a second success pays again without a new request.
    provider.Report_Rewarded_Ended("success", "", 0);
    Pass(0.25);
    EXPECT_EQ(receiver->Rewards, 2);
    EXPECT_EQ(Rewarded_Watched_Events(), 2);
    EXPECT_EQ(Rewarded_Show_Events(), 1);
}

TEST_F(Monetization_Control_Test, The_Reward_Is_Paid_Before_The_Watched_Event) {
    struct Checker : engine::Component {
        // The local struct reaches the fixture through a base pointer, so the helper it calls has
        // to be public.
        Monetization_Control_Test* test = nullptr;
        // Starts at -1 to tell a callback that never ran from one that ran before the event was
        // recorded, which gives 0.
        int watched_at_reward = -1;
        void Reward() { watched_at_reward = test->Rewarded_Watched_Events(); }
    };
    auto& checker = world.Create_Object("Checker").Add_Component<Checker>();
    checker.test = this;
    Test_Provider& provider = Plug_Provider();
    gate->Show_Rewarded_Video(engine::Bind<&Checker::Reward>(&checker));
    provider.Report_Rewarded_Ended("success");
    Pass(0.25);
    EXPECT_EQ(checker.watched_at_reward, 0);
    EXPECT_EQ(Rewarded_Watched_Events(), 1);
}

TEST_F(Monetization_Control_Test, A_Later_Request_Replaces_The_Reward) {
    struct Other : engine::Component {
        int Rewards = 0;
        void Reward() { ++Rewards; }
    };
    auto& other = world.Create_Object("Other").Add_Component<Other>();
    Test_Provider& provider = Plug_Provider();
    gate->Show_Rewarded_Video(Reward());
    gate->Show_Rewarded_Video(engine::Bind<&Other::Reward>(&other));
    // One success after two requests: the gate holds a single callback, so only the later one is
    // paid.
    provider.Report_Rewarded_Ended("success");
    Pass(0.25);
    EXPECT_EQ(receiver->Rewards, 0);
    EXPECT_EQ(other.Rewards, 1);
}

TEST_F(Monetization_Control_Test,
       A_Paid_Rewarded_Video_Holds_Back_The_Next_Interstitial_By_The_Full_Interval) {
    Test_Provider& provider = Plug_Provider();
    Pass(40);
    gate->Show_Rewarded_Video(Reward());
    provider.Report_Rewarded_Ended("failed");
    Pass(0.25);
    // Passes at 40.25 s. Its end is never reported, so it leaves no stamp either, and the wait
    // below can come only from the paid video.
    gate->Show_Interstitial();  // a failed video stamps nothing
    EXPECT_EQ(Interstitial_Events(), 1);

    Pass(30);
    gate->Show_Rewarded_Video(Reward());
    provider.Report_Rewarded_Ended("success");
    Pass(0.25);  // paid at 70.5 s
    // At 100.25 s the gate is 29.75 s past the payment and still shut; at 100.5 s the full 30 s
    // are over.
    Pass(29.75);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 1);
    Pass(0.25);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 2);
}

TEST_F(Monetization_Control_Test, Set_Interstitial_Interval_Changes_The_Gate) {
    gate->Show_Ads = false;
    gate->Set_Interstitial_Interval(5.0f);
    // The new interval also counts from the start of the world: shut at 4.75 s, open at 5 s.
    Pass(4.75);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 0);
    Pass(0.25);
    gate->Show_Interstitial();
    EXPECT_EQ(Interstitial_Events(), 1);
}

// A provider plugged in after the gate went live (after the main scene has loaded) still pays out.
TEST(Monetization_Control_Bare_World, A_Provider_Plugged_In_Later_Reaches_The_Gate) {
    Quorv::Clear();
    engine::World world;
    engine::Add_Service_Systems(world, {});
    // No Analytics_Control is created here, so the reward has to be paid without one in the world.
    auto& gate = world.Create_Object("Monetization_Control").Add_Component<Monetization_Control>();
    auto& receiver = world.Create_Object("Receiver").Add_Component<Reward_Receiver>();
    auto provider = std::make_unique<Test_Provider>();
    Test_Provider& p = *provider;
    engine::Ad_Slot::Of(world).Set_Provider(std::move(provider));
    gate.Show_Rewarded_Video(engine::Bind<&Reward_Receiver::Reward>(&receiver));
    EXPECT_EQ(p.Rewarded, 1);
    p.Report_Rewarded_Ended("success");
    world.Step(0.1f);
    EXPECT_EQ(receiver.Rewards, 1);
    Quorv::Clear();
}

}  // namespace
