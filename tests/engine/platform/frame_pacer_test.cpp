#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/presentation_systems.h"
#include "engine/platform/window.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace {

using namespace std::chrono_literals;
using Pacer_Clock = engine::Frame_Pacer::Clock;

double Ms(Pacer_Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Frames whose work takes the given times, each followed by the pacer's sleep (slept exactly):
// the time from the first frame's end to the last one's.
double Paced_Run(const std::vector<std::chrono::microseconds>& work, int cap) {
    engine::Frame_Pacer pacer;
    Pacer_Clock::time_point t{1s};
    const Pacer_Clock::time_point first = t;
    for (size_t i = 0; i < work.size(); ++i) {
        t += work[i];
        if (i == 0) t = first;
        t += pacer.Wait_After_Frame(t, cap);
    }
    return Ms(t - first);
}

TEST(Platform_Frame_Pacer, Holds_The_Cap_By_Deadlines) {
    const std::vector<std::chrono::microseconds> spinning(61, 100us);  // no vsync: a swap returns at once
    const std::vector<std::chrono::microseconds> busy(61, 10ms);
    const std::vector<std::chrono::microseconds> display_paced(61, 16'667us);  // vsync did the waiting
    struct Case {
        const char* name;
        const std::vector<std::chrono::microseconds>& work;
        int cap;
        double expected_ms;  // 60 frames after the first
    } cases[] = {
        {"spinning at 60", spinning, 60, 1000.0},
        {"spinning at 30", spinning, 30, 2000.0},
        {"busy frames at 60", busy, 60, 1000.0},
        {"the display paced it", display_paced, 60, 1000.0},
        {"no cap", spinning, 0, 6.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Paced_Run(c.work, c.cap), c.expected_ms, 1.0) << c.name;
}

TEST(Platform_Frame_Pacer, A_Hitch_Brings_No_Rush_And_A_New_Cap_Takes_At_Once) {
    engine::Frame_Pacer pacer;
    Pacer_Clock::time_point t{1s};
    EXPECT_EQ(pacer.Wait_After_Frame(t, 60), Pacer_Clock::duration::zero());
    t += 100us;
    const auto wait = pacer.Wait_After_Frame(t, 60);
    EXPECT_NEAR(Ms(wait), 16.567, 0.01);
    t += wait;
    // A 200 ms frame: the next frames are held to the cap again from its end, not run back to back.
    t += 200ms;
    EXPECT_EQ(pacer.Wait_After_Frame(t, 60), Pacer_Clock::duration::zero());
    t += 100us;
    EXPECT_NEAR(Ms(pacer.Wait_After_Frame(t, 60)), 16.567, 0.01);
    // Switching to 30 counts from this frame, then holds frames to 33 ms.
    t += 5ms;
    EXPECT_EQ(pacer.Wait_After_Frame(t, 30), Pacer_Clock::duration::zero());
    t += 100us;
    EXPECT_NEAR(Ms(pacer.Wait_After_Frame(t, 30)), 33.233, 0.01);
}

// Counts the frames of a window run and ends it after a second of real time.
class Frame_Counter : public engine::App_Game {
  public:
    explicit Frame_Counter(int cap) : cap_(cap) {}
    bool Begin(engine::World& world, const engine::App_Options&) override {
        world.Time().Frame_Rate_Cap = cap_;
        windowed_ = world.Get_System<engine::Window>() != nullptr;
        return true;
    }
    bool Done(engine::World&) override {
        const auto now = Pacer_Clock::now();
        if (frames_++ == 0) start_ = now;
        return now - start_ >= 1s;
    }
    int Frames() const { return frames_ - 1; }  // frames after the first, in that second
    bool Windowed() const { return windowed_; }

  private:
    int cap_;
    int frames_ = 0;
    bool windowed_ = false;
    Pacer_Clock::time_point start_;
};

TEST(Platform_Frame_Pacer, A_Window_Without_Vsync_Draws_At_The_Cap) {
    if (!engine::Window_Available()) GTEST_SKIP() << "no window here";
    for (const int cap : {60, 30}) {
        engine::App_Options o;
        o.Assets = RUNNER_TEST_DATA;
        o.Main_Scene = "Refs";
        o.Vsync = false;
        o.Width = 90;
        o.Height = 160;
        const test_support::Temp_Dir data;
        o.Data_Dir = data.Path();
        Frame_Counter counter(cap);
        test::Quiet_Log quiet;
        ASSERT_EQ(engine::Run_App(o, &counter), 0);
        if (!counter.Windowed()) GTEST_SKIP() << "the run opened no window";
        // About the cap: a loaded machine may miss a few deadlines, and a spinning loop draws thousands.
        EXPECT_GE(counter.Frames(), cap * 3 / 4) << "cap " << cap;
        EXPECT_LE(counter.Frames(), cap + 2) << "cap " << cap;
    }
}

}  // namespace
