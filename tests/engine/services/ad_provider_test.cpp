/*
 * Checks how an ad slot carries reports to the game's listeners when they come from other threads.
 * One provider reports from a thread that ends within the request, the other from a thread that
 * keeps reporting until the provider is destroyed; a receiver component notes what arrives and on
 * which thread. Reports wait in the slot until a world step or a direct call delivers them, and
 * taking the provider away must drop what is waiting.
 */
#include "engine/services/ad_provider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/service_systems.h"
#include "tests/test_support.h"

namespace {

// Finishes every ad on a thread of its own, as real ad networks do.
class Threaded_Provider : public engine::Ad_Provider {
  public:
    void Show_Interstitial(std::string_view placement) override {
        // The join makes sure the report has been made before the request returns, so the test can
        // tell a queued report from one delivered at once. The thread gets a string of its own
        // because the placement is only a view.
        std::thread([this, p = std::string(placement)] { Report_Interstitial_Ended("closed", p, 1); }).join();
    }
    void Show_Rewarded_Video(std::string_view placement) override {
        std::thread([this, p = std::string(placement)] { Report_Rewarded_Ended("success", p, 5); }).join();
    }
};

struct Receiver : engine::Component {
    struct Report {
        std::string Kind, Status, Arg;
        int Value;
        // Taken inside the listener, so it names the thread that delivers, not the one that
        // reported.
        std::thread::id Thread;
    };
    std::vector<Report> Reports;
    void Interstitial(std::string_view s, std::string_view a, int v) {
        Reports.push_back({"interstitial", std::string(s), std::string(a), v, std::this_thread::get_id()});
    }
    void Rewarded(std::string_view s, std::string_view a, int v) {
        Reports.push_back({"rewarded", std::string(s), std::string(a), v, std::this_thread::get_id()});
    }
};

TEST(Ad_Slot, Reports_From_A_Provider_Thread_Reach_The_Game_On_The_Main_Thread_At_The_Next_Frame) {
    engine::World world;
    engine::Add_Service_Systems(world, {});
    engine::Ad_Slot& slot = engine::Ad_Slot::Of(world);
    auto& receiver = world.Create_Object("Receiver").Add_Component<Receiver>();
    slot.Set_Listeners(engine::Bind<&Receiver::Interstitial>(&receiver),
                       engine::Bind<&Receiver::Rewarded>(&receiver));

    EXPECT_FALSE(slot.Show_Interstitial("General"));  // no provider: nothing shown
    slot.Set_Provider(std::make_unique<Threaded_Provider>());
    EXPECT_TRUE(slot.Show_Interstitial("General"));
    EXPECT_TRUE(slot.Show_Rewarded_Video("Shop"));
    EXPECT_TRUE(receiver.Reports.empty());  // never inside the request

    world.Step(0.016f);
    ASSERT_EQ(receiver.Reports.size(), 2u);
    EXPECT_EQ(receiver.Reports[0].Kind, "interstitial");
    EXPECT_EQ(receiver.Reports[0].Status, "closed");
    EXPECT_EQ(receiver.Reports[0].Arg, "General");
    EXPECT_EQ(receiver.Reports[1].Kind, "rewarded");
    EXPECT_EQ(receiver.Reports[1].Status, "success");
    EXPECT_EQ(receiver.Reports[1].Value, 5);
    for (const auto& r : receiver.Reports) EXPECT_EQ(r.Thread, std::this_thread::get_id());

    world.Step(0.016f);
    EXPECT_EQ(receiver.Reports.size(), 2u);  // each report once
}

}  // namespace

namespace {

// Reports without pause from a thread of its own until it is let go, as a provider
// finishing ads in the background would at the moment it is replaced.
class Busy_Provider : public engine::Ad_Provider {
  public:
    Busy_Provider() {
        worker_ = std::thread([this] {
            while (!stop_) Report_Interstitial_Ended("late");
        });
    }
    // Stopping and joining here, before the base class is destroyed, keeps the worker from calling
    // into an object that is partly gone; a joinable thread left in worker_ would end the program.
    ~Busy_Provider() override {
        stop_ = true;
        worker_.join();
    }
    void Show_Interstitial(std::string_view) override {}
    void Show_Rewarded_Video(std::string_view) override {}

  private:
    std::atomic<bool> stop_ = false;
    std::thread worker_;
};

TEST(Ad_Slot, A_Replaced_Or_Released_Provider_Leaves_No_Late_Report_Behind) {
    test::Headless_World world;
    engine::Ad_Slot& slot = engine::Ad_Slot::Of(world);
    auto& receiver = world.Create_Object("Receiver").Add_Component<Receiver>();
    slot.Set_Listeners(engine::Bind<&Receiver::Interstitial>(&receiver),
                       engine::Bind<&Receiver::Rewarded>(&receiver));
    for (int i = 0; i < 200; ++i) {
        slot.Set_Provider(std::make_unique<Busy_Provider>());
        // Gives the worker a chance to queue reports before it is removed; 200 rounds vary where
        // the removal meets it.
        std::this_thread::yield();
        slot.Set_Provider(nullptr);
        // Delivers at once, without a frame, so a report left in the queue would show up in this
        // same round.
        slot.Deliver_Pending();
        ASSERT_TRUE(receiver.Reports.empty()) << "round " << i;
    }
    // A slot that goes away with a busy provider must not be posted to while it dies.
    for (int i = 0; i < 50; ++i) {
        engine::Ad_Slot own;
        own.Set_Provider(std::make_unique<Busy_Provider>());
        std::this_thread::yield();
    }
}

}  // namespace
