/*
 * Checks how a pulse turns into a buzz length in milliseconds, then plays a pattern in a world and
 * compares the logged buzzes with that same conversion, so the pattern's own durations are not
 * repeated here.
 */
#include "engine/haptics/web_vibration_haptics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

namespace {

class Buzz_Log : public engine::Web_Vibration_Haptics {
  public:
    std::vector<int> Buzzes;

  protected:
    // Takes the place of the real vibration call, so a test can read the lengths asked for.
    void Vibrate(int milliseconds) override { Buzzes.push_back(milliseconds); }
};

}  // namespace

TEST(Web_Vibration_Haptics, A_Pulse_Buzzes_For_Its_Length_Only_When_A_Motor_Is_On) {
    // 0.0126 s is 12.6 ms and must give 13; cutting off the fraction would give 12.
    struct Case {
        engine::Haptic_Pulse pulse;
        int ms;
    } cases[] = {
        {{.Low = 0.5f, .High = 0.0f, .Duration = 0.04f}, 40},
        {{.Low = 0.0f, .High = 1.0f, .Duration = 0.0126f}, 13},
        {{.Low = 0.0f, .High = 0.0f, .Duration = 0.2f}, 0},  // both motors off
        {{.Low = 1.0f, .High = 1.0f, .Duration = 0.0f}, 0},
        {{.Low = 1.0f, .High = 0.0f, .Duration = 5.0f}, 1000},  // held to a second
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::Vibration_Milliseconds(c.pulse), c.ms) << c.pulse.Duration << " s";
}

TEST(Web_Vibration_Haptics, Each_Pulse_Of_A_Pattern_Buzzes_When_It_Falls_Due) {
    engine::World world;
    auto& h = world.Add_System<Buzz_Log>();
    h.Play({.Kind = engine::Haptic_Kind::Failure});
    const auto pattern = engine::Haptic_Pattern(engine::Haptic_Kind::Failure);
    ASSERT_GT(pattern.size(), 1u);
    EXPECT_EQ(h.Buzzes.size(), 1u);
    for (int i = 0; i < 100; ++i) world.Step(0.01f);
    // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(h.Buzzes.size(), pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i)
        EXPECT_EQ(h.Buzzes[i], engine::Vibration_Milliseconds(pattern[i])) << "pulse " << i;
}
