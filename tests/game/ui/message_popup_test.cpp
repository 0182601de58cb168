/*
 * Drives a message popup through its fade in, hold and fade out by stepping a world in short
 * frames and timing each phase. The popup's State tells the phases apart: 1 while fading in, 0
 * while holding and -1 while fading out, after which the popup's object turns inactive. The tests
 * wait for a state to appear and compare the real seconds taken with the expected length, allowing
 * about one frame of error. Interrupted fades are checked too: they go on from the opacity
 * reached, so their length shrinks in proportion.
 */
#include "game/ui/message_popup.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_text.h"

namespace {

constexpr float Dt = 0.01f;

class Message_Popup_Test : public ::testing::Test {
  public:
    void SetUp() override {
        // The canvas group is added before the popup because the popup looks for one on its own
        // object. The object is then made transparent and inactive, so a test starts with nothing
        // on screen.
        engine::Object& root = world.Create_Object("Popup");
        group = &root.Add_Component<engine::UI_Canvas_Group>();
        popup = &root.Add_Component<Message_Popup>();
        text = &world.Create_Object("Text", &root).Add_Component<engine::UI_Text>();
        popup->Message_Text = text;
        group->Set_Alpha(0.0f);
        root.Set_Active(false);
    }

    bool Active() const { return popup->Game_Object().Active_Self(); }
    float Alpha() const { return group->Alpha(); }

    // Steps frames until done() holds; returns the real seconds that took.
    float Run_Until(const std::function<bool()>& done, float limit = 5.0f) {
        float t = 0.0f;
        while (!done() && t < limit) {
            world.Step(Dt);
            t += Dt;
        }
        return t;
    }

    engine::World world;
    engine::UI_Canvas_Group* group = nullptr;
    Message_Popup* popup = nullptr;
    engine::UI_Text* text = nullptr;
};

TEST_F(Message_Popup_Test, Fades_In_Holds_And_Fades_Out_On_Game_Time) {
    struct Case {
        float time_scale;
    };
    // The cases share one popup, each starting from the inactive state the last one left. At a
    // scale of 0.25 the phases take four times as long, 0.6 s, 3 s and 0.6 s, each still under the
    // 5 s limit of Run_Until.
    for (Case c : {Case{1.0f}, Case{0.5f}, Case{0.25f}}) {
        SCOPED_TRACE(c.time_scale);
        world.Time().Time_Scale = c.time_scale;
        const float slow = 1.0f / c.time_scale;
        // One frame either way: the state is read back after each frame's step.
        const float tolerance = 1.5f * Dt;

        popup->Show_Mesage("NOT ENOUGH COINS!");
        EXPECT_EQ(text->Text(), "NOT ENOUGH COINS!");
        EXPECT_TRUE(Active());
        EXPECT_EQ(popup->State, 1);

        const float fade_in = Run_Until([&] { return popup->State == 0; });
        EXPECT_NEAR(fade_in, 0.15f * slow, tolerance);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f);

        const float hold = Run_Until([&] { return popup->State == -1; });
        EXPECT_NEAR(hold, 0.75f * slow, tolerance);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f);

        const float fade_out = Run_Until([&] { return !Active(); });
        EXPECT_NEAR(fade_out, 0.15f * slow, tolerance);
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);

        // Once inactive it stops updating.
        world.Step(Dt);
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
        EXPECT_FALSE(Active());
    }
}

TEST_F(Message_Popup_Test, A_Second_Message_Replaces_The_Text_At_Once_And_Restarts_The_Hold) {
    popup->Show_Mesage("First");
    Run_Until([&] { return popup->State == 0; });
    Run_Until([] { return false; }, 0.5f);  // half way through the hold
    ASSERT_EQ(popup->State, 0);

    popup->Show_Mesage("Second");
    EXPECT_EQ(text->Text(), "Second");
    EXPECT_EQ(popup->State, 1);
    // From full opacity it only restarts the hold.
    world.Step(Dt);
    EXPECT_EQ(popup->State, 0);
    EXPECT_FLOAT_EQ(popup->Enabled_Countdown, 0.75f);
    const float hold = Run_Until([&] { return popup->State == -1; });
    EXPECT_NEAR(hold, 0.75f, 1.5f * Dt);
}

TEST_F(Message_Popup_Test, A_Message_During_The_Fade_Out_Fades_Back_In_From_The_Opacity_Reached) {
    popup->Show_Mesage("First");
    Run_Until([&] { return popup->State == -1; });
    // 0.1 s of a 0.15 s fade out leaves about a third of the opacity.
    Run_Until([] { return false; }, 0.1f);
    const float reached = Alpha();
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);

    popup->Show_Mesage("Second");
    world.Step(Dt);
    EXPECT_GT(Alpha(), reached);
    const float fade_in = Run_Until([&] { return popup->State == 0; });
    // Dt is added for the frame stepped before the timing began. From an opacity of about 0.33 the
    // rest of the fade takes about 0.67 * 0.15 = 0.1 s.
    EXPECT_NEAR(fade_in + Dt, (1.0f - reached) * 0.15f, 1.5f * Dt);
}

TEST_F(Message_Popup_Test, Hide_During_The_Fade_In_Fades_Out_From_The_Opacity_Reached) {
    popup->Show_Mesage("Hello");
    Run_Until([] { return false; }, 0.1f);
    const float reached = Alpha();
    // 0.1 s of a 0.15 s fade in gives about 0.67, so the fade out below should last about 0.1 s
    // and not the full 0.15 s.
    ASSERT_GT(reached, 0.5f);
    ASSERT_LT(reached, 1.0f);

    popup->Hide_Message();
    EXPECT_EQ(popup->State, -1);
    const float fade_out = Run_Until([&] { return !Active(); });
    EXPECT_NEAR(fade_out, reached * 0.15f, 1.5f * Dt);
}

TEST_F(Message_Popup_Test, Starting_Active_With_Nothing_To_Hold_Fades_Out_By_Itself) {
    engine::Object& root = world.Create_Object("Visible_Popup");
    auto& g = root.Add_Component<engine::UI_Canvas_Group>();
    auto& p = root.Add_Component<Message_Popup>();
    EXPECT_EQ(p.Canvas_Group, &g);  // found on its own object
    const float gone = Run_Until([&] { return !root.Active_Self(); });
    // No message was shown, so there is no hold: the popup is gone after one full fade plus about
    // one frame.
    EXPECT_NEAR(gone, 0.15f + Dt, 1.5f * Dt);
}

TEST_F(Message_Popup_Test, A_Zero_Fade_Time_Shows_And_Hides_At_Once) {
    popup->Fade_Time = 0.0f;
    popup->Show_Mesage("Now");
    world.Step(Dt);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(popup->State, 0);
    // Only the fades are cut to nothing. The hold still runs its usual time before the state turns
    // to -1, and one more frame then hides the popup.
    Run_Until([&] { return popup->State == -1; });
    world.Step(Dt);
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

}  // namespace
