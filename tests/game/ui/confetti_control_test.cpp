/*
 * Checks that playing confetti restarts its particle effect and puts it ahead of the camera,
 * bursting upwards. The fixture places a Confetti_Control and its Particle_Effect on one object in
 * a headless world, with a fixed burst, rate and lifetime so that live particles can be counted.
 * The tests call Play_Confetti and read the outcome from the effect itself.
 */
#include "game/ui/confetti_control.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "tests/test_support.h"

namespace {

class Confetti_Control_Test : public ::testing::Test {
  public:
    void SetUp() override {
        engine::Object& object = world.Create_Object("Confetti");
        effect = &object.Add_Component<engine::Particle_Effect>();
        effect->Play_On_Start = false;
        effect->Burst = 20;
        effect->Rate = 200.0f;
        effect->Lifetime = 3.0f;
        effect->Duration = 1.0f;
        confetti = &object.Add_Component<Confetti_Control>();
        confetti->Confetti_Particles = effect;
    }

    test::Headless_World world;
    engine::Particle_Effect* effect = nullptr;
    Confetti_Control* confetti = nullptr;
};

TEST_F(Confetti_Control_Test, Each_Play_Starts_From_An_Empty_Effect) {
    confetti->Play_Confetti();
    EXPECT_TRUE(effect->Emitting());
    EXPECT_EQ(effect->Live_Count(), 20);

    // 0.4 seconds at 200 particles a second adds about 80 to the burst of 20, and none reaches its
    // 3 second lifetime, so the count is well past 40 before the replay.
    for (int i = 0; i < 20; ++i) world.Step(0.02f);
    ASSERT_GT(effect->Live_Count(), 40);

    // Still running: the old particles go, only the new burst is there.
    confetti->Play_Confetti();
    EXPECT_EQ(effect->Live_Count(), 20);
    EXPECT_TRUE(effect->Emitting());
}

TEST_F(Confetti_Control_Test, Plays_In_Front_Of_The_Camera_That_Draws_The_View) {
    engine::Object& camera_object = world.Create_Object("Camera");
    camera_object.Add_Component<engine::Camera>();
    camera_object.Transform().Set_Position({10.0f, 4.0f, 50.0f});
    camera_object.Transform().Set_Euler_Angles({0.0f, 90.0f, 0.0f});  // looking along +X
    world.Step(0.02f);

    confetti->Play_Confetti();
    const engine::Transform& t = effect->Transform();
    const engine::vec3 offset = t.Position() - camera_object.Transform().Position();
    // The dot product is the distance along the view direction; it would be negative behind the
    // camera.
    EXPECT_GT(glm::dot(offset, camera_object.Transform().Forward()), 3.0f);
    EXPECT_GT(glm::dot(t.Forward(), engine::Vec3_Up), 0.99f);  // bursts upwards
}

}  // namespace
